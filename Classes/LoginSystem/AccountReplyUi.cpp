#include "LoginSystem/AccountReplyUi.h"
#include "LoadingBarSystem.h"
#include "MyMessageBox/MyMessageBox.h"

AccountReplyUi::AccountReplyUi(eng::Node* screen, int messageZ)
    : m_screen(screen), m_messageZ(messageZ), m_busy(new LoadingBarSystem()) {}

// The screen is going away; if the indicator is still one of its children, the screen lets
// go of it as well.
AccountReplyUi::~AccountReplyUi() { m_busy->release(); }

void AccountReplyUi::showMessage(const std::string& text) {
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    if (!box || !m_screen) return;
    box->initWithMessageStringAndKindOfFlag(1, text);
    m_screen->addChild(box, m_messageZ);
}

void AccountReplyUi::startBusy() {
    if (m_quiet) {
        m_quiet = false;
        return;
    }
    if (m_busy->isShown() || !m_screen) return;
    m_busy->StartLoadingBar();
    m_screen->addChild(m_busy, kBusyZ);
}

void AccountReplyUi::stopBusy() { m_busy->StopLoadingBar(); }

bool AccountReplyUi::isBusyShown() const { return m_busy->isShown(); }
