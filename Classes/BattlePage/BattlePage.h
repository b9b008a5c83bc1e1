#pragma once
// The match replay: a match the game server has already decided, replayed quarter by quarter
// as ten players running over a court picture, with the clock, the scoreboard, stamina bars
// under the portraits, three speeds and a skip button. The competition screen opens it with
// the pre-match dictionary and the opponent's key and gets the reward and the statistics
// through CBattlePageDelegate::callRewardPage at the end.
//
// One class over four files: BattlePage.cpp (the page, its buttons, clock and scoreboard,
// speed, end), BattleEvents.cpp (placing a quarter, the event player, the clock tick and
// stamina, the change of quarter and line-ups), BattleActions.cpp (each action's animation
// chain: ball flights, rim, score banner, effects, the points), BattleReplies.cpp (the match
// command, the quarter report and their replies).
#include "BattlePage/BattleFlow.h"
#include "BattlePage/PlayByPlay.h"
#include "BeginnerGuideSystem/BeginnerGuideSystem.h"
#include "GuideKit.h"
#include "Label.h"
#include "MenuItem.h"
#include "MyMessageBox/MyMessageBox.h"
#include "ReplyHandler.h"
#include "Scale9Sprite.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "Sprite.h"
#include <array>
#include <string>
#include <vector>

class CBattlePlayerBox;
class CCardHead;
class LayoutReader;

class CBattlePage : public ScreenLayer,
                    public MySocketDelegate,
                    public BeginnerGuideSystemDelegate,
                    public MyMessageBoxDelegate {
public:
    static constexpr const char* kLayout = "BattlePage/BattlePage.ccbi";
    static constexpr int kBoxZ = 18;
    static constexpr int kBusyZ = 20;
    static constexpr int kSpeedIconTag = 37;
    static constexpr int kMoveTagBase = 35;
    static constexpr const char* kSpeedSetting = "battleSpeed";
    static constexpr const char* kAccountSavedSetting = "tesmaXml";

    static CBattlePage* create();
    static CBattlePage* ShowBattlePage();
    CBattlePage();
    ~CBattlePage() override;

    void initInfo(eng::Dictionary* matchInfo, const std::string& opponentKey);
    void onEnter() override;
    void callSocketFinished(eng::Array* lines) override;
    void afterFinishMessageBox() override;
    void afterBeginnerGuideSystemFinish() override;

    void OnBackCliked(eng::Ref* sender);
    void OnSpeedButtonCliked(eng::Ref* sender);
    void OnNextSectionCliked(eng::Ref* sender);
    void OnBackClikedEnable();
    // The guide arrow next to the `arrow` marker (guide steps 1 and 6).
    void touchGuideAction();
    // Every touch is the page's; at guide step 1 it also ends the message panel.
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void close();

    // Placing a quarter, the event player, the clock tick (BattleEvents.cpp).
    void setPlayerAction(const std::string& br);
    void updateGame(float dt);
    void playerRun(float dt);
    void myTimer(float dt);
    void setInfo();
    void savePlayerInfo();
    void HideBall(float dt);
    void runSectionAnimate(float dt);
    void hadeSectionAnimate();
    void runTakePhotoEffect(float dt);

    // The action animations (BattleActions.cpp): entry routines, then one-shot steps.
    void startingTheGame_ballFlyUp();
    void startingTheGame_ballFlyDown(float dt);
    void startingTheGame_BallFly(float dt);
    void startingTheGame_getBall(float dt);
    void QiangDuan();
    void QiangDuanFinish(float dt);
    void reServeBall_pass();
    void reServeBall_ballfly(float dt);
    void reServeBall_recieve(float dt);
    void reServeBall_recieveFinished(float dt);
    void Toulan();
    void ToulanFinished(float dt);
    void KouLanAction();
    void KouLanActionFly(float dt);
    void KouLanActionBallIn(float dt);
    void KouLanActionFinished(float dt);
    void GaiMaoAction();
    void GaiMaoAction_Gaimao(float dt);
    void GaiMaoAction_Recieve(float dt);
    void QiangLanBan();
    void QiangLanBan_RecvBall(float dt);
    void Arc_ballFlyIn(float dt);
    void Arc_ballFlyOut(float dt);
    void ballIn(float dt);
    void Line_ballFly(float dt);
    void LanKuang_Animate();
    void runGetScoreAnimate(int points);
    void runPlayerTouLanEffect();
    void runBallEffect();
    void runTornadoEffect();
    void runScoreTeXie();
    void removeScoreTeXie();

    // Requests and replies (BattleReplies.cpp).
    void tcpBattlePage();
    void tcpSectionReport();

    // Read by tests and by the next pages.
    CBattlePageDelegate* m_delegate = nullptr;
    int quarter() const { return m_quarter; }
    float elapsed() const { return m_elapsed; }
    float quarterLength() const { return m_quarterLength; }
    int eventIndex() const { return m_eventIndex; }
    std::size_t eventCount() const { return m_events.size(); }
    int ballHolder() const { return m_ballHolder; }
    int homeScore() const { return m_homeScore; }
    int awayScore() const { return m_awayScore; }
    int speed() const { return m_speed; }
    int scoreKind() const { return m_scoreKind; }
    int dunkStyle() const { return m_dunkStyle; }
    bool ballFlying() const { return m_bBallFlying; }
    eng::Sprite* ball() const { return m_ball; }
    bool requestOut() const { return m_bRequestOut; }
    CBattlePlayerBox* playerBox(int i) const { return i >= 0 && i < 10 ? m_players[i] : nullptr; }
    CCardHead* head(int i) const { return i >= 0 && i < 10 ? m_heads[i] : nullptr; }
    const std::array<playerBlood, 10>& onCourt() const { return m_onCourt; }
    const std::vector<playerBlood>& homeRoster() const { return m_homeRoster; }
    const std::vector<playerBlood>& awayRoster() const { return m_awayRoster; }
    const std::vector<std::string>& homePlayers() const { return m_homePlayers; }
    const std::vector<std::string>& awayPlayers() const { return m_awayPlayers; }
    eng::Dictionary* rewardInfo() const { return m_rewardInfo; }
    eng::Dictionary* statInfo() const { return m_statInfo; }
    // Every event fired, as "quarter:index:type@elapsed", in order.
    const std::vector<std::string>& firedEvents() const { return m_fired; }

private:
    // Busy indicator at depth 20; the notices' boxes close the page.
    class Ui : public ScreenReplyUi {
    public:
        explicit Ui(CBattlePage* page) : ScreenReplyUi(page, kBoxZ, kBusyZ), m_page(page) {}
        void showMessage(const std::string& text) override;
        // The reply has been handled: the next request may go.
        void stopBusy() override;

    private:
        CBattlePage* m_page;
    };

    void onLayoutLoaded() override;
    void showBox(const std::string& text, bool closesPage, bool defaultDepth = false);
    void setupReplies();
    void sendMatchRequest(const GameRequest& request, float interval);
    // The match command's reply placed no quarter and showed no box: the way out.
    void checkMatchPlaced(float dt);
    void placeQuarterFromReply(eng::Dictionary* p);
    void showSpeedIcon(int speed);
    void applyStoredSpeed();
    void countdown();
    void showGuidePanel();
    void drawClock();
    void drawScore(int score, int* shown, eng::Sprite* hundreds, eng::Sprite* tens, eng::Sprite* units);
    void fire(const Report& event);
    void startRoutine(pbp::Routine routine);
    // Where the replay keeps the player of a role.
    int* roleSlot(pbp::Role role);
    // Action helpers (BattleActions.cpp).
    CBattlePlayerBox* box(int i) const { return i >= 0 && i < 10 ? m_players[static_cast<std::size_t>(i)] : nullptr; }
    void playOnce(int i, const std::string& action);
    void passRing(int from, int to);
    void faceBasket(int i);
    void lob(eng::Node* node, const eng::Point& from, const eng::Point& to, float seconds);
    void raisedArc(eng::Node* node, const eng::Point& to, float seconds);
    void playEffect(int tag, const std::string& action, int above);
    void getterCatches();
    eng::Point handPoint(int i) const;
    eng::Point releasePoint(int i) const;
    eng::Point blockingHands(int i) const;
    eng::Point catchingPoint(int i) const;
    void loadSide(bool home, const std::string& lineup, bool firstQuarter);
    std::string lookupName(const char* table, const char* column, const std::string& key);
    eng::Dictionary* payload() const;
    std::string payloadText(const std::string& key) const;
    bool opponentIsNpc() const { return m_opponentKey.compare(0, 3, "npc") == 0; }

    Ui m_ui;
    ReplyHandler m_reply;
    std::array<CBattlePlayerBox*, 10> m_players{};
    bool m_bReplyWaiting = false;
    bool m_bRequestOut = false;
    // A quarter has been placed: the match command's reward and statistics are held.
    bool m_bQuarterPlaced = false;
    // The closing box's OK hands the held result on (a lost quarter report).
    bool m_bOkHandsResult = false;
    float m_elapsed = 0;
    int m_quarter = 1;
    int m_eventIndex = 0;
    std::array<eng::Point, 10> m_lastPositions{};
    eng::Sprite* m_ball = nullptr;
    int m_passer = -1, m_receiver = -1, m_ballHolder = -1, m_blocker = -1, m_dunker = -1, m_shooter = -1;
    int m_ballGetter = -1, m_defender = -1;
    std::vector<Report> m_events;
    bool m_bShotMade = false, m_bIntercept = false, m_bBlocked = false;
    std::array<CCardHead*, 10> m_heads{};
    eng::Dictionary* m_matchInfo = nullptr;
    int m_homeScore = 0, m_homeScoreShown = 0, m_awayScore = 0, m_awayScoreShown = 0;
    float m_actionDuration = 0;
    bool m_bBallFlying = false;
    float m_quarterLength = 0;
    std::vector<playerBlood> m_homeRoster, m_awayRoster;
    std::array<playerBlood, 10> m_onCourt{};
    int m_points = 0;
    float m_ballScale = 1.0f;
    std::string m_opponentKey;
    eng::Dictionary* m_rewardInfo = nullptr;
    eng::Dictionary* m_statInfo = nullptr;
    bool m_bFirstCountdownDone = false;
    bool m_bCountdownDone = false;
    // The guide's message panel (its reader kept for the exit timeline).
    guide::PanelThenArrow m_guide;
    std::vector<std::string> m_homePlayers, m_awayPlayers;
    bool m_bDunking = false, m_bPassing = false, m_bShooting = false;
    int m_scorer = -1;
    int m_lastPhotoSecond = 0;
    bool m_bMovesStopped = false;
    int m_speed = 1;
    std::vector<std::string> m_fired;
    int m_jumpBallA = -1, m_jumpBallB = -1, m_jumpBallGetter = -1;
    bool m_bRebound = false;
    int m_dunkStyle = -1, m_shotEffect = -1, m_scoreKind = -1;
    float m_passFlightTime = 0.25f;
    eng::Point m_blueAnimatePos;

    // Bound from the layout.
    eng::LabelTTF *homeTeamName = nullptr, *awayTeamName = nullptr, *section = nullptr;
    eng::Scale9Sprite *homeTeamLogo = nullptr, *awayTeamLogo = nullptr;
    eng::Sprite *homeScore0 = nullptr, *homeScore1 = nullptr, *homeScore2 = nullptr;
    eng::Sprite *awayScore0 = nullptr, *awayScore1 = nullptr, *awayScore2 = nullptr;
    eng::LabelTTF *homeAttack = nullptr, *homeDefine = nullptr, *awayAttack = nullptr, *awayDefine = nullptr;
    std::array<eng::Scale9Sprite*, 10> headPlace{};
    eng::Sprite *kuangleft = nullptr, *kuangright = nullptr;
    eng::Sprite *minute1 = nullptr, *minute2 = nullptr, *second1 = nullptr, *second2 = nullptr;
    eng::Sprite *BK = nullptr, *background = nullptr, *arrow = nullptr;
    eng::MenuItem *skipBattlePage = nullptr, *nextSection = nullptr, *speedButton = nullptr;
    eng::Sprite* speedText = nullptr;
    std::array<eng::Scale9Sprite*, 3> adPosition{};
    eng::Scale9Sprite* cheerPeople = nullptr;
    eng::Sprite* buttomBK = nullptr;
    eng::LabelTTF *timer = nullptr, *Sectiontimer = nullptr;
    eng::Sprite* playergift = nullptr;
    eng::LabelTTF* textAnimate = nullptr;
    eng::Sprite* blueAnimate = nullptr;
    std::array<eng::Sprite*, 8> takephoto{};
    eng::LabelTTF *homeZhandouli = nullptr, *awayZhandouli = nullptr;
    eng::LabelTTF *homeZhandouliSum = nullptr, *awayZhandouliSum = nullptr;
};

ENG_LAYOUT_LOADER(CBattlePageLayerLoader, CBattlePage, eng::LayerLoader);
