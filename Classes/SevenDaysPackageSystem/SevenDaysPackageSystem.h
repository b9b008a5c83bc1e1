#pragma once
// The seven-day gift page: the login-reward calendar, seven days with one player card each.
// 0.1 s after loading it asks the server which day the club has reached, each day's state
// and card ("qsd"), draws the seven cards from the game database and lets the player claim
// today's ("rugp"). A claim, or the answer that it was already taken, closes the page once
// the player confirms the message. Both replies are handled inside the send.
#include "Containers.h"
#include "Label.h"
#include "MenuItem.h"
#include "MyMessageBox/MyMessageBox.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "SevenDaysPackageSystem/SevenDaysRules.h"
#include "Sprite.h"
#include <array>
#include <string>

class SevenDaysPackageSystem : public ScreenLayer, public MySocketDelegate, public MyMessageBoxDelegate {
public:
    static constexpr const char* kLayoutFile = "SevenDaysPackageSystem.ccbi";
    static constexpr const char* kSheet = "registered.plist";
    static constexpr float kStartDelay = 0.1f;
    static constexpr int kBusyZ = 9;

    static SevenDaysPackageSystem* create();
    static SevenDaysPackageSystem* ShowSevenDaysPackageSystem();
    SevenDaysPackageSystem();
    ~SevenDaysPackageSystem() override;

    void CloseMenuAction(eng::Ref* sender);
    void ReceiveGiftAction(eng::Ref* sender);

    void sendSevenDaysSocketAction();
    void initData(float dt);
    void SevenDaysSystemInit();
    void ChangeDaysFlagSprite(eng::Sprite* badge, int state);
    void ChangePlayerStar(int day, int stars);
    void SetAllMenuISFalse();

    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;
    // The OK of the claim's message (or of "already claimed") closes the page.
    void afterFinishMessageBox() override;
    // The back key and the message's OK: no click, the flag cleared, the page gone.
    void closeScreen() override;

    int dayReached() const { return m_day; }
    const std::string& cardKeys() const { return m_keys; }
    const std::string& dayStates() const { return m_states; }
    bool isBusyShown() const { return m_ui.isBusyShown(); }
    // The card rows of the last query, shared by every page of this kind.
    static eng::Array* cardRows();

protected:
    void onLayoutLoaded() override;

private:
    struct Day {
        eng::Sprite* frame = nullptr;
        eng::MenuItem* menu = nullptr;
        eng::Sprite* cover = nullptr;
        eng::Sprite* badge = nullptr;
        eng::Sprite* background = nullptr;
        eng::Sprite* picture = nullptr;
        eng::Sprite* positionBadge = nullptr;
        std::array<eng::Sprite*, sevendays::kStars> stars{};
        eng::LabelTTF* position = nullptr;
        eng::LabelTTF* level = nullptr;
        eng::LabelTTF* name = nullptr;
    };
    void onDays(eng::Dictionary* p);
    void onClaimed();
    void onClaimFailed(int number);
    void onDaysFailed(int number);
    void readCards(const std::array<std::string, sevendays::kDays>& keys);
    void ChangePlayerSprite(Day& day, int index, const std::string& key, eng::Dictionary* row);
    // A kind-1 box whose OK closes the page.
    void showClosingMessage(const std::string& text);

    ScreenReplyUi m_ui;
    ReplyHandler m_reply;
    int m_day = 0;
    std::string m_keys;
    std::string m_states;
    std::array<Day, sevendays::kDays> m_days{};
};

ENG_LAYOUT_LOADER(SevenDaysPackageSystemLoader, SevenDaysPackageSystem, eng::LayerLoader);
