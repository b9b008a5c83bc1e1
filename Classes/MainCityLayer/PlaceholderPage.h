#pragma once
// A stand-in for a page of the game that is not built yet. Every such page is this one
// kind: a titled frame with a close button that behaves as a page (closes on the back key,
// tells the main city's timer when it leaves, as the page it stands for does). It keeps the
// calls its opener made on it so the opener's part can be checked; it acts on none of them.
#include "ScreenLayer.h"
#include "Containers.h"
#include "Label.h"
#include "MainCityLayer/DevelopmentDelegates.h"
#include "Pages.h"
#include <string>
#include <vector>

class PresentExchangeDelegate {
public:
    virtual ~PresentExchangeDelegate() = default;
    // "-1" when the gift-code screen closed without an exchange, else the text to show.
    virtual void afterPresentExchangeDelegate(const std::string& message) { (void)message; }
};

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
    // The bag for one player's slot (mode, slot, the player's key).
    void initInfo(int mode, int slot, const std::string& playerKey);
    // The level-up and promotion pages take a player record, the strengthen page an
    // equipment record and whether it was opened from the bag.
    void initInfo(eng::Dictionary* record);
    void initInfo(eng::Dictionary* record, bool fromBag);
    void setLayerBack(int back);
    // The development pages' close then calls back the roster page; the bag's calls its
    // delegate.
    void setPlayerPageUseDelegate();
    void setCallDelegete();
    // Their close then calls the lineup page back.
    void setLineUpPageUseDelegate();

    void closeAction(eng::Ref* sender);
    // The close button and the back key: a development page tells its opener first.
    void closeScreen() override;
    // Leaving the stage: whether the page it stands for tells the timer (the scout only after
    // the guide; the lineup and tactics pages not when opened from a sub-page).
    void onExit() override;

    // The gift-code page's listener; not owned.
    PresentExchangeDelegate* m_pDelegate = nullptr;
    // The development pages' openers; not owned.
    CPlayerUpgradeDelegate* m_pUpgradeDelegate = nullptr;
    CPlayerPromoteStepDelegate* m_pPromoteDelegate = nullptr;
    CEquipmentSystemLayerDelegate* m_pEquipmentDelegate = nullptr;
    CStrenghenPageDelegate* m_pStrengthenDelegate = nullptr;

private:
    void record(const std::string& call) { m_calls.push_back(call); }
    pages::Leave m_leave = pages::Leave::RestartsCityTimer;
    bool m_callsPlayerPage = false;
    bool m_callsEquipmentClose = false;
    bool m_callsLineupPage = false;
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
BM_PLACEHOLDER_PAGE(SevenDaysPackageSystem, ShowSevenDaysPackageSystem);
BM_PLACEHOLDER_PAGE(DarkMarket, ShowDarkMarket);
BM_PLACEHOLDER_PAGE(WealClubSystem, ShowWealClubSystem);
BM_PLACEHOLDER_PAGE(SuperMarketSystem, ShowSuperMarketSystem);
BM_PLACEHOLDER_PAGE(LuckyMallSystem, ShowLuckyMallSystem);
BM_PLACEHOLDER_PAGE(LuckyTurnTable, ShowLuckyTurnTable);
BM_PLACEHOLDER_PAGE(RechargePresent, ShowRechargePresent);
BM_PLACEHOLDER_PAGE(PresentExchange, ShowPresentExchange);
