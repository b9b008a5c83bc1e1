/*
 * Shows message boxes and a busy indicator on a screen, and does neither when the screen is null.
 * The one indicator is reused, and the reference from its construction is released only in the
 * destructor, so taking it off the screen leaves it usable.
 */
#include "ScreenReplyUi.h"
#include "LoadingBarSystem.h"
#include "MyMessageBox/MyMessageBox.h"

ScreenReplyUi::ScreenReplyUi(eng::Node* screen, int messageZ, int busyZ)
    : m_screen(screen), m_busy(new LoadingBarSystem()), m_messageZ(messageZ), m_busyZ(busyZ) {}

ScreenReplyUi::~ScreenReplyUi() { m_busy->release(); }

void ScreenReplyUi::showMessage(const std::string& text) {
    if (!m_screen) return;
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    if (!box) return;
    box->initWithMessageStringAndKindOfFlag(1, text);
    m_screen->addChild(box, m_messageZ);
}

void ScreenReplyUi::startBusy() {
    if (!m_screen || m_busy->isShown()) return;
    m_busy->StartLoadingBar();
    m_screen->addChild(m_busy, m_busyZ);
}

void ScreenReplyUi::stopBusy() { m_busy->StopLoadingBar(); }

bool ScreenReplyUi::isBusyShown() const { return m_busy->isShown(); }
