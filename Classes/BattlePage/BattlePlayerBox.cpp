/*
 * Plays the frame animations of one court player's body and keeps the name plate, ring and facing
 * beside it. An action name is turned into sprite frames through a database row, and the frames
 * run on the body under one action tag, so starting an action first stops the one before. A looped
 * action may carry a duration and a follow-up kind; a timer then swaps it for a standing,
 * defending, dribbling or ball-holding loop. That swap adds the away prefix from the player
 * number, while the other entry points take the full action name, so the number has to be set
 * before a follow-up fires.
 */
#include "BattlePage/BattlePlayerBox.h"
#include "PageKit.h"

#include "Actions.h"
#include "Animation.h"
#include "Clock.h"
#include "DBLookup.h"
#include "TextUtils.h"
#include <cstdlib>

using namespace eng;

namespace {

// Sets the running flag for runMyAnimate only; run() raises the flag whatever the action is.
bool isRun(const std::string& action) {
    return action == "Pao" || action == "Blue_Pao" || action == "DaiQiu" || action == "Blue_DaiQiu";
}

}  // namespace

CBattlePlayerBox* CBattlePlayerBox::create() { return createNode<CBattlePlayerBox>(); }

// The layout's root must carry the class name registered here; a root of another type makes the
// cast return null.
CBattlePlayerBox* CBattlePlayerBox::ShowPlayerPage() {
    NodeLoaderLibrary* library = NodeLoaderLibrary::newDefaultLibrary();
    library->registerNodeLoader("playerbox", CBattlePlayerBoxLoader::loader());
    LayoutReader* reader = LayoutReader::create(library);
    return dynamic_cast<CBattlePlayerBox*>(reader->readNodeGraphFromFile(kLayout));
}

CBattlePlayerBox::~CBattlePlayerBox() {
    releaseMember(player);
    releaseMember(playername);
    releaseMember(nameframe);
    releaseMember(shadowBright);
    releaseMember(shadowDark);
}

// Only members addressed to this box are taken, and the chain stops at the first name that binds.
bool CBattlePlayerBox::onAssignMember(Ref* target, const char* memberName, Node* node) {
    if (target != this) return false;
    return bindMember(target, memberName, node, "player", player) ||
           bindMember(target, memberName, node, "playername", playername) ||
           bindMember(target, memberName, node, "nameframe", nameframe) ||
           bindMember(target, memberName, node, "shadowBright", shadowBright) ||
           bindMember(target, memberName, node, "shadowDark", shadowDark);
}

void CBattlePlayerBox::onEnter() {
    if (playername) reorderChild(playername, 2);
    if (player) reorderChild(player, 1);
    if (nameframe) reorderChild(nameframe, 1);
    // The ring's loop starts first and is then hidden, so showing it later is only a change of
    // visibility.
    runBrightRing();
    hadeBrightShadow();
    Layer::onEnter();
}

// Repeating a frame slows an action without changing the frame delay: "a|b" with repeat 3 gives a
// a a b b b, each picture held 3/24 s.
std::vector<SpriteFrame*> CBattlePlayerBox::actionFrames(const std::string& action, int repeat) {
    DBQuery q("Dongzuo");
    q.column("Xulie").where("key", action);
    // No row: the list read last by any player stays (the class-wide value).
    const std::string list = DBLookupState::of<CBattlePlayerBox>().lookupValue(q, "Xulie");
    std::vector<std::string> names;
    myCutString(list, '|', names);
    std::vector<SpriteFrame*> frames;
    for (const std::string& n : names) {
        if (n.empty()) continue;
        // A frame the loaded sheets lack is logged by the cache and left out.
        SpriteFrame* f = SpriteFrameCache::shared().spriteFrameByName(n + ".png");
        if (!f) continue;
        for (int i = 0; i < repeat; ++i) frames.push_back(f);
    }
    return frames;
}

// The callers stop the old animation before this. When no frame is found the body therefore stands
// still, and m_currentAction keeps the earlier name.
void CBattlePlayerBox::startLoop(const std::string& action, int repeat, float delay) {
    std::vector<SpriteFrame*> frames = actionFrames(action, repeat);
    if (!player || frames.empty()) return;
    Action* a = player->runAction(RepeatForever::create(Animate::create(Animation::createWithSpriteFrames(frames, delay))));
    a->setTag(kAnimationTag);
    m_currentAction = action;
}

// The timer would repeat at this interval; runMyNextAnimate cancels it on its first call. A zero
// duration or kNone leaves the loop running until another action replaces it.
void CBattlePlayerBox::scheduleFollowUp(float duration) {
    if (duration > 0.001f && m_nextAnimate != kNone)
        schedule(ENG_SCHEDULE(CBattlePlayerBox::runMyNextAnimate), duration);
}

void CBattlePlayerBox::runMyAnimate(const std::string& action, bool loop, float duration, int nextAnimate) {
    // A follow-up still pending from the previous action would otherwise cut into this one.
    unschedule(ENG_SCHEDULE(CBattlePlayerBox::runMyNextAnimate));
    m_nextAnimate = nextAnimate;
    m_isRunning = isRun(action);
    if (player) player->stopActionByTag(kAnimationTag);
    // The defending stance has each frame tripled, here and in runMyNextAnimate, so both play at
    // the same pace.
    const int repeat = action == "FangShou1" || action == "Blue_FangShou1" ? 3 : 1;
    if (loop) {
        startLoop(action, repeat, kFrameDelay);
        scheduleFollowUp(duration);
        return;
    }
    if (action == "QDChengGong" || action == "Blue_QDChengGong") {
        // White takes off any tint set through setPlayerColor.
        if (player) player->setColor(Color3B(255, 255, 255));
        schedule(ENG_SCHEDULE(CBattlePlayerBox::hadePlayerShadow), 11.0f / 24.0f);
    }
    // A one-shot runs through once and schedules no follow-up; duration is used only by the looped
    // branch above.
    std::vector<SpriteFrame*> frames = actionFrames(action, repeat);
    if (!player || frames.empty()) return;
    Action* a = player->runAction(Animate::create(Animation::createWithSpriteFrames(frames, kFrameDelay)));
    a->setTag(kAnimationTag);
    m_currentAction = action;
}

void CBattlePlayerBox::run(const std::string& action, float duration, int nextAnimate, float frameDelay) {
    unschedule(ENG_SCHEDULE(CBattlePlayerBox::runMyNextAnimate));
    m_isRunning = true;
    runWithBall(action, duration, nextAnimate, frameDelay);
}

// Keeps a pending follow-up and the running flag as they are.
void CBattlePlayerBox::runWithBall(const std::string& action, float duration, int nextAnimate, float frameDelay) {
    // A timer left from an earlier call reads this new kind when it fires, not the one it was
    // scheduled with.
    m_nextAnimate = nextAnimate;
    if (player) player->stopActionByTag(kAnimationTag);
    startLoop(action, 1, frameDelay);
    scheduleFollowUp(duration);
}

void CBattlePlayerBox::runMyNextAnimate(float) {
    unschedule(ENG_SCHEDULE(CBattlePlayerBox::runMyNextAnimate));
    if (player) player->stopActionByTag(kAnimationTag);
    std::string action;
    int repeat = 1;
    switch (m_nextAnimate) {
        case kStand: action = "DaiJi"; break;
        case kDefend: action = "FangShou1"; repeat = 3; break;
        case kDribble: {
            // Reseeded on every pick, so two boxes that draw at the same clock value get the same
            // dribble.
            srand48(static_cast<long>(WallClock::now()));
            static const char* const kDribbles[3] = {"YunQiu", "YQKuaXia", "YQBeiHou"};
            action = kDribbles[lrand48() % 3];
            break;
        }
        case kHoldBall: action = "DaiQiu"; break;
        default: return;  // the body keeps its frame
    }
    // Numbers 5-9 are the away side: "DaiJi" becomes "Blue_DaiJi" for player 7. An unset number,
    // -1, plays the home frames.
    if (m_playerNumber >= 5) action = "Blue_" + action;
    startLoop(action, repeat, kFrameDelay);
}

void CBattlePlayerBox::hadePlayerShadow(float) { unschedule(ENG_SCHEDULE(CBattlePlayerBox::hadePlayerShadow)); }

// Cancels its own timer, so it also works as a scheduled one-shot. A pending follow-up is
// untouched and can still start a new loop.
void CBattlePlayerBox::stopAnimate(float) {
    unschedule(ENG_SCHEDULE(CBattlePlayerBox::stopAnimate));
    if (player) player->stopActionByTag(kAnimationTag);
}

void CBattlePlayerBox::initInfo(const String* name, const String* quality) {
    m_playerGift = quality ? kit::number(quality->getString()) : 0;
    // Grades outside 0-15 show no plate and no name, as the lowest band.
    static const char* const kPlates[5] = {"competition_gray_name.png", "competition_green_name.png",
                                           "competition_blue_name.png", "competition_purple_name.png",
                                           "competition_yellow_name.png"};
    // Three grades share a band: 1-3 give 0, 4-6 give 1, up to 13-15 giving 4. Grade 7 is (7 - 1)
    // / 3 = 2, the blue plate. Grade 0 also lands in band 0, as integer division drops the
    // fraction, so a null quality hides plate and name.
    const int band = m_playerGift >= 0 && m_playerGift <= 15 ? (m_playerGift - 1) / 3 : 0;
    const bool shown = band >= 1;
    if (nameframe) {
        if (SpriteFrame* f = SpriteFrameCache::shared().spriteFrameByName(kPlates[band < 0 ? 0 : band])) {
            nameframe->setTexture(f->getTexture());
            nameframe->setTextureRect(f->getRect());
        }
        nameframe->setVisible(shown);
    }
    m_playerCName = name ? name->getString() : std::string();
    if (playername) {
        playername->setString(m_playerCName);
        playername->setVisible(shown);
        // onEnter puts the name at depth 2 and this puts it at 1, so the call that ran last
        // decides.
        reorderChild(playername, 1);
    }
}

void CBattlePlayerBox::setPlayerNumber(const String* number) {
    m_playerNumber = number ? kit::number(number->getString()) : -1;
}

void CBattlePlayerBox::setPlayerColor(const Color3B& colour) {
    if (player) player->setColor(colour);
}

void CBattlePlayerBox::runBrightRing() {
    if (!shadowBright) return;
    SpriteFrameCache::shared().addSpriteFramesWithFile(kAuraSheet);
    std::vector<std::string> names;
    for (int i = 0; i < 29; ++i) names.push_back("aura" + std::to_string(i) + ".png");
    // onEnter can run more than once; stopping the old loop keeps two from playing on the ring
    // together.
    shadowBright->stopActionByTag(kRingTag);
    Action* a = shadowBright->runAction(RepeatForever::create(Animate::create(Animation::createWithFrameNames(names, kFrameDelay))));
    a->setTag(kRingTag);
    shadowBright->setTag(kRingTag);
}

void CBattlePlayerBox::showBrightShadow() {
    if (shadowBright) shadowBright->setVisible(true);
}

void CBattlePlayerBox::hadeBrightShadow() {
    if (shadowBright) shadowBright->setVisible(false);
}

// Facing is the sign of the horizontal scale, and its size here is a fixed 0.8 whatever
// setPlayerScale gave.
void CBattlePlayerBox::playerTurnRight() {
    if (player) player->setScaleX(0.8f);
}

void CBattlePlayerBox::playerTurnLeft() {
    // A body already at -0.8 counts as facing left and is not touched.
    if (player && isDirectionRight()) player->setScaleX(-0.8f);
}

bool CBattlePlayerBox::isDirectionRight() const { return player && player->getScaleX() > 0.001f; }

// A positive scale also turns the body to the right, so a left-facing player has to be turned
// again afterwards.
void CBattlePlayerBox::setPlayerScale(float scale) {
    if (!player) return;
    player->setScale(scale);
    const Size s = player->getContentSize();
    m_playerSize = Size(s.width * scale, s.height * scale);
}

float CBattlePlayerBox::getPlayerScale() const { return player ? player->getScale() : 1.0f; }

// The size before scaling; a caller that needs the size on screen has to apply the scale itself.
Size CBattlePlayerBox::getPlayerSize() const { return player ? player->getContentSize() : Size(); }
