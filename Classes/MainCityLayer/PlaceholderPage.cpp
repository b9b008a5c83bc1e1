#include "MainCityLayer/PlaceholderPage.h"
#include "Director.h"
#include "Log.h"
#include "MainCityLayer/MainCityLayer.h"
#include "PlayerState.h"
#include "SceneFit.h"

using namespace eng;

namespace {

const char* const kLadder = "CHighLadder";

// What the pages the placeholder stands for do on leaving that the main city can see.
struct PageContract {
    const char* page;
    // The close clears global_bIsFirstLayerOpen.
    bool clearsFirstLayer;
    PlaceholderPage::Leave leave;
};
const PageContract kContracts[] = {
    {"CPlayerUpgrade", true, PlaceholderPage::Leave::Posts},
    {"CPlayerPromoteStep", true, PlaceholderPage::Leave::Posts},
    {"CEquipmentSystemLayer", true, PlaceholderPage::Leave::Posts},
    {"LuckyMallSystem", false, PlaceholderPage::Leave::PostsAfterGuide},
    {"SetLineupSystem", false, PlaceholderPage::Leave::PostsUnlessFromSubPage},
    {"TacticalUpgradeSystem", false, PlaceholderPage::Leave::PostsUnlessFromSubPage},
};

}  // namespace

PlaceholderPage* PlaceholderPage::create() { return createNode<PlaceholderPage>(); }

PlaceholderPage* PlaceholderPage::showPage(const std::string& pageName) {
    PlaceholderPage* page = showScreen<PlaceholderPage, PlaceholderPageLoader>("PlaceholderPage", kLayoutFile);
    if (!page) {
        eng::log("page %s: its layout %s could not be read; not opened", pageName.c_str(), kLayoutFile);
        return nullptr;
    }
    page->m_pageName = pageName;
    page->setName(pageName);
    if (page->m_pTitle) page->m_pTitle->setString(pageName);
    for (const PageContract& c : kContracts) {
        if (pageName != c.page) continue;
        if (c.clearsFirstLayer) page->setLayerDepthFlag(&global_bIsFirstLayerOpen);
        page->m_leave = c.leave;
    }
    return page;
}

void PlaceholderPage::onExit() {
    switch (m_leave) {
    case Leave::Posts: break;
    case Leave::PostsAfterGuide:
        if (beginnerGuideFlag <= 7) setIsNotEnterFromMainCity();
        break;
    case Leave::PostsUnlessFromSubPage:
        if (iswinMatch == 2) {
            iswinMatch = 1;
            setIsNotEnterFromMainCity();
        }
        break;
    }
    ScreenLayer::onExit();
}

PlaceholderPage::PlaceholderPage() : ScreenLayer(ScreenKind::Page) {
    addMember("titleLabel", m_pTitle);
    addMenuSelector("closeAction", ENG_MENU(PlaceholderPage::closeAction));
}

void PlaceholderPage::UserMyPlayerKey(const std::string& key) { record("UserMyPlayerKey(" + key + ")"); }
void PlaceholderPage::UseMyPlayerKey(const std::string& key) { record("UseMyPlayerKey(" + key + ")"); }
void PlaceholderPage::UserOtherPlayerKey(const std::string& key, const std::string& name) {
    record("UserOtherPlayerKey(" + key + "," + name + ")");
}
void PlaceholderPage::UseOtherPlayerKey(const std::string& key) { record("UseOtherPlayerKey(" + key + ")"); }
void PlaceholderPage::initInfo(int a, int b, void* c, void* d) {
    record("initInfo(" + std::to_string(a) + "," + std::to_string(b) + (c ? ",set" : ",null") +
           (d ? ",set" : ",null") + ")");
}
void PlaceholderPage::setLayerBack(int back) { record("setLayerBack(" + std::to_string(back) + ")"); }
void PlaceholderPage::initInfo(Dictionary* player) {
    const String* key = player ? player->valueForKey("bk") : nullptr;
    record("initInfo(" + (key ? key->getString() : std::string()) + ")");
}
void PlaceholderPage::setLineUpPageUseDelegate() {
    record("setLineUpPageUseDelegate()");
    m_lineupMark = true;
}

void PlaceholderPage::closeScreen() {
    RefGuard self(this);
    if (m_lineupMark) {
        if (m_pUpgradeDelegate) m_pUpgradeDelegate->callBackToSetLineUpPage();
        else if (m_pPromoteDelegate) m_pPromoteDelegate->callBackToSetLineUpPage();
    }
    ScreenLayer::closeScreen();
}

void PlaceholderPage::closeAction(Ref*) {
    RefGuard self(this);
    if (m_pageName == kLadder) {
        // The ladder is a scene of its own: its way back is a new main city.
        playClickSound();
        Director::shared()->replaceScene(MainCityLayer::ShowMainCityLayer());
        return;
    }
    PresentExchangeDelegate* delegate = m_pDelegate;
    closeScreen();
    if (delegate) delegate->afterPresentExchangeDelegate("-1");
}

Scene* CHighLadder::ShowCHighLadder() {
    PlaceholderPage* page = PlaceholderPage::showPage(kLadder);
    if (!page) return nullptr;
    page->setIsNotEnterFromMainCity();
    return sceneWithFittedScreen(page);
}
