// The action animations of the replay: for each event that is more than running about, a
// chain of one-shot steps on the page's scheduler (so the replay speed shortens them alike)
// that turns the players, plays their actions, flies the ball between hands, rim and net,
// moves the holder's ring, plays the rim, banner and effects, adds the points, and at its end
// hands the players on to the next event (playerRun). Times are seconds at normal speed.
#include "BattlePage/BattlePage.h"

#include "Actions.h"
#include "Animation.h"
#include "BattlePage/BattlePlayerBox.h"
#include "CardPictures.h"
#include "Director.h"
#include "MainCityLayer/card/CardRecords.h"
#include "PlayerState.h"
#include "SoundEngine.h"
#include <cmath>
#include <cstdlib>

using namespace eng;

namespace {

constexpr float k1 = 1.0f / 24.0f;  // one animation frame
constexpr int kBannerTag = 9, kEffectTag = 10, kEffectBallTag = 11, kScoreLayoutTag = 70;

// Players 0 to 4 are the home side. Any other index, -1 included, counts as away here.
bool isHome(int n) { return n >= 0 && n < 5; }
// The home side attacks the right basket, the away side the left one.
Point madeShotPoint(int shooter) { return isHome(shooter) ? Point(775, 400) : Point(183, 400); }
Point reboundRim(int shooter) { return isHome(shooter) ? Point(780, 410) : Point(169, 410); }
// Serves twice: as the point a dunker's offset is measured from, and as the start of the ball's
// drop through the net.
Point dunkRim(int shooter) { return isHome(shooter) ? Point(779.5f, 368.3f) : Point(172.8f, 370.5f); }
Point fallEnd(int shooter) { return isHome(shooter) ? Point(779, 300) : Point(167, 300); }

Point mid(const Point& a, const Point& b) { return Point((a.x + b.x) / 2, (a.y + b.y) / 2); }

std::string sideAction(int i, const std::string& action) { return i >= 5 ? "Blue_" + action : action; }

// The length follows from the frame count: 12 frames at k1 last half a second. Callers must test
// for null before running the result.
Animate* onceAnimate(const std::string& action) {
    const std::vector<SpriteFrame*> frames = CBattlePlayerBox::actionFrames(action);
    if (frames.empty()) return nullptr;  // a frame list without frames plays nothing
    return Animate::create(Animation::createWithSpriteFrames(frames, k1));
}

const char* shotEffectName(int effect) {
    switch (effect) {
        case 1: return "lightningEffect";
        case 2: return "iceEffect";
        case 3: return "fireEffect";
        default: return nullptr;
    }
}

// Jump shots use kinds 1 to 3 and dunks 4 to 6, since KouLanAction adds 3 to its style. Kind 4,
// the plain dunk, takes the default text.
const char* caption(int kind) {
    switch (kind) {
        case 1: return "雷霆投篮";
        case 2: return "寒冰投篮 ";
        case 3: return "烈火投篮";
        case 5: return "大风车灌篮 ";
        case 6: return "战斧大灌篮 ";
        default: return "灌篮 ";
    }
}

}  // namespace

// --- helpers ---------------------------------------------------------------------------------

void CBattlePage::playOnce(int i, const std::string& action) {
    // The side's variant is chosen here, so callers pass the plain name: "TouLan" becomes
    // "Blue_TouLan" for player 7.
    if (CBattlePlayerBox* p = box(i)) p->runMyAnimate(sideAction(i, action), false, 0, 0);
}

// Putting out comes before lighting, so the ring stays lit when both are the same player.
// m_ballHolder is not changed here: callers pass its old value first and overwrite it afterwards.
void CBattlePage::passRing(int from, int to) {
    if (CBattlePlayerBox* p = box(from)) p->hadeBrightShadow();
    if (CBattlePlayerBox* p = box(to)) p->showBrightShadow();
}

// A player already past his basket turns back towards it: a home player at x 780 faces left, one
// at 600 faces right.
void CBattlePage::faceBasket(int i) {
    CBattlePlayerBox* p = box(i);
    if (!p) return;
    const float x = p->getPositionX();
    if (isHome(i)) {
        if (x > 770) p->playerTurnLeft();
        else p->playerTurnRight();
    } else {
        if (x < 180) p->playerTurnRight();
        else p->playerTurnLeft();
    }
}

// The hand lies on the side the player faces, so any turn must come before this call. At (400,
// 200), facing right with a scale of 1, it is (419, 271).
Point CBattlePage::handPoint(int i) const {
    CBattlePlayerBox* p = box(i);
    if (!p) return Point();
    const Point at = p->getPosition();
    const float s = m_ballScale;
    return Point(at.x + (p->isDirectionRight() ? 19 : -19) * s, at.y + 71 * s);
}

Point CBattlePage::releasePoint(int i) const {
    CBattlePlayerBox* p = box(i);
    if (!p) return Point();
    return Point(p->getPositionX(), p->getPositionY() + 0.9f * p->getPlayerSize().height);
}

Point CBattlePage::blockingHands(int i) const {
    CBattlePlayerBox* p = box(i);
    if (!p) return Point();
    return Point(p->getPositionX(), p->getPositionY() + 0.8f * p->getPlayerSize().height * m_ballScale);
}

// The ball is caught at the full scaled height, above the blocking hands at 0.8 of it: a height of
// 100 at scale 0.5 gives 50 and 40.
Point CBattlePage::catchingPoint(int i) const {
    CBattlePlayerBox* p = box(i);
    if (!p) return Point();
    return Point(p->getPositionX(), p->getPositionY() + p->getPlayerSize().height * m_ballScale);
}

// The lob: both control points raised by a sixth of the distance.
void CBattlePage::lob(Node* node, const Point& from, const Point& to, float seconds) {
    // The node is first put at the start, wherever it was. From (0, 0) to (120, 0) the distance is
    // 120, so the control points are (60, 20) and (90, 20), the second nearer the target.
    if (!node) return;
    const float d = std::hypot(to.x - from.x, to.y - from.y);
    const Point m = mid(from, to), q = mid(m, to);
    node->setPosition(from);
    node->runAction(BezierTo::create(seconds, {Point(m.x, m.y + d / 6), Point(q.x, q.y + d / 6), to}));
}

// The raised arc from where the node is: its first control point a tenth of the screen up.
void CBattlePage::raisedArc(Node* node, const Point& to, float seconds) {
    // Callers place the node first, because its position is the start of the arc. From (0, 0) to
    // (100, 0) in a window 640 high, the control points are (25, 64) and (12.5, 32): the node
    // climbs near its start and then glides to the target.
    if (!node) return;
    const Point b = node->getPosition();
    const Point m2 = mid(mid(b, to), b);
    const Point c1(m2.x, m2.y + 0.1f * Director::shared()->getWinSize().height);
    node->runAction(BezierTo::create(seconds, {c1, mid(c1, b), to}));
}

// The effect sprite (or ball) just above player `above`, playing an effect once.
void CBattlePage::playEffect(int tag, const std::string& action, int above) {
    // Only the drawing order follows the player; the position does not, so the caller has to move
    // the sprite to him first. One above his z-order keeps the effect in front of him.
    Node* effect = getChildByTag(tag);
    if (!effect) return;
    if (CBattlePlayerBox* p = box(above)) reorderChild(effect, p->getZOrder() + 1);
    effect->setVisible(true);
    if (Animate* a = onceAnimate(action)) effect->runAction(a);
}

// --- tip-off ---------------------------------------------------------------------------------

void CBattlePage::startingTheGame_ballFlyUp() {
    // The tip-off is a chain of timed steps: up for 1 second, down for 13/24, then the getter
    // starts his catch 0.1 later and play runs on after another 19/24, about 2.4 seconds in all.
    CBattlePlayerBox *a = box(m_jumpBallA), *b = box(m_jumpBallB);
    if (a && b && m_ball) {
        const Point pa = a->getPosition(), pb = b->getPosition();
        // The ball goes up midway between the jumpers, but its height is taken from jumper A
        // alone, so both should stand level.
        const float mx = (pa.x + pb.x) / 2;
        m_ball->setVisible(true);
        m_ball->setPosition(Point(mx, pa.y + 60));
        m_ball->runAction(EaseOut::create(MoveTo::create(1.0f, Point(mx, pa.y + 150)), 2));
    }
    playOnce(m_jumpBallA, "GaiMao1");
    // Jumper B plays the other team's variant of jumper A's.
    if (b) b->runMyAnimate(m_jumpBallA >= 5 ? "GaiMao1" : "Blue_GaiMao1", false, 0, 0);
    scheduleOnce(ENG_SCHEDULE(CBattlePage::startingTheGame_ballFlyDown), 1.0f);
}

void CBattlePage::startingTheGame_ballFlyDown(float) {
    unschedule(ENG_SCHEDULE(CBattlePage::startingTheGame_ballFlyDown));
    CBattlePlayerBox *a = box(m_jumpBallA), *b = box(m_jumpBallB);
    if (a && b) {
        const Point pa = a->getPosition(), pb = b->getPosition();
        const float mx = (pa.x + pb.x) / 2;
        if (m_ball) m_ball->runAction(EaseIn::create(MoveTo::create(13.0f / 24.0f, Point(mx, pa.y + 102.56f)), 2));
        // Both jump to the same point and land five points to either side.
        for (auto [jumper, landX] : {std::pair{a, mx + 5}, std::pair{b, mx - 5}})
            jumper->runAction(Sequence::create({DelayTime::create(0.35f), MoveTo::create(0.2f, Point(mx, pa.y + 20)),
                                                DelayTime::create(0.2f), MoveTo::create(0.2f, Point(landX, pa.y))}));
    }
    scheduleOnce(ENG_SCHEDULE(CBattlePage::startingTheGame_BallFly), 13.0f / 24.0f);
}

void CBattlePage::startingTheGame_BallFly(float) {
    unschedule(ENG_SCHEDULE(CBattlePage::startingTheGame_BallFly));
    if (m_ball) {
        m_ball->setVisible(true);
        raisedArc(m_ball, catchingPoint(m_jumpBallGetter), 0.6f);
    }
    // The catch starts while the ball is still in the air, and the ball is hidden at 0.6, the
    // moment its arc ends at the getter.
    scheduleOnce(ENG_SCHEDULE(CBattlePage::startingTheGame_getBall), 0.1f);
    scheduleOnce(ENG_SCHEDULE(CBattlePage::HideBall), 0.6f);
}

void CBattlePage::startingTheGame_getBall(float) {
    unschedule(ENG_SCHEDULE(CBattlePage::startingTheGame_getBall));
    playOnce(m_jumpBallGetter, "LanBanQiu");
    if (CBattlePlayerBox* p = box(m_jumpBallGetter)) p->showBrightShadow();
    m_ballHolder = m_jumpBallGetter;
    scheduleOnce(ENG_SCHEDULE(CBattlePage::playerRun), 19.0f / 24.0f);
}

// --- steal -----------------------------------------------------------------------------------

void CBattlePage::QiangDuan() {
    // Through this step m_ballHolder is still the player being robbed and m_receiver the one who
    // steals. Possession changes in QiangDuanFinish, a third of a second later.
    if (CBattlePlayerBox* p = box(m_ballHolder)) p->runMyAnimate(sideAction(m_ballHolder, "YunQiu"), true, 0, 0);
    if (CBattlePlayerBox* p = box(m_receiver))
        p->runMyAnimate(sideAction(m_receiver, "QDChengGong"), true, 11.0f / 24.0f, CBattlePlayerBox::kHoldBall);
    scheduleOnce(ENG_SCHEDULE(CBattlePage::QiangDuanFinish), 1.0f / 3.0f);
}

void CBattlePage::QiangDuanFinish(float) {
    unschedule(ENG_SCHEDULE(CBattlePage::QiangDuanFinish));
    // The robbed player must be sent running before m_ballHolder is overwritten below, as that
    // index is the only thing naming him here.
    if (CBattlePlayerBox* p = box(m_ballHolder)) p->run(sideAction(m_ballHolder, "Pao"), 0, CBattlePlayerBox::kNone, k1);
    passRing(m_ballHolder, m_receiver);
    m_ballHolder = m_receiver;
    scheduleOnce(ENG_SCHEDULE(CBattlePage::playerRun), 11.0f / 24.0f);
}

// --- pass ------------------------------------------------------------------------------------

void CBattlePage::reServeBall_pass() {
    // A pass takes about 1.08 seconds: 10/24 until the ball leaves, 1/24 until the receiver moves,
    // and 0.625 for his catch. m_bPassing stays up until the last step.
    m_bPassing = true;
    // The ring and the ball are put with the passer first, whoever held them before, so that
    // reServeBall_recieveFinished can hand them on from him.
    passRing(m_ballHolder, m_passer);
    m_ballHolder = m_passer;
    CBattlePlayerBox *from = box(m_passer), *to = box(m_receiver);
    // The two are turned to face each other now because handPoint reads their facing at both ends
    // of the throw.
    if (from && to) {
        // Equal x: the passer turns left and the receiver right.
        const bool right = to->getPositionX() > from->getPositionX();
        if (right) {
            from->playerTurnRight();
            to->playerTurnLeft();
        } else {
            from->playerTurnLeft();
            to->playerTurnRight();
        }
    }
    playOnce(m_passer, "StandChuanQiu");
    scheduleOnce(ENG_SCHEDULE(CBattlePage::reServeBall_ballfly), 10.0f / 24.0f);
}

void CBattlePage::reServeBall_ballfly(float) {
    unschedule(ENG_SCHEDULE(CBattlePage::reServeBall_ballfly));
    m_passFlightTime = 0.25f;
    if (m_ball) {
        m_ball->setVisible(true);
        m_ball->setPosition(handPoint(m_passer));
        m_ball->runAction(MoveTo::create(m_passFlightTime, handPoint(m_receiver)));
    }
    // The receiver starts 5/24 before the ball arrives, which with a flight of 0.25 is 1/24 after
    // the throw. A flight shorter than 5/24 would make this delay negative.
    scheduleOnce(ENG_SCHEDULE(CBattlePage::reServeBall_recieve), m_passFlightTime - 5.0f / 24.0f);
    scheduleOnce(ENG_SCHEDULE(CBattlePage::HideBall), m_passFlightTime);
}

void CBattlePage::reServeBall_recieve(float) {
    unschedule(ENG_SCHEDULE(CBattlePage::reServeBall_recieve));
    if (m_bIntercept) {
        playOnce(m_receiver, "QDChengGong");
        // The flag covers this one pass; left up, it would give the next receiver the steal action
        // too.
        m_bIntercept = false;
    } else {
        playOnce(m_receiver, "StandJieQiu");
    }
    scheduleOnce(ENG_SCHEDULE(CBattlePage::reServeBall_recieveFinished), 0.625f);
}

void CBattlePage::reServeBall_recieveFinished(float) {
    unschedule(ENG_SCHEDULE(CBattlePage::reServeBall_recieveFinished));
    passRing(m_ballHolder, m_receiver);
    m_ballHolder = m_receiver;
    m_bPassing = false;
    // A delay of 0 leaves the next event to the scheduler instead of starting it inside this
    // callback, after the holder and the flag are settled.
    scheduleOnce(ENG_SCHEDULE(CBattlePage::playerRun), 0);
}

// --- jump shot -------------------------------------------------------------------------------

void CBattlePage::Toulan() {
    // m_bShooting has to be up when ballIn tests it. The ball leaves at 0.75 and flies 0.5, so
    // ballIn comes at 1.25, before ToulanFinished lowers the flag at about 1.56. A change to any
    // of these times must keep that order.
    m_bShooting = true;
    m_ballHolder = m_shooter;
    faceBasket(m_shooter);
    playOnce(m_shooter, "TouLan");
    if (Node* effect = getChildByTag(kEffectTag))
        if (CBattlePlayerBox* p = box(m_shooter)) effect->setPosition(p->getPosition());
    runPlayerTouLanEffect();
    scheduleOnce(ENG_SCHEDULE(CBattlePage::Arc_ballFlyIn), 0.75f);
    scheduleOnce(ENG_SCHEDULE(CBattlePage::ToulanFinished), 1.5583334f);
}

void CBattlePage::runPlayerTouLanEffect() {
    // One draw feeds two fields with different lives: m_shotEffect is reset once the ball is in
    // flight, while m_scoreKind must last until the banner picks its caption.
    m_shotEffect = m_scoreKind = pbp::randomStyle(lrand48());
    if (const char* name = shotEffectName(m_shotEffect)) playEffect(kEffectTag, name, m_shooter);
}

void CBattlePage::ToulanFinished(float) {
    unschedule(ENG_SCHEDULE(CBattlePage::ToulanFinished));
    // After a basket nobody has the ball, so the ring goes out and the holder becomes -1 before
    // the next event starts.
    if (CBattlePlayerBox* p = box(m_shooter)) p->hadeBrightShadow();
    m_ballHolder = -1;
    m_bShooting = false;
    scheduleOnce(ENG_SCHEDULE(CBattlePage::playerRun), 0);
}

// --- dunk ------------------------------------------------------------------------------------

void CBattlePage::KouLanAction() {
    static const char* const kFirst[3] = {"GuanLan1", "KouLan_windmill1", "KouLan_axe1"};
    m_bDunking = true;
    m_ballHolder = m_dunker;
    m_dunkStyle = pbp::randomStyle(lrand48());
    // Styles 1, 2 and 3 become kinds 4, 5 and 6, which keeps dunks apart from jump shots in the
    // caption and in the choice of the special layout.
    m_scoreKind = m_dunkStyle + 3;
    faceBasket(m_dunker);
    playOnce(m_dunker, kFirst[m_dunkStyle >= 1 && m_dunkStyle <= 3 ? m_dunkStyle - 1 : 0]);
    // ballIn's steps find the basket and the scoring side by m_shooter, so a dunk has to set it
    // too.
    m_shooter = m_dunker;
    scheduleOnce(ENG_SCHEDULE(CBattlePage::KouLanActionFly), 0.25f);
}

void CBattlePage::KouLanActionFly(float) {
    unschedule(ENG_SCHEDULE(CBattlePage::KouLanActionFly));
    if (CBattlePlayerBox* p = box(m_dunker)) {
        const bool right = p->isDirectionRight();
        const float hs = p->getPlayerSize().height * m_ballScale;
        // The offset leads from the rim to where the player's own position must be. For style 1,
        // facing right with a scaled height of 100, a home dunker goes to (759.5, 318.3). The axe
        // dunk uses fixed offsets by side and facing instead of the height.
        Point off;
        if (m_dunkStyle == 2) off = Point(right ? -20 : 20, -0.3f * hs);
        else if (m_dunkStyle == 3 && isHome(m_dunker)) off = right ? Point(-51, -52) : Point(43, -50);
        else if (m_dunkStyle == 3) off = right ? Point(-42, -49) : Point(53, -54);
        else off = Point(right ? -20 : 20, -0.5f * hs);
        const Point rim = dunkRim(m_dunker);
        p->runAction(MoveTo::create(0.5f, Point(rim.x + off.x, rim.y + off.y)));
    }
    scheduleOnce(ENG_SCHEDULE(CBattlePage::KouLanActionBallIn), 0.5f);
}

void CBattlePage::KouLanActionBallIn(float) {
    static const char* const kSecond[3] = {"GuanLan2", "KouLan_windmill2", "KouLan_axe2"};
    unschedule(ENG_SCHEDULE(CBattlePage::KouLanActionBallIn));
    // ballIn is scheduled and not called, because it resets m_dunkStyle to -1 for styles 2 and 3.
    // Called directly, it would make the line below fall back to "GuanLan2".
    scheduleOnce(ENG_SCHEDULE(CBattlePage::ballIn), 0);
    playOnce(m_dunker, kSecond[m_dunkStyle >= 1 && m_dunkStyle <= 3 ? m_dunkStyle - 1 : 0]);
    scheduleOnce(ENG_SCHEDULE(CBattlePage::KouLanActionFinished), 20.0f / 24.0f);
}

void CBattlePage::KouLanActionFinished(float) {
    unschedule(ENG_SCHEDULE(CBattlePage::KouLanActionFinished));
    if (CBattlePlayerBox* p = box(m_dunker)) p->hadeBrightShadow();
    m_ballHolder = -1;
    m_bDunking = false;
    scheduleOnce(ENG_SCHEDULE(CBattlePage::playerRun), 0);
}

// --- block -----------------------------------------------------------------------------------

void CBattlePage::GaiMaoAction() {
    // The shooter faces his basket and the blocker and getter face him. m_bBlocked must be up and
    // m_bShotMade down before the ball leaves, since Arc_ballFlyIn chooses its target by them and
    // tests the made shot first.
    const bool home = isHome(m_shooter);
    auto turn = [&](int i, bool right) {
        if (CBattlePlayerBox* p = box(i)) right ? p->playerTurnRight() : p->playerTurnLeft();
    };
    turn(m_shooter, home);
    turn(m_blocker, !home);
    turn(m_ballGetter, !home);
    playOnce(m_shooter, "TouLan");
    if (CBattlePlayerBox* p = box(m_ballGetter)) p->runMyAnimate(sideAction(m_ballGetter, "DaiJi"), true, 0, 0);
    // The blocker jumps 9/24 before the ball leaves the shooter, so that he is up when it reaches
    // his hands a quarter of a second after release.
    scheduleOnce(ENG_SCHEDULE(CBattlePage::GaiMaoAction_Gaimao), 10.0f / 24.0f);
    scheduleOnce(ENG_SCHEDULE(CBattlePage::Arc_ballFlyIn), 19.0f / 24.0f);
}

void CBattlePage::GaiMaoAction_Gaimao(float) {
    unschedule(ENG_SCHEDULE(CBattlePage::GaiMaoAction_Gaimao));
    playOnce(m_blocker, "GaiMao2");
}

void CBattlePage::GaiMaoAction_Recieve(float) {
    unschedule(ENG_SCHEDULE(CBattlePage::GaiMaoAction_Recieve));
    getterCatches();
}

// The block's and the rebound's catch: the getter takes the ball in a whirl and the holder's ring.
void CBattlePage::getterCatches() {
    // The ring moves while m_ballHolder still names the old holder. The effect is then placed
    // before it is played, as playEffect does not move it.
    passRing(m_ballHolder, m_ballGetter);
    playOnce(m_ballGetter, "LanBanQiu");
    if (Node* effect = getChildByTag(kEffectTag))
        if (CBattlePlayerBox* p = box(m_ballGetter)) effect->setPosition(p->getPosition());
    runTornadoEffect();
    m_ballHolder = m_ballGetter;
    // The catch starts 0.2 seconds into the ball's 0.7 second arc, so the ball has been hidden
    // well before play goes on.
    scheduleOnce(ENG_SCHEDULE(CBattlePage::playerRun), 0.875f);
}

void CBattlePage::runTornadoEffect() { playEffect(kEffectTag, "tornado", m_ballGetter); }

// --- rebound ---------------------------------------------------------------------------------

void CBattlePage::QiangLanBan() {
    // This flag later sends Arc_ballFlyOut to the rebound's catch and not the block's. With
    // neither a made nor a blocked shot, the ball goes to the rebound point of the rim.
    m_bRebound = true;
    faceBasket(m_shooter);
    playOnce(m_shooter, "TouLan");
    scheduleOnce(ENG_SCHEDULE(CBattlePage::Arc_ballFlyIn), 19.0f / 24.0f);
}

void CBattlePage::QiangLanBan_RecvBall(float) {
    unschedule(ENG_SCHEDULE(CBattlePage::QiangLanBan_RecvBall));
    getterCatches();
}

// --- the ball to and from the rim ------------------------------------------------------------

void CBattlePage::Arc_ballFlyIn(float) {
    unschedule(ENG_SCHEDULE(CBattlePage::Arc_ballFlyIn));
    m_bBallFlying = true;
    const Point from = releasePoint(m_shooter);
    // Jump shot, block and rebound share this flight. A made shot goes to the basket, a blocked
    // one to the blocker's hands in half the usual time, and any other to the rim.
    const Point to = m_bShotMade ? madeShotPoint(m_shooter) : m_bBlocked ? blockingHands(m_blocker) : reboundRim(m_shooter);
    const float g = m_bBlocked ? 0.25f : 0.5f;
    if (m_ball) {
        m_ball->setVisible(true);
        lob(m_ball, from, to, g);
    }
    if (!m_bShotMade) {
        scheduleOnce(ENG_SCHEDULE(CBattlePage::Arc_ballFlyOut), g);
        return;
    }
    // The effect ball takes the same lob as the real one and so covers it all the way. The reset
    // to -1 has to follow runBallEffect, which picks its animation by m_shotEffect.
    if (m_shotEffect != -1) {
        if (Node* effectBall = getChildByTag(kEffectBallTag)) {
            effectBall->setVisible(true);
            lob(effectBall, from, to, g);
        }
        runBallEffect();
        m_shotEffect = -1;
    }
    scheduleOnce(ENG_SCHEDULE(CBattlePage::ballIn), g);
    // The flag is used up with the shot; otherwise a later miss would fly into the basket and
    // score.
    m_bShotMade = false;
}

void CBattlePage::runBallEffect() {
    static const char* const kBalls[3] = {"lightningBall", "iceBall", "fireBall"};
    Node* effectBall = getChildByTag(kEffectBallTag);
    // The range check guards the table: effects 1 to 3 become indexes 0 to 2.
    if (!effectBall || m_shotEffect < 1 || m_shotEffect > 3) return;
    if (Animate* a = onceAnimate(kBalls[m_shotEffect - 1])) effectBall->runAction(a);
}

void CBattlePage::Arc_ballFlyOut(float) {
    unschedule(ENG_SCHEDULE(CBattlePage::Arc_ballFlyOut));
    if (m_ball) {
        m_ball->setVisible(true);
        // The ball is put back at the point the first flight aimed for, because raisedArc starts
        // from the node's position.
        m_ball->setPosition(m_bBlocked ? blockingHands(m_blocker) : reboundRim(m_shooter));
        if (m_bRebound || m_bBlocked) raisedArc(m_ball, catchingPoint(m_ballGetter), 0.7f);
    }
    scheduleOnce(ENG_SCHEDULE(CBattlePage::HideBall), 0.7f);
    if (m_bRebound) {
        m_bRebound = false;
        scheduleOnce(ENG_SCHEDULE(CBattlePage::QiangLanBan_RecvBall), 0.2f);
    } else {
        scheduleOnce(ENG_SCHEDULE(CBattlePage::GaiMaoAction_Recieve), 0.2f);
    }
    // Lowered last, since the start point and the arc above both depend on it.
    m_bBlocked = false;
}

void CBattlePage::ballIn(float) {
    unschedule(ENG_SCHEDULE(CBattlePage::ballIn));
    // A made jump shot and the windmill and axe dunks shake the whole page.
    if (m_dunkStyle == 2 || m_dunkStyle == 3 || m_bShooting) {
        // Three hops of 10 points that end at (0, 0), so the page has to rest at the origin. The
        // style is cleared so that a later basket does not shake the page because of this one.
        runAction(JumpTo::create(0.5f, Point(0, 0), 10, 3));
        m_dunkStyle = -1;
    }
    // The ball disappears while the rim moves, and Line_ballFly shows it again below a quarter of
    // a second later.
    if (m_ball) m_ball->setVisible(false);
    LanKuang_Animate();
    scheduleOnce(ENG_SCHEDULE(CBattlePage::Line_ballFly), 0.25f);
}

void CBattlePage::LanKuang_Animate() {
    // The home side scores in the right basket, whose rim is mirrored first.
    Sprite* rim = isHome(m_shooter) ? kuangright : kuangleft;
    if (rim == kuangright && rim) rim->setScaleX(-1);
    if (rim)
        if (Animate* a = onceAnimate("LanKuang")) rim->runAction(a);
    runGetScoreAnimate(m_points);
    // The score is counted here, once per ballIn, so a made shot must reach that step exactly once
    // and with m_points already set.
    if (isHome(m_shooter)) m_homeScore += m_points;
    else m_awayScore += m_points;
}

void CBattlePage::Line_ballFly(float) {
    unschedule(ENG_SCHEDULE(CBattlePage::Line_ballFly));
    if (m_ball) {
        m_ball->setVisible(true);
        m_ball->setPosition(dunkRim(m_shooter));
        // The drop takes 0.2 seconds and the ball then lies at its end until it is hidden at 1.0.
        // After a jump shot that is later than playerRun, so the next event may already be under
        // way.
        m_ball->runAction(MoveTo::create(0.2f, fallEnd(m_shooter)));
    }
    scheduleOnce(ENG_SCHEDULE(CBattlePage::HideBall), 1.0f);
}

// --- the score banner ------------------------------------------------------------------------

void CBattlePage::runGetScoreAnimate(int points) {
    if (global_isMusicFlag) SoundEngine::shared().playEffect("cheer.ogg");
    // Kinds 1 and 5, the lightning shot and the windmill dunk, get an extra layout that plays for
    // 1.5 seconds before the banner comes in.
    const bool special = m_scoreKind == 1 || m_scoreKind == 5;
    if (Node* banner = getChildByTag(kBannerTag)) {
        const float w = Director::shared()->getWinSize().width;
        // The banner starts beyond the right edge, stops at the middle for its animation and
        // leaves on the left, so it has to be put back for each basket.
        banner->setPosition(Point(w + banner->getContentSize().width, 320));
        banner->setVisible(true);
        std::vector<FiniteTimeAction*> steps;
        if (special) {
            steps.push_back(CallFunc::create(this, ENG_CALLFUNC(CBattlePage::runScoreTeXie)));
            steps.push_back(DelayTime::create(1.5f));
        }
        steps.push_back(MoveTo::create(0.1f, Point(480, 320)));
        if (Animate* a = onceAnimate(points == 3 ? "Score3" : "Score2")) steps.push_back(a);
        steps.push_back(MoveTo::create(0.1f, Point(-500, 320)));
        // The layout is removed only after the banner has gone, so it stays behind the banner's
        // whole pass.
        if (special) steps.push_back(CallFunc::create(this, ENG_CALLFUNC(CBattlePage::removeScoreTeXie)));
        banner->runAction(Sequence::create(steps));
    }
    if (blueAnimate) {
        // The last run left it at x 0, so it returns to its stored place before sliding again.
        blueAnimate->setPosition(m_blueAnimatePos);
        blueAnimate->setVisible(true);
        blueAnimate->runAction(Sequence::create({MoveTo::create(0.2f, Point(0, m_blueAnimatePos.y)), FadeOut::create(3)}));
    }
    // The name and the badge come from m_scorer, while the basket and the points go by m_shooter;
    // the two must be set for the same event.
    CBattlePlayerBox* scorer = box(m_scorer);
    if (playergift) {
        // A grade without a badge shows none.
        const std::string badge = scorer ? largeGradeBadge(scorer->getPlayerGift()) : std::string();
        playergift->setVisible(!badge.empty());
        if (!badge.empty()) {
            showFrame(playergift, badge);
            playergift->runAction(Sequence::create({DelayTime::create(0.2f), FadeOut::create(3)}));
        }
    }
    if (textAnimate) {
        textAnimate->setString((scorer ? scorer->getPlayerCName() : std::string()) + "-" + caption(m_scoreKind));
        textAnimate->setVisible(true);
        textAnimate->runAction(Sequence::create({DelayTime::create(0.2f), FadeOut::create(3)}));
    }
}

void CBattlePage::runScoreTeXie() {
    OwnedLayout special = readOwnedLayout(m_scoreKind == 5 ? "slamDuck.ccbi" : "shooting.ccbi", this);
    // A layout that cannot be read ends the step here, and the banner's sequence goes on without
    // it.
    if (!special.root) return;
    special.root->setPosition(Point(480, 320));
    special.root->setAnchorPoint(Point(0.5f, 0.5f));
    // An earlier layout is taken out first, so that a single child carries the tag and
    // removeScoreTeXie, which finds it by tag, leaves none behind.
    removeChildByTag(kScoreLayoutTag);
    addChild(special.root, 100, kScoreLayoutTag);
    special.play("play");
}

void CBattlePage::removeScoreTeXie() { removeChildByTag(kScoreLayoutTag); }
