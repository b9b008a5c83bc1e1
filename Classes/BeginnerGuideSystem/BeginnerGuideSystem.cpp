/*
 * Puts up a tutorial message: the opener shows the overlay, passes the texts and sets m_pDelegate,
 * and the next touch that ends closes it.
 */
#include "BeginnerGuideSystem.h"
#include "Actions.h"

using namespace eng;

BeginnerGuideSystem* BeginnerGuideSystem::create() { return createNode<BeginnerGuideSystem>(); }

BeginnerGuideSystem* BeginnerGuideSystem::ShowBeginnerGuideSystem() {
    return showScreen<BeginnerGuideSystem, BeginnerGuideSystemLoader>("BeginnerGuideSystem", kLayoutFile);
}

BeginnerGuideSystem::BeginnerGuideSystem() : ScreenLayer(ScreenKind::Dialog) {
    addMember("MessageSprite", m_pMessageSprite);
    addMember("clickSprite", m_pClickSprite);
    addMember("titleLabel", m_pTitleLabel);
    addMember("messageLabel", m_pMessageLabel);
}

void BeginnerGuideSystem::onLayoutLoaded() {
    // One full blink lasts 1.6 seconds, 0.8 fading in and 0.8 fading out.
    if (m_pClickSprite)
        m_pClickSprite->runAction(RepeatForever::create(
            Sequence::create(FadeIn::create(kBlinkSeconds), FadeOut::create(kBlinkSeconds))));
}

void BeginnerGuideSystem::beginnerGuideSysytemInit(const std::string& title, const std::string& message) {
    if (m_pTitleLabel) m_pTitleLabel->setString(title);
    if (m_pMessageLabel) m_pMessageLabel->setString(message);
}

void BeginnerGuideSystem::beginnerGuideSysytemInit(String* title, String* message) {
    beginnerGuideSysytemInit(title ? title->getString() : std::string(), message ? message->getString() : std::string());
}

void BeginnerGuideSystem::close() { removeScreen(); }

void BeginnerGuideSystem::onTouchEnded(Touch*, Event*) {
    // close() may drop the last reference to this overlay, so the guard keeps the object alive
    // until the function returns. The delegate is told last, when the overlay has already been
    // closed.
    RefGuard self(this);
    BeginnerGuideSystemDelegate* delegate = m_pDelegate;
    close();
    if (delegate) delegate->afterBeginnerGuideSystemFinish();
}
