#include "MainCityLayer/PlaceholderPage.h"
#include "SceneFit.h"

using namespace eng;

PlaceholderPage* PlaceholderPage::create() { return createNode<PlaceholderPage>(); }

PlaceholderPage* PlaceholderPage::showPage(const std::string& pageName) {
    PlaceholderPage* page = showScreen<PlaceholderPage, PlaceholderPageLoader>("PlaceholderPage", kLayoutFile);
    if (!page) return nullptr;
    page->m_pageName = pageName;
    page->setName(pageName);
    if (page->m_pTitle) page->m_pTitle->setString(pageName);
    return page;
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

void PlaceholderPage::closeAction(Ref*) {
    RefGuard self(this);
    PresentExchangeDelegate* delegate = m_pDelegate;
    closeScreen();
    if (delegate) delegate->afterPresentExchangeDelegate("-1");
}

Scene* CHighLadder::ShowCHighLadder() {
    PlaceholderPage* page = PlaceholderPage::showPage("CHighLadder");
    page->setIsNotEnterFromMainCity();
    return sceneWithFittedScreen(page);
}
