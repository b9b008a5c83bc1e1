#pragma once
// The dialogs a screen's ReplyHandler drives: a kind-1 message box (no delegate) added to the
// screen at the screen's own z-order, and the screen's busy indicator. Every screen that takes
// replies through a ReplyHandler plugs one of these in:
//
//   CMyScreen::CMyScreen() : ScreenLayer(...), m_ui(this, kMessageZ), m_reply(this, &m_ui) {}
//
// The adapter owns the busy indicator (made with it, released with it) and keeps no
// reference to the screen, which owns the adapter.
#include "ReplyHandler.h"
#include <string>

namespace eng {
class Node;
}
class LoadingBarSystem;

class ScreenReplyUi : public ReplyUi {
public:
    // Where the busy indicator goes unless a screen says otherwise.
    static constexpr int kBusyZ = 9;

    ScreenReplyUi(eng::Node* screen, int messageZ, int busyZ = kBusyZ);
    ~ScreenReplyUi() override;
    ScreenReplyUi(const ScreenReplyUi&) = delete;
    ScreenReplyUi& operator=(const ScreenReplyUi&) = delete;

    void showMessage(const std::string& text) override;
    // Puts the indicator on the screen unless it is already there.
    void startBusy() override;
    void stopBusy() override;

    LoadingBarSystem* busyIndicator() const { return m_busy; }
    bool isBusyShown() const;
    int messageZ() const { return m_messageZ; }

private:
    eng::Node* m_screen;
    LoadingBarSystem* m_busy;
    int m_messageZ;
    int m_busyZ;
};
