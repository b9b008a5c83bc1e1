#pragma once
// The recharge-rewards page: a limited-time event of six gift packs unlocked by the yuan the
// club has paid in. It asks for the event ("qscz"), shows the hours left, a bar and a counter
// towards the next goal and the claim buttons of the packs reached, and claims a pack
// ("rucz"); both replies are handled inside the send. Its recharge button puts the gold
// purchase on top; the total is read once per opening.
#include "Label.h"
#include "MenuItem.h"
#include "MySocket.h"
#include "ProgressTimer.h"
#include "RechargePresent/RechargePresentRules.h"
#include "ReplyHandler.h"
#include "ScreenReplyUi.h"
#include "ScreenLayer.h"
#include "Sprite.h"
#include <array>
#include <string>

class RechargePresent : public ScreenLayer, public MySocketDelegate {
public:
    static constexpr const char* kLayoutFile = "RechargePresent/RechargePresent.ccbi";
    static constexpr const char* kSheet = "RechargePresent/feedback.plist";
    static constexpr const char* kCounterFont = "Helvetica";
    static constexpr int kCounterFontSize = 20;
    static constexpr int kDrawnZ = 2;  // the bar and the counter's copy
    static constexpr int kOverZ = 9;   // the gold purchase

    static RechargePresent* create();
    static RechargePresent* ShowRechargePresent();
    RechargePresent();

    void Present_Reward_1(eng::Ref*) { AskForPresent(1); }
    void Present_Reward_2(eng::Ref*) { AskForPresent(2); }
    void Present_Reward_3(eng::Ref*) { AskForPresent(3); }
    void Present_Reward_4(eng::Ref*) { AskForPresent(4); }
    void Present_Reward_5(eng::Ref*) { AskForPresent(5); }
    void Present_Reward_6(eng::Ref*) { AskForPresent(6); }
    void Present_Recharge(eng::Ref* sender);
    void Present_Back_Main_Scene(eng::Ref* sender);

    void SendRechargeCountSocket();
    void AskForPresent(int pack);
    void RechargeBtnInit();

    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;
    // No click: the close button and the back key only clear the flag and go.
    void closeScreen() override;

    int remainingHours() const { return m_hours; }
    int totalRecharged() const { return m_total; }
    const std::string& claimedFlags() const { return m_claimed; }
    int packAskedFor() const { return m_asked; }
    eng::ProgressTimer* bar() const { return m_pBar; }
    eng::LabelTTF* counterCopy() const { return m_pCounter; }

protected:
    void onLayoutLoaded() override;
    // A page opened over this one has the key.
    bool backKeyAllowed() override;

private:
    void onCount(eng::Dictionary* p);
    void onClaimed(eng::Dictionary* p);

    ScreenReplyUi m_ui;
    ReplyHandler m_reply;
    int m_hours = 0;
    int m_total = 0;
    std::string m_claimed = "0-0-0-0-0-0";
    int m_asked = 0;
    eng::Sprite* m_pProgress = nullptr;
    eng::LabelTTF* m_pRemainTime = nullptr;
    eng::LabelTTF* m_pCountRecharge = nullptr;
    std::array<eng::LabelTTF*, recharge::kPacks> m_pGeted{};
    std::array<eng::MenuItem*, recharge::kPacks> m_pReward{};
    // Made by the first drawing and updated by the later ones.
    eng::ProgressTimer* m_pBar = nullptr;
    eng::LabelTTF* m_pCounter = nullptr;
};

ENG_LAYOUT_LOADER(RechargePresentLoader, RechargePresent, eng::LayerLoader);
