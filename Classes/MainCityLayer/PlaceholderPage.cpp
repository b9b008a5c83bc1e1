/*
 * Opens one shared layout under whatever page name is asked for and keeps a text record of the
 * calls made on it. showPage sets the name, the title and the leaving rule found in the pages
 * table; onExit later applies that rule, and the other public calls only add to the record.
 */
#include "MainCityLayer/PlaceholderPage.h"
#include "Log.h"
#include "Pages.h"
#include "PlayerState.h"
#include "TutorialSteps.h"

using namespace eng;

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
    // What the page it stands for does on leaving that its openers can see.
    if (const pages::Description* row = pages::find(pageName)) {
        // A page without a table row skips this block and keeps the default rule,
        // RestartsCityTimer.
        if (row->closeClears) page->setLayerDepthFlag(row->closeClears);
        page->m_leave = row->leave;
    }
    return page;
}

// The flag has to be set before the base onExit runs, because that call completes the leaving. The
// guide is checked at this moment, not when the page was opened.
void PlaceholderPage::onExit() {
    switch (m_leave) {
    case pages::Leave::RestartsCityTimer: break;
    case pages::Leave::Silent: setIsNotEnterFromMainCity(); break;
    case pages::Leave::RestartsCityTimerAfterGuide:
        if (!tutorial::guideOver()) setIsNotEnterFromMainCity();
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
// Pointers are recorded only as present or absent: initInfo(3, 1, key, nullptr) becomes
// "initInfo(3,1,set,null)".
void PlaceholderPage::initInfo(int a, int b, void* c, void* d) {
    record("initInfo(" + std::to_string(a) + "," + std::to_string(b) + (c ? ",set" : ",null") +
           (d ? ",set" : ",null") + ")");
}
void PlaceholderPage::setLayerBack(int back) { record("setLayerBack(" + std::to_string(back) + ")"); }

void PlaceholderPage::closeAction(Ref*) {
    RefGuard self(this);
    closeScreen();
}


