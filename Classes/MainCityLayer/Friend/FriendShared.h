#pragma once
// What the friend screens share: their sprite sheet, loaded while any of them is alive, and
// the dialogs their reply handlers drive.
#include "ScreenReplyUi.h"
#include <functional>
#include <string>

namespace friendsheet {
constexpr const char* kSheet = "MainCityLayer/Friend/friend.plist";
// Every friend screen takes the sheet when it is made and gives it back when it goes; the
// frames are removed when the last one gives it back, not while another still shows tiles.
void take();
void giveBack();
int users();
}  // namespace friendsheet

// A friend screen's replies: message boxes at the screen's depth (or handed to `onMessage`
// when set), the busy indicator only where the screen has one, and the screen's busy flag
// cleared whenever an exchange is over.
class FriendReplyUi : public ScreenReplyUi {
public:
    FriendReplyUi(eng::Node* screen, int messageZ, bool showsBusy, bool* busyFlag)
        : ScreenReplyUi(screen, messageZ), m_showsBusy(showsBusy), m_busyFlag(busyFlag) {}
    void showMessage(const std::string& text) override {
        if (onMessage) onMessage(text);
        else ScreenReplyUi::showMessage(text);
    }
    void startBusy() override {
        if (m_showsBusy) ScreenReplyUi::startBusy();
    }
    void stopBusy() override {
        if (m_busyFlag) *m_busyFlag = false;
        ScreenReplyUi::stopBusy();
    }
    std::function<void(const std::string&)> onMessage;

private:
    bool m_showsBusy;
    bool* m_busyFlag;
};
