#pragma once
// A stand-in for a page of the game that is not built yet. Every such page is this one
// kind: a titled frame with a close button that behaves as a page (closes on the back key,
// tells the main city's timer when it leaves, as the page it stands for does). It keeps the
// calls its opener made on it so the opener's part can be checked; it acts on none of them.
#include "ScreenLayer.h"
#include "Containers.h"
#include "Label.h"
#include "Pages.h"
#include <string>
#include <vector>

class PlaceholderPage : public ScreenLayer {
public:
    static constexpr const char* kLayoutFile = "PlaceholderPage.ccbi";

    static PlaceholderPage* create();
    // The page named `pageName` (its class name in the game), read from the shared layout.
    static PlaceholderPage* showPage(const std::string& pageName);
    PlaceholderPage();

    const std::string& pageName() const { return m_pageName; }
    // The opener's calls in order, each as "name(arguments)".
    const std::vector<std::string>& calls() const { return m_calls; }

    // What openers call on their pages; recorded only.
    void UserMyPlayerKey(const std::string& key);
    void UseMyPlayerKey(const std::string& key);
    // Another club's roster (read-only) and team strength.
    void UserOtherPlayerKey(const std::string& key, const std::string& name);
    void UseOtherPlayerKey(const std::string& key);
    void initInfo(int a, int b, void* c = nullptr, void* d = nullptr);
    void setLayerBack(int back);

    void closeAction(eng::Ref* sender);
    // Leaving the stage: whether the page it stands for tells the timer (the scout only after
    // the guide; the lineup and tactics pages not when opened from a sub-page).
    void onExit() override;


private:
    void record(const std::string& call) { m_calls.push_back(call); }
    pages::Leave m_leave = pages::Leave::RestartsCityTimer;
    std::string m_pageName;
    std::vector<std::string> m_calls;
    eng::LabelTTF* m_pTitle = nullptr;
};

ENG_LAYOUT_LOADER(PlaceholderPageLoader, PlaceholderPage, eng::LayerLoader);

// The Show functions of the pages the main city opens, under the names the game uses.
#define BM_PLACEHOLDER_PAGE(Class, Show)                                            \
    struct Class {                                                                  \
        static PlaceholderPage* Show() { return PlaceholderPage::showPage(#Class); } \
    }
