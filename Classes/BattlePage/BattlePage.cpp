/*
 * Builds and runs the match page around the replay: it binds the layout's nodes, creates the
 * players and the ball, and handles the buttons, clock, score, speed and guide. initInfo stores
 * the match dictionary, which must happen before onEnter, because that sets up the first quarter
 * from it. From then on the tick calls countdown, drawClock and drawScore. The page leaves through
 * OnBackCliked, which passes the results to the delegate, or through a plain close. The speed acts
 * on the shared scheduler, so both exits that can follow a replay put it back to normal.
 */
#include "BattlePage/BattlePage.h"
#include "PageKit.h"
#include "BattlePage/BattleTexts.h"

#include "Actions.h"
#include "Animation.h"
#include "BattlePage/BattlePlayerBox.h"
#include "Director.h"
#include "GuideKit.h"
#include "MainCityLayer/upgradeprestige/CardHead.h"
#include "PlayerState.h"
#include "Scheduler.h"
#include "SoundEngine.h"
#include "UserDefault.h"
#include <cstdlib>
#include "TutorialSteps.h"

using namespace eng;

namespace {

// Indexed by the court number less one; initInfo limits that number to 1 to 4 first.
const char* const kCourts[4] = {"BattlePage/basketball court1no.jpg", "BattlePage/basketball court2no.jpg",
                                "BattlePage/basketball court3no.jpg", "BattlePage/basketball court4no.jpg"};

// Swaps the picture of an existing sprite, keeping its place and depth. An unknown frame name
// leaves the old picture, and a null sprite is ignored.
void showFrame(Sprite* sprite, const std::string& frame) {
    if (!sprite) return;
    if (SpriteFrame* f = SpriteFrameCache::shared().spriteFrameByName(frame)) {
        sprite->setTexture(f->getTexture());
        sprite->setTextureRect(f->getRect());
    }
}

}  // namespace

CBattlePage* CBattlePage::create() { return createNode<CBattlePage>(); }

CBattlePage* CBattlePage::ShowBattlePage() { return showScreen<CBattlePage, CBattlePageLayerLoader>("battlepage", kLayout); }

// Ties the layout's names to the fields and the button names to their handlers, which has to be in
// place before the layout is read. A name that the layout lacks leaves its field unset, hence the
// null checks throughout the page.
CBattlePage::CBattlePage()
    : ScreenLayer(ScreenKind::Dialog), m_ui(this), m_reply(this, &m_ui, ReplyHandler::Form::OwnFlag) {
    SpriteFrameCache::shared().addSpriteFramesWithFile("zb.plist");
    SpriteFrameCache::shared().addSpriteFramesWithFile("BattlePage/prompt.plist");
    m_rewardInfo = Dictionary::create();
    // The page keeps its own reference to both dictionaries for as long as it lives; the
    // destructor gives them back.
    m_rewardInfo->retain();
    m_statInfo = Dictionary::create();
    m_statInfo->retain();
    addMember("homeTeamName", homeTeamName);
    addMember("awayTeamName", awayTeamName);
    addMember("homeTeamLogo", homeTeamLogo);
    addMember("awayTeamLogo", awayTeamLogo);
    addMember("section", section);
    addMember("homeScore0", homeScore0);
    addMember("homeScore1", homeScore1);
    addMember("homeScore2", homeScore2);
    addMember("awayScore0", awayScore0);
    addMember("awayScore1", awayScore1);
    addMember("awayScore2", awayScore2);
    addMember("homeAttack", homeAttack);
    addMember("homeDefine", homeDefine);
    addMember("awayAttack", awayAttack);
    addMember("awayDefine", awayDefine);
    static const char* const kHeads[10] = {"head1", "head2", "head3", "head4", "head5",
                                           "head6", "head7", "head8", "head9", "head10"};
    // Layout names count from 1 and the arrays from 0: "head1" goes to headPlace[0] and "head10"
    // to headPlace[9].
    for (int i = 0; i < 10; ++i) addMember(kHeads[i], headPlace[i]);
    addMember("kuangleft", kuangleft);
    addMember("kuangright", kuangright);
    addMember("minute1", minute1);
    addMember("minute2", minute2);
    addMember("second1", second1);
    addMember("second2", second2);
    addMember("BK", BK);
    addMember("background", background);
    addMember("arrow", arrow);
    addMember("skipBattlePage", skipBattlePage);
    addMember("nextSection", nextSection);
    addMember("speedButton", speedButton);
    addMember("speedText", speedText);
    addMember("adPosition1", adPosition[0]);
    addMember("adPosition2", adPosition[1]);
    addMember("adPosition3", adPosition[2]);
    addMember("cheerPeople", cheerPeople);
    addMember("buttomBK", buttomBK);
    addMember("timer", timer);
    addMember("Sectiontimer", Sectiontimer);
    addMember("playergift", playergift);
    addMember("textAnimate", textAnimate);
    addMember("blueAnimate", blueAnimate);
    static const char* const kPhotos[8] = {"takephoto1", "takephoto2", "takephoto3", "takephoto4",
                                           "takephoto5", "takephoto6", "takephoto7", "takephoto8"};
    for (int i = 0; i < 8; ++i) addMember(kPhotos[i], takephoto[i]);
    addMember("homeZhandouli", homeZhandouli);
    addMember("awayZhandouli", awayZhandouli);
    addMember("homeZhandouliSum", homeZhandouliSum);
    addMember("awayZhandouliSum", awayZhandouliSum);
    addMenuSelector("back", ENG_MENU(CBattlePage::OnBackCliked));
    addMenuSelector("nextSection", ENG_MENU(CBattlePage::OnNextSectionCliked));
    addMenuSelector("speedButton", ENG_MENU(CBattlePage::OnSpeedButtonCliked));
    setupReplies();
}

// Releases the four objects that the page retained itself. The players and portraits were merely
// added as children, so they are not released here.
CBattlePage::~CBattlePage() {
    global_bIsBattling = false;
    if (m_rewardInfo) m_rewardInfo->release();
    if (m_statInfo) m_statInfo->release();
    if (m_matchInfo) m_matchInfo->release();
    if (m_ball) m_ball->release();
}

// Finishes the page once the layout's nodes are bound: adds the advertising strip, sets the depth
// of the lower panels and creates the ten players.
void CBattlePage::onLayoutLoaded() {
    OwnedLayout ad = readOwnedLayout("basketBall_AD.ccbi", this);
    if (ad.root) {
        if (adPosition[1]) ad.root->setPosition(adPosition[1]->getPosition());
        addChild(ad.root);
        ad.play("play");
    }
    if (homeDefine) homeDefine->setVisible(false);
    if (awayDefine) awayDefine->setVisible(false);
    if (buttomBK) reorderChild(buttomBK, 1);
    if (blueAnimate) reorderChild(blueAnimate, 2);
    // A guided match hides the next-quarter button and its timer, and countdown does not enable
    // that button either.
    if (tutorial::guidedMatch()) {
        if (nextSection) nextSection->setVisible(false);
        if (Sectiontimer) Sectiontimer->setVisible(false);
    }
    for (int i = 0; i < 10; ++i) {
        CBattlePlayerBox* p = CBattlePlayerBox::ShowPlayerPage();
        m_players[i] = p;
        if (!p) continue;
        // The index is the player's number in the replay: 0 to 4 home, 5 to 9 away. The away five
        // use the "Blue_" animations and start facing left, towards the home side.
        String number(std::to_string(i));
        p->setPlayerNumber(&number);
        addChild(p);
        if (i < 5) {
            p->runMyAnimate("DaiJi", true, 0, 0);
        } else {
            p->runMyAnimate("Blue_DaiJi", true, 0, 0);
            p->playerTurnLeft();
        }
    }
}

// The match data sits under "p" in the dictionary. Before initInfo, or when "p" is not a
// dictionary, the result is null.
eng::Dictionary* CBattlePage::payload() const {
    return m_matchInfo ? dynamic_cast<Dictionary*>(m_matchInfo->objectForKey("p")) : nullptr;
}

std::string CBattlePage::payloadText(const std::string& key) const {
    return kit::leaf(payload(), key.c_str());
}

// Takes over the match dictionary and fills in what stays the same for the whole match: court,
// team names and logos. The names and logo frames also go into the statistics handed to the reward
// page.
void CBattlePage::initInfo(Dictionary* matchInfo, const std::string& opponentKey) {
    // The new dictionary is retained before the old one is released, so passing the one already
    // held does not destroy it.
    if (matchInfo) matchInfo->retain();
    if (m_matchInfo) m_matchInfo->release();
    m_matchInfo = matchInfo;
    m_opponentKey = opponentKey;
    // A court outside 1-4 shows the first.
    auto* scene = m_matchInfo ? dynamic_cast<String*>(m_matchInfo->objectForKey("scene")) : nullptr;
    // A missing scene counts as 1. Scene "3" picks kCourts[2], while "7" falls back to the first
    // court.
    int court = scene ? pbp::readNumber(scene->getString()) : 1;
    if (court < 1 || court > 4) court = 1;
    if (background) {
        if (SpriteFrame* f = SpriteFrame::create(kCourts[court - 1], Rect(0, 0, 960, 640))) {
            background->setTexture(f->getTexture());
            background->setTextureRect(f->getRect());
        }
    }
    const std::string un = payloadText("un"), qun = payloadText("qun"), ut = payloadText("ut"), qut = payloadText("qut");
    m_statInfo->setObject(String::create(un), "un");
    if (homeTeamName) homeTeamName->setString(un);
    m_statInfo->setObject(String::create(qun), "qun");
    if (awayTeamName) awayTeamName->setString(qun);
    m_statInfo->setObject(String::create(ut), "ut");
    m_statInfo->setObject(String::create(qut), "qut");
    for (auto [frame, place] : {std::pair<std::string, Node*>{ut, homeTeamLogo}, {qut, awayTeamLogo}}) {
        Sprite* logo = SpriteFrameCache::shared().hasFrame(frame) ? Sprite::createWithSpriteFrameName(frame) : nullptr;
        if (!logo) continue;  // a logo the sheets lack shows nothing
        if (place) logo->setPosition(place->getPosition());
        logo->setScale(0.8f);
        addChild(logo);
    }
    // Called last, when the match dictionary and the opponent's key are both stored.
    tcpBattlePage();
}

// Sets the page to its starting state, creates the ball and the tagged effect sprites, then
// prepares the first quarter. The ball and the tagged sprites are made only if they do not exist
// yet, so entering again adds no second set.
void CBattlePage::onEnter() {
    for (Sprite* s : takephoto)
        if (s) s->setVisible(false);
    if (arrow) arrow->setVisible(false);
    if (skipBattlePage) skipBattlePage->setEnabled(false);
    if (nextSection) nextSection->setEnabled(false);
    m_bFirstCountdownDone = false;
    if (BK) reorderChild(BK, 14);
    if (blueAnimate) m_blueAnimatePos = blueAnimate->getPosition();
    // The ball.
    std::vector<SpriteFrame*> frames = CBattlePlayerBox::actionFrames("Qiu");
    if (!m_ball) {
        m_ball = SpriteFrameCache::shared().hasFrame("basketball0.png") ? Sprite::createWithSpriteFrameName("basketball0.png")
                                                                         : Sprite::create();
        // This reference belongs to the page and is released in the destructor.
        m_ball->retain();
        if (!frames.empty())
            m_ball->runAction(RepeatForever::create(Animate::create(Animation::createWithSpriteFrames(frames, 1.0f / 24.0f))));
        // Parked far to the left of the screen until an action brings it into play.
        m_ball->setPosition(Point(-1000, 200));
        addChild(m_ball, 10);
        // The ball shares the players' scale, read from player 0, so that it fits their drawings.
        if (m_players[0]) m_ballScale = m_players[0]->getPlayerScale();
        m_ball->setScale(m_ballScale);
    }
    const Size win = Director::shared()->getWinSize();
    auto addTagged = [&](const char* frame, int tag, int z, Point at, Point anchor) {
        if (getChildByTag(tag)) return;
        // A missing frame still gives an empty sprite, so code that looks the tag up later finds a
        // node.
        Sprite* s = SpriteFrameCache::shared().hasFrame(frame) ? Sprite::createWithSpriteFrameName(frame) : Sprite::create();
        s->setAnchorPoint(anchor);
        // Tag 9 waits just past the right edge: with a window 960 wide and a sprite 100 wide it
        // stands at 1060. That is why it can be visible from the start while the others are
        // hidden.
        if (tag == 9) at.x = win.width + s->getContentSize().width;
        s->setPosition(at);
        s->setVisible(tag == 9);
        addChild(s, z, tag);
    };
    addTagged("2ST0.png", 7, 13, Point(868, 255), Point(0.5f, 0.5f));
    addTagged("section1.png", 8, 13, Point(1065.6f, 255), Point(1, 0.5f));
    addTagged("q0.png", 9, 13, Point(0, 320), Point(0.5f, 0.5f));
    // The effect sprites of the action animations.
    addTagged("iceEffect0.png", 10, 0, Point(0, 0), Point(0.5f, 0));
    if (Node* effect = getChildByTag(10)) effect->setScale(0.8f);
    addTagged("iceBall0.png", 11, 18, Point(0, 0), Point(0.5f, 0.5f));
    // Both calls read the payload, the first for this quarter's line-ups and the second for the
    // players of the whole match.
    setInfo();
    savePlayerInfo();
    SoundEngine::shared().stopBackgroundMusic();
    ScreenLayer::onEnter();
}

// The flag goes up before the handler sees the lines, so whatever the reply sets off finds it
// raised.
void CBattlePage::callSocketFinished(Array* lines) {
    m_bReplyWaiting = true;
    m_reply.callSocketFinished(lines);
}

// With closesPage the page becomes the box's delegate, and afterFinishMessageBox then takes it off
// the screen. Other boxes leave the page as it is.
void CBattlePage::showBox(const std::string& text, bool closesPage, bool defaultDepth) {
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    if (!box) return;
    box->initWithMessageStringAndKindOfFlag(1, text);
    if (closesPage) {
        box->m_pDelegate = this;
        box->changeDelegateFlag(1);
    }
    if (defaultDepth) addChild(box);
    else addChild(box, kBoxZ);
}

void CBattlePage::Ui::showMessage(const std::string& text) { m_page->showBox(text, true); }

// m_bOkHandsResult decides the way out: through OnBackCliked, which hands the results on, or
// straight to close.
void CBattlePage::afterFinishMessageBox() {
    // The scheduler is shared by the whole game, so a speed of 2 or 4 would carry over to the next
    // screen.
    Scheduler::shared().setTimeScale(1.0f);
    if (m_bOkHandsResult) OnBackCliked(nullptr);
    else close();
}

void CBattlePage::afterBeginnerGuideSystemFinish() {
    if (!tutorial::firstMatch() || !arrow) return;
    arrow->setVisible(true);
    reorderChild(arrow, 9);
    arrow->runAction(RepeatForever::create(Blink::create(0.5f, 1)));
}

// Passed to the guide as a callback, to unlock the skip button that countdown kept locked in the
// first match.
void CBattlePage::OnBackClikedEnable() {
    if (skipBattlePage) skipBattlePage->setEnabled(true);
}

void CBattlePage::touchGuideAction() {
    OwnedLayout guide = readOwnedLayout("guideArrow.ccbi", this);
    if (!guide.root) return;
    guide.root->setVisible(true);
    if (tutorial::guidedMatch() && arrow)
        guide.root->setPosition(arrow->getPosition() + Point(-5, -55));
    addChild(guide.root, 18);
    guide.play("play");
}

// Guide step 1 at the end of the first countdown: the skip button waits for the player to
// read the panel and touch the screen.
void CBattlePage::showGuidePanel() { m_guide.showPanel(this, battle::texts::kSkipGuide, 18); }

// In the first match touches drive the guide, which gets two callbacks: one shows the hand and the
// other unlocks the skip button. Returning true claims the touch.
bool CBattlePage::onTouchBegan(Touch*, Event*) {
    if (tutorial::firstMatch())
        m_guide.touched(this, nullptr, [this] { touchGuideAction(); }, [this] { OnBackClikedEnable(); });
    return true;
}

// The regular way out, used by the back button, by the end of the fourth quarter and by a message
// box that hands on the result.
void CBattlePage::OnBackCliked(Ref*) {
    Scheduler::shared().setTimeScale(1.0f);
    playClickSound();
    SoundEngine::shared().stopBackgroundMusic();
    // The reward and statistics handed on are the match command's (the whole match).
    if (m_delegate) m_delegate->callRewardPage(m_rewardInfo, m_statInfo, m_homePlayers, m_awayPlayers);
    close();
}

void CBattlePage::close() { removeScreen(); }

// The previous icon is removed by its tag first, so that icons do not pile up at each change.
void CBattlePage::showSpeedIcon(int speed) {
    const char* icon = speed == 2 ? "BattlePage/speedX2.png" : speed == 4 ? "BattlePage/speedX4.png" : "BattlePage/speedNormal.png";
    if (speedText) speedText->setVisible(false);
    removeChildByTag(kSpeedIconTag);
    Sprite* s = Sprite::create(icon);
    if (!s) return;
    if (speedText) s->setPosition(speedText->getPosition());
    addChild(s, 0, kSpeedIconTag);
}

// Steps through 1, 2, 4 and back to 1, and stores the choice for later matches. The match tick
// runs on the scaled scheduler, so at speed 2 its 0.1 seconds pass in about 0.05.
void CBattlePage::OnSpeedButtonCliked(Ref*) {
    m_speed = m_speed == 1 ? 2 : m_speed == 2 ? 4 : 1;
    showSpeedIcon(m_speed);
    UserDefault::shared().setIntegerForKey(kSpeedSetting, m_speed);
    Scheduler::shared().setTimeScale(static_cast<float>(m_speed));
}

// setPlayerAction calls this at the start of each quarter. Without the saved-account setting, the
// speed and the icon stay as they are.
void CBattlePage::applyStoredSpeed() {
    if (!UserDefault::shared().getBoolForKey(kAccountSavedSetting)) return;
    int stored = UserDefault::shared().getIntegerForKey(kSpeedSetting);
    // Only the three speeds the button offers; anything else stored counts as normal.
    m_speed = stored == 2 || stored == 4 ? stored : 1;
    Scheduler::shared().setTimeScale(static_cast<float>(m_speed));
    showSpeedIcon(m_speed);
}

// The countdown captions and the buttons it enables, before the clock advances.
void CBattlePage::countdown() {
    const float e = m_elapsed;
    const bool guide = tutorial::guidedMatch();
    // The first quarter has a flag of its own, cleared in onEnter; the later ones share the flag
    // that OnNextSectionCliked clears. The reference lets the code below serve both.
    bool& done = m_quarter == 1 ? m_bFirstCountdownDone : m_bCountdownDone;
    if (e > 6 && !done) {
        if (m_quarter == 1 && timer) timer->setVisible(false);
        if (Sectiontimer) Sectiontimer->setVisible(false);
        done = true;
        // Skipping the match is opened once, in the first quarter, and stays open; the
        // next-quarter button is opened anew in each quarter.
        if (m_quarter == 1 && skipBattlePage) skipBattlePage->setEnabled(true);
        if (!guide && nextSection) nextSection->setEnabled(true);
        if (m_quarter == 1 && tutorial::firstMatch()) {
            // The first guided match locks the skip button again at once, and it stays locked
            // until the guide's touches lead to OnBackClikedEnable.
            if (skipBattlePage) skipBattlePage->setEnabled(false);
            showGuidePanel();
        } else if (m_quarter == 1 && tutorial::secondMatch()) {
            touchGuideAction();
        }
        return;
    }
    if (done) return;
    for (int s = 1; s <= 5; ++s) {
        // With 2.5 seconds gone, s = 2 fits and the caption reads "4 s". At an exact whole second
        // no s fits, and the previous caption stays.
        if (e > s && e < s + 1) {
            const std::string text = std::to_string(6 - s) + " s";
            if (m_quarter == 1 && timer) timer->setString(text);
            if (Sectiontimer) Sectiontimer->setString(text);
        }
    }
}

// Shows the time left, rounded down and held at zero: a quarter of 720 seconds after 55.5 leaves
// 664, drawn as 1, 1, 0, 4.
void CBattlePage::drawClock() {
    int secs = static_cast<int>(m_quarterLength - m_elapsed);
    if (secs < 0) secs = 0;
    const int minutes = secs / 60, seconds = secs % 60;
    auto digit = [](Sprite* s, int d) { showFrame(s, "competition_" + std::to_string(d) + "_small.png"); };
    digit(minute1, minutes / 10 % 10);
    digit(minute2, minutes % 10);
    digit(second1, seconds / 10);
    digit(second2, seconds % 10);
}

// Redraws only when the score differs from the one last shown. A score of 107 draws 1, 0 and 7,
// while below 100 or 10 the higher digits keep the picture they have.
void CBattlePage::drawScore(int score, int* shown, Sprite* hundreds, Sprite* tens, Sprite* units) {
    if (score == *shown) return;
    *shown = score;
    if (score < 0) score = 0;
    auto frame = [](int d) { return "competition_" + std::to_string(d) + ".png"; };
    if (score >= 100) showFrame(hundreds, frame(score / 100 % 10));
    if (score >= 10) showFrame(tens, frame(score / 10 % 10));
    showFrame(units, frame(score % 10));
}

void CBattlePage::runTakePhotoEffect(float) {
    unschedule(ENG_SCHEDULE(CBattlePage::runTakePhotoEffect));
    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i) names.push_back("takephoto" + std::to_string(i) + ".png");
    // Scales the random number to 0 up to 7 and cuts off the fraction: 1073741824 gives 3.5, so 3.
    // The largest value, 2147483647, rounds up as a float and gives exactly 7, which the clamp
    // below brings back to 6.
    const int k = static_cast<int>(static_cast<float>(lrand48()) * (1.0f / 2147483648.0f) * 7.0f);
    Sprite* s = takephoto[static_cast<std::size_t>(k < 0 ? 0 : k > 6 ? 6 : k)];
    if (s) {
        s->setVisible(true);
        s->runAction(Animate::create(Animation::createWithFrameNames(names, 1.0f / 24.0f)));
    }
    if (global_isMusicFlag) SoundEngine::shared().playEffect("takephoto1.ogg");
}

// Announces the quarter with a 14-frame text animation and a banner sliding in beside it. The
// frame names start with the quarter, such as "2ST0.png", so m_quarter must be up to date when the
// one-second delay runs out.
void CBattlePage::runSectionAnimate(float) {
    unschedule(ENG_SCHEDULE(CBattlePage::runSectionAnimate));
    std::vector<std::string> names;
    for (int i = 0; i < 14; ++i) names.push_back(std::to_string(m_quarter) + "ST" + std::to_string(i) + ".png");
    if (Node* n = getChildByTag(7)) {
        n->setVisible(true);
        n->runAction(Animate::create(Animation::createWithFrameNames(names, 1.0f / 24.0f)));
    }
    if (auto* banner = dynamic_cast<Sprite*>(getChildByTag(8))) {
        showFrame(banner, "section" + std::to_string(m_quarter) + ".png");
        banner->setVisible(true);
        // The last quarter left the banner at the end of its slide, so it goes back to its
        // starting point.
        banner->setPosition(Point(1065.6f, 255));
        // The slide takes 14/24 of a second, as long as the 14 frames of the text; after another
        // half second both are hidden.
        banner->runAction(Sequence::create({MoveTo::create(14.0f / 24.0f, Point(960, 255)), DelayTime::create(0.5f),
                                            CallFunc::create(this, ENG_CALLFUNC(CBattlePage::hadeSectionAnimate))}));
    }
}

// The nodes are hidden but kept, because the next quarter finds them again by their tags.
void CBattlePage::hadeSectionAnimate() {
    if (Node* n = getChildByTag(7)) n->setVisible(false);
    if (Node* n = getChildByTag(8)) n->setVisible(false);
}

// Works both as a scheduled step and as a direct call, which OnNextSectionCliked makes. Clearing
// the flag lets standing players watch the ball holder again in place of the ball.
void CBattlePage::HideBall(float) {
    unschedule(ENG_SCHEDULE(CBattlePage::HideBall));
    if (m_ball) m_ball->setVisible(false);
    m_bBallFlying = false;
}
