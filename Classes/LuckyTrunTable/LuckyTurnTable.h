#pragma once
// The lucky turntable: a ring of ten lamps around ten prizes. One free spin a day, then spins
// for gold while the server allows them. The event's state ("gali") comes when the page has
// loaded, each spin ("dly") is answered inside its send; the lamps then run two full loops
// around the ring, checked every frame, and a final sweep slows down onto the prize's slot
// before the prize is named.
#include "Containers.h"
#include "Label.h"
#include "MenuItem.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "Sprite.h"
#include "LuckyTrunTable/LuckyTurnTableRules.h"
#include <map>
#include <string>

class LuckyTurnTable : public ScreenLayer, public MySocketDelegate {
public:
    static constexpr const char* kLayoutFile = "LuckyTurnTableRes/LuckyTurnTable.ccbi";
    static constexpr const char* kSheet = "LuckyTurnTableRes/lucky.plist";
    static constexpr int kMessageZ = 10;

    // The lamps' spin state.
    enum SpinState { NeverLooped = 0, Ready = 1, Looping = 2, Stopped = 3 };

    static LuckyTurnTable* create();
    static LuckyTurnTable* ShowLuckyTurnTable();
    LuckyTurnTable();

    void LuckyFreeAction(eng::Ref* sender) { SelectForPresent(); }
    void LuckyChargeAction(eng::Ref* sender) { SelectForPresent(); }
    void LuckyBacktoMainAction(eng::Ref* sender);
    // No click sound: the depth flag cleared, the page removed.
    void closeScreen() override;

    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;

    // The lamp loop's check, every frame once the first spin came back.
    void SelectAction(float dt);
    void SetActionGoOn();
    void SetBtnEnable();
    void AnimationNum0() { lightLamp(0); }
    void AnimationNum1() { lightLamp(1); }
    void AnimationNum2() { lightLamp(2); }
    void AnimationNum3() { lightLamp(3); }
    void AnimationNum4() { lightLamp(4); }
    void AnimationNum5() { lightLamp(5); }
    void AnimationNum6() { lightLamp(6); }
    void AnimationNum7() { lightLamp(7); }
    void AnimationNum8() { lightLamp(8); }
    void AnimationNum9() { lightLamp(9); }

    int spinState() const { return m_state; }
    int spinsLeft() const { return m_spinsLeft; }
    bool freeUsed() const { return m_freeUsed; }
    int prizeSlot() const { return m_slot; }
    bool loopScheduled() const { return m_loopScheduled; }

    // The last "pk" and its item's row (column to text), kept for every instance.
    static std::string s_lastPrize;
    static std::map<std::string, std::string> s_itemRow;

protected:
    void onLayoutLoaded() override;

private:
    void SelectForPresent();
    void send(const char* command);
    void LuckyTurnTableInit();
    void SlowToSelectPresent();
    void lightLamp(int lamp);
    void onState(eng::Dictionary* p);
    void onSpin(eng::Dictionary* p);
    void onStateRefused(int number);
    void onSpinRefused(int number);
    // The buttons as a finished spin leaves them.
    void restoreButtons();
    void readItemRow(const std::string& key);
    eng::Node* lampRunner();

    ScreenReplyUi m_ui;
    ReplyHandler m_reply;
    eng::Sprite* m_pLights[turntable::kLights] = {};
    eng::MenuItem* m_pFreeBtn = nullptr;
    eng::MenuItem* m_pChargeBtn = nullptr;
    eng::MenuItem* m_pBackBtn = nullptr;
    eng::LabelTTF* m_pRemainTime = nullptr;
    eng::LabelTTF* m_pRemainCount = nullptr;
    eng::LabelTTF* m_pPrompt = nullptr;
    eng::LabelTTF* m_pContent = nullptr;
    eng::LabelTTF* m_pChargeGold = nullptr;

    int m_hours = 0;
    int m_spinsLeft = 0;
    int m_price = 0;
    bool m_freeUsed = false;
    int m_slot = -1;
    int m_silver = 0;
    int m_gold = 0;
    std::string m_itemKey;
    std::string m_itemCount;
    int m_grade = 0;

    int m_state = NeverLooped;
    int m_loops = 0;
    bool m_replyArrived = false;
    // Kept apart from the state: a spin refused before any loop leaves the state stopped
    // with nothing scheduled, and the next good spin must still start the loop.
    bool m_loopScheduled = false;
};

ENG_LAYOUT_LOADER(LuckyTurnTableLoader, LuckyTurnTable, eng::LayerLoader);
