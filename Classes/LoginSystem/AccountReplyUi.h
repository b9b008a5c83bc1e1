#pragma once
// The dialogs a login screen shows for its replies: a kind-1 message box without a delegate,
// added to the screen at the screen's depth, and the screen's own busy indicator at depth 9.
// The indicator is made with the screen and released with it.
#include "ReplyHandler.h"

class LoadingBarSystem;
namespace eng { class Node; }

class AccountReplyUi : public ReplyUi {
public:
    static constexpr int kBusyZ = 9;

    // screen: not retained (the screen owns this object).
    explicit AccountReplyUi(eng::Node* screen, int messageZ = 0);
    ~AccountReplyUi() override;
    AccountReplyUi(const AccountReplyUi&) = delete;
    AccountReplyUi& operator=(const AccountReplyUi&) = delete;

    void showMessage(const std::string& text) override;
    // Shows the indicator unless it is up already, or the next send was marked quiet.
    void startBusy() override;
    void stopBusy() override;

    // The next startBusy does nothing (a request the player does not wait for).
    void quietNextSend() { m_quiet = true; }
    LoadingBarSystem* busyIndicator() const { return m_busy; }
    bool isBusyShown() const;

private:
    eng::Node* m_screen;
    int m_messageZ;
    LoadingBarSystem* m_busy;
    bool m_quiet = false;
};
