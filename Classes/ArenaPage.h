#pragma once
// What the sports hall and the training centre do alike as pages: a first-level page over
// the main city that plays its matches through the match pages (pre-match and replay at
// z-order 9, the result window at 1, the second-layer flag raised under it), offers the
// roster-full popup's two ways out, counts a refresh countdown down on a one-second tick and
// keeps its replies in the shared flag's form. Each page says what its replies, rows and
// buttons are.
#include "ArenaRules.h"
#include "BattlePage/BattleFlow.h"
#include "Label.h"
#include "MenuItem.h"
#include "MyMessageBox/MyMessageBox.h"
#include "MySocket.h"
#include "OverflowPlayerSystem/OverflowPlayerSystem.h"
#include "PlayerState.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include <string>
#include <vector>

class ArenaPage : public ScreenLayer,
                  public MySocketDelegate,
                  public MyMessageBoxDelegate,
                  public CPreBattlePageDelegate,
                  public CBattlePageDelegate,
                  public CGameRewardDelegate,
                  public OverflowPlayerSystemDelegate {
public:
    static constexpr int kMatchZ = 9;
    static constexpr int kRewardZ = 1;

    ~ArenaPage() override;

    void callSocketFinished(eng::Array* lines) override { m_reply.callSocketFinished(lines); }
    void callSocketNoReply() override { m_reply.callSocketNoReply(); }
    void callBattlePage(eng::Dictionary* preMatch) override;
    void callRewardPage(eng::Dictionary* reward, eng::Dictionary* statistics, std::vector<std::string>& home,
                        std::vector<std::string>& away) override;
    void addPlayerUpgradeSystem() override;
    void addPlayerPromoteStepSystem() override;

    // What tests read.
    double countdown() const { return m_countdown; }
    bool countdownTicking() const;
    const std::string& opponentKey() const { return m_opponentKey; }
    bool isBusyShown() const { return m_ui.isBusyShown(); }
    bool freeRefresh() const { return m_freeRefresh; }
    int refreshPrice() const { return m_refreshPrice; }

protected:
    // sheet: the page's own sheet, loaded now and released when it leaves the stage.
    // perrText: the page's "perr" text, after which its buttons are disabled.
    ArenaPage(const char* sheet, const char* perrText);

    bool backKeyAllowed() override { return !global_bIsBattling; }
    // The page's buttons after a failed load or a "perr".
    virtual void disableButtons() = 0;

    // A message box on the page; kind 2 asks, with this page as its delegate.
    void showBox(const std::string& text, int kind = 1);
    // The roster-full popup, with this page as its delegate.
    void showRosterFull();
    // The pre-match page of battle type `type` against `key`.
    void startMatch(int type, const std::string& key, const std::string& typeText);
    // The countdown from a reply, and its tick (re)scheduled every second.
    void startCountdown(double seconds);
    void restartTick();
    // The refresh button: while the countdown runs, a question with the price in `askFormat`
    // (OK goes to afterFinishMessageBox); once it has run out, the free refresh at once.
    void refreshPressed(const char* askFormat);
    // The refresh reply's "p": only a free refresh takes the new countdown "rt"; the price
    // "qz"; the tick started again.
    void takeRefresh(eng::Dictionary* p);

    // A tap on a club's match button: the click, then the checks in their order; a refusal
    // shows its box (or the roster-full popup). Gold or Silver: the match may start.
    struct RefusalTexts {
        const char* noTries;
        const char* noStamina;
        const char* noGold;
        const char* noSilver;
    };
    arena::Verdict checkChallenge(int triesLeft, int staminaAtLoad, int staminaCost, const std::string& price,
                                  const RefusalTexts& texts);
    // After a match, won or lost: the stamina as last loaded less the cost.
    static void chargeStamina(int staminaAtLoad, int staminaCost);

    class Ui : public ScreenReplyUi {
    public:
        Ui(ArenaPage* page, const char* perrText) : ScreenReplyUi(page, 0), m_page(page), m_perrText(perrText) {}
        // The "perr" notice is the one that disables the page's buttons.
        void showMessage(const std::string& text) override;

    private:
        ArenaPage* m_page;
        std::string m_perrText;
    };
    Ui m_ui;
    ReplyHandler m_reply;
    std::string m_opponentKey;
    double m_countdown = 0;
    bool m_freeRefresh = false;  // the refresh under way is the free one
    int m_refreshPrice = 0;
    eng::LabelTTF* m_timeLabel = nullptr;

private:
    void countdownTick(float dt);

};
