/*
 * Runs the main city screen: it fills the header and the starting five from the global player
 * state, opens other pages from a button table, and leads a new player through the guide steps.
 * The constructor registers the layout's names and handlers, onLayoutLoaded builds whatever needs
 * the bound nodes, and a one-second timer begins five seconds after that. Opening a page switches
 * the timer's requests off, and a restart notice from elsewhere switches them on again. Replies
 * pass through m_reply to the apply methods, which refresh the badges, labels, chat list and
 * announcements.
 */
#include "MainCityLayer/MainCityLayer.h"
#include "MainCityLayer/MainCityFlow.h"
#include "CardPictures.h"
#include "FightingSystem/FightingFlow.h"
#include "MainCityLayer/card/CardRecords.h"
#include "MainCityLayer/MainCityTexts.h"
#include "MainCityLayer/PlayerUpgrade/DevelopmentPages.h"
#include "ChatSystem/ChatFlow.h"
#include "tianti/LadderFlow.h"
#include "Equipment/EquipmentFlow.h"
#include "LuckyDrawSystem/LuckyDrawFlow.h"
#include "ActionsInstant.h"
#include "ActionsInterval.h"
#include "DBLookup.h"
#include "Director.h"
#include "LoginSystem/AccountProtocol.h"
#include "LoginSystem/login360/LoginSystem360.h"
#include "MyPurchase.h"
#include "NotificationCenter.h"
#include "PageKit.h"
#include "PlayerState.h"
#include "ProfileRefresh.h"
#include "PlayerSystem/PlayerSystemFlow.h"
#include "RequestEnvelope.h"
#include "SceneFit.h"
#include "SoundEngine.h"
#include "Pages.h"
#include "TextUtils.h"
#include <cstdlib>
#include "Clock.h"
#include "TutorialSteps.h"

using namespace eng;
namespace texts = maincity::texts;

namespace {

const char* const kSheets[] = {"public.plist",        "team.plist",          "tx.plist",
                               "head portrait.plist", "head portrait1.plist", "head portrait2.plist",
                               "head portrait3.plist", "head portrait4.plist", "head portrait5.plist",
                               "head portrait6.plist", "head portrait7.plist", "head portrait8.plist"};
constexpr const char* kBadgeFile = "newSign.ccbi";
constexpr const char* kOneYuanIconFile = "oneYuanIcon.ccbi";
constexpr const char* kLoginGiftIconFile = "loginGiftIcon.ccbi";
// Every layout the city reads when it opens (the guide's only on a guide step).
const char* const kLayouts[] = {MainCityLayer::kLayoutFile, kBadgeFile, kOneYuanIconFile, kLoginGiftIconFile,
                                CHelpBox::kLayoutFile};
// Starters in a full lineup. The start-up read prepares the lineup query for this many keys.
constexpr size_t kLineupSize = 5;

// Shared by the start-up read and the level bar, so the statement prepared ahead has the same form
// as the one the bar asks for later. Only the level differs.
DBQuery levelQuery(long long level) {
    return DBQuery("zq_level").column("need_experience").where("level", level);
}

DBQuery lineupQuery(const std::vector<std::string>& keys) {
    return DBQuery("zq_basketballer")
        .columns({"key", "p_cname", "p_images", "p_suggestlocation", "p_quality_No."})
        .whereIn("key", keys);
}

// The start-up items: the sheets, the layouts, the image list, the sound list, the statements.
constexpr size_t kSheetCount = sizeof kSheets / sizeof kSheets[0];
constexpr size_t kLayoutCount = sizeof kLayouts / sizeof kLayouts[0];
// The 3 covers the image list, the sound list and the database statements. With 12 sheets and 5
// layouts that makes 20 items, numbered 0 to 19.
constexpr size_t kStartUpItems = kSheetCount + kLayoutCount + 3;

// A frame list from first to last, with the last frame shown once more at the end.
Animation* frameAnimation(const char* pattern, int first, int last, float delay) {
    // For first 0 and last 2 the list is 0, 1, 2, 2, so the last frame stays for two delays before
    // a loop starts over. The pattern must take exactly one int.
    std::vector<std::string> names;
    char buf[64];
    for (int i = first; i <= last; ++i) {
        std::snprintf(buf, sizeof buf, pattern, i);
        names.push_back(buf);
    }
    // Needs at least one name in the list, so first must not be greater than last.
    names.push_back(names.back());
    return Animation::createWithFrameNames(names, delay);
}

}  // namespace

size_t maincity::startUpItems() { return kStartUpItems; }

// Subtracts the size of each group it passes, so the index is always local to the group being
// tested. Item 13 is beyond the 12 sheets, becomes 1 and preloads the second layout. An index past
// the end matches no branch and does nothing.
void maincity::readStartUpItem(size_t i) {
    if (i < kSheetCount) {
        SpriteFrameCache::shared().addSpriteFramesWithFile(kSheets[i]);
        return;
    }
    i -= kSheetCount;
    if (i < kLayoutCount) {
        LayoutReader::preloadFile(kLayouts[i]);
        return;
    }
    i -= kLayoutCount;
    if (i == 0) {
        TextureCache::shared().imageExists(std::string());  // the first ask reads the list
    } else if (i == 1) {
        SoundEngine::shared().soundExists(std::string());
    } else if (i == 2) {
        DBLookup::prepare(global_pDB, levelQuery(1));
        DBLookup::prepare(global_pDB, lineupQuery(std::vector<std::string>(kLineupSize)));
    }
}

namespace {
// Seeded with the engine's wall clock at each draw.
long drawSeededWithTheTime() {
    // Reseeding restarts the sequence, so two draws whose clock readings cast to the same long
    // return the same number. lrand48 gives no negative values, which suits the timer's use of the
    // result as an index.
    srand48(static_cast<long>(WallClock::now()));
    return lrand48();
}
}  // namespace

// The function-local static is set up on first use and shared by all cities, so a replaced draw
// also holds for a city made later.
std::function<long()>& MainCityLayer::announcementDraw() {
    static std::function<long()> draw = drawSeededWithTheTime;
    return draw;
}

// A null function brings the clock-seeded draw back, so the timer can call the draw without
// testing it. A replacement should return zero or more, because the timer takes it modulo the
// number of announcements.
void MainCityLayer::setAnnouncementDraw(std::function<long()> draw) {
    announcementDraw() = draw ? std::move(draw) : drawSeededWithTheTime;
}

MainCityLayer* MainCityLayer::create() { return createNode<MainCityLayer>(); }

// If the layer cannot be made, the caller still receives a scene, an empty one, and not null.
Scene* MainCityLayer::ShowMainCityLayer() {
    MainCityLayer* layer = showScreen<MainCityLayer, MainCityLayerLoader>("MainCityLayer", kLayoutFile);
    if (!layer) return Scene::create();
    return sceneWithFittedScreen(layer);
}

MainCityLayer::MainCityLayer()
    : ScreenLayer(ScreenKind::Page), m_ui(this, 0), m_reply(this, &m_ui, ReplyHandler::Form::Immediate) {
    // The main city is not a page over anything: the back key is its own and it tells the
    // timer nothing through the base (it posts its own notice when it leaves).
    setHandlesBackKey(false);
    setPostsTimerRestart(false);
    // The shared chat list lives from here on (the chat screen reads it).
    if (!m_chatSystemArray) {
        // The list is shared with the chat page and is not released in the destructor. A second
        // city therefore finds it already set and goes on with the messages collected so far.
        m_chatSystemArray = Array::create();
        m_chatSystemArray->retain();
    }
    setUpReplies();
    m_plistsToLoad = initPlistPath();
    schedule(ENG_SCHEDULE(MainCityLayer::loadImg), 0.1f);
    // Loaded in the constructor, before the layout is bound, so the frames are in the cache when
    // the layout and the showFrame calls ask for them by name.
    for (const char* sheet : kSheets) SpriteFrameCache::shared().addSpriteFramesWithFile(sheet);
    pages::forgetOpenPages();
    global_bIsBattling = false;

    // The names must match the layout letter for letter, unusual spellings included. A name
    // changed on one side alone leaves its member unbound, which is one reason the code below
    // tests these pointers before using them.
    addMember("teamSprite", m_pTeamSprite);
    addMember("userNameLabel", m_pUserNameLabel);
    addMember("userLevelLabel", m_pUserLevelLabel);
    addMember("greenLevelSprite", m_pGreenLevelSprite);
    addMember("physicalLabel", m_pPhysicalLabel);
    addMember("greenPhysicalSprite", m_pGreenPhysicalSprite);
    addMember("userGoldCoinLabel", m_pGoldLabel);
    addMember("userSilverCoinLabel", m_pSilverLabel);
    addMember("zhandouli", m_pZhandouli);
    addMember("silvercoin", m_pSilverCoin);
    addMember("goldcoin", m_pGoldCoin);
    // The table copies each name.
    auto name = [](const std::string& n) { return n.c_str(); };
    // Layout names count from 1 and the arrays from 0. For k 0, playerSprite1 goes to
    // m_pPlayerSprite[0], and its third star, j 2, is player1StartSprte3.
    for (int k = 0; k < 5; ++k) {
        std::string i = std::to_string(k + 1);
        addMember(name("playerSprite" + i), m_pPlayerSprite[k]);
        addMember(name("playerBKSprite" + i), m_pPlayerBKSprite[k]);
        addMember(name("playerNameLabel" + i), m_pPlayerNameLabel[k]);
        addMember(name("playerPositionLabel" + i), m_pPlayerPositionLabel[k]);
        addMember(name("playerLevelLabel" + i), m_pPlayerLevelLabel[k]);
        addMember(name("playerPositionBKSprte" + i), m_pPlayerPositionBK[k]);
        for (int j = 0; j < 5; ++j)
            addMember(name("player" + i + "StartSprte" + std::to_string(j + 1)), m_pStars[k][j]);
        addMember(name("PlayerMenu" + i), m_pPlayerMenu[k]);
        addMember(name("middleMenu" + i), m_pMiddleMenu[k]);
        addMember(name("AvartTXSprite" + i), m_pAvatarSprite[k]);
    }
    // DownMenu10 ends up in m_pDownMenu[9]. The rearranging in onLayoutLoaded, the help numbers
    // and the guide targets all count on this offset of one.
    for (int k = 0; k < 19; ++k) addMember(name("DownMenu" + std::to_string(k + 1)), m_pDownMenu[k]);
    for (int k = 0; k < 7; ++k) addMember(name("dengSprite" + std::to_string(k + 1)), m_pLights[k]);
    addMember("newMissrionSprite", m_pNewMissionSprite);
    addMember("newPlayerSprite", m_pNewPlayerSprite);
    addMember("newEquipmentSprite", m_pNewEquipmentSprite);
    addMember("newSetLineUpSprite", m_pNewLineUpSprite);
    addMember("newLuckySprite", m_pNewLuckySprite);
    addMember("publicAnnouncementLabel", m_pAnnouncementLabel);
    addMember("chatMenuSprite", m_pChatMenuSprite);
    addMember("MusicMenuOff", m_pMusicMenuOff);
    addMember("beginnerGuideSprite1", m_pGuideSprite1);
    addMember("beginnerGuideSprite2", m_pGuideSprite2);
    addMember("aroundMatchSprite", m_pAroundMatchSprite);
    addMember("saoMatchSprite", m_pSaoMatchSprite);
    addMember("yellowCarSprite", m_pCars[0]);
    addMember("redCarSprite", m_pCars[1]);
    addMember("orangeCarSprite1", m_pCars[2]);
    addMember("orangeCarSprite2", m_pCars[3]);
    addMember("greenCarSprite", m_pCars[4]);
    addMember("leftLangSprite", m_pLeftWave);
    addMember("rightLangSprite", m_pRightWave);

    // These three handlers have code of their own and do not go through press, so they are
    // registered by hand. The handlers in the button table are added by addButtonSelectors.
    addMenuSelector("chatControlMenuAction", ENG_MENU(MainCityLayer::chatControlMenuAction));
    addMenuSelector("MusicKaiguanAction", ENG_MENU(MainCityLayer::MusicKaiguanAction));
    addMenuSelector("TrainingCenterSystemAction", ENG_MENU(MainCityLayer::TrainingCenterSystemAction));
    addButtonSelectors();
}

MainCityLayer::~MainCityLayer() {
    unscheduleAllSelectors();
    // The observer entry refers to this object. Left in place, the next restart notice would be
    // delivered to a city that no longer exists.
    NotificationCenter::shared().removeObserver(this, kTimerRestartNotification);
    // Releases what this class retained itself. The help box, guide panel, arrow and fighting
    // label are held just as children, so releasing them here would be one release too many.
    for (Ref* r : std::initializer_list<Ref*>{m_pMissionSign, m_pPlayerSign, m_pEquipmentSign, m_pLineupSign,
                                              m_pLuckySign, m_pAnnouncementArray, m_pMatchSweepAnimation,
                                              m_pAvatarShineAnimation, m_pGuidePanelReader, m_pGuideBlink})
        if (r) r->release();
}

std::vector<std::string> MainCityLayer::initPlistPath() { return {}; }

// Loads one sheet per tick, which spreads a long list over several frames, and unschedules itself
// when m_nextPlist has reached the end. An empty list ends it on the first tick.
void MainCityLayer::loadImg(float) {
    if (m_nextPlist >= m_plistsToLoad.size()) {
        unschedule(ENG_SCHEDULE(MainCityLayer::loadImg));
        return;
    }
    SpriteFrameCache::shared().addSpriteFramesWithFile(m_plistsToLoad[m_nextPlist++]);
}

// Adds a hidden badge that is already playing, so showing it later takes just setVisible. The
// result carries an extra reference which the destructor releases, so the caller has to store it
// in one of the members listed there. With its marker at (400, 300) the badge sits at (230, 220);
// without a marker it keeps the layout's position. Returns null when the layout cannot be read.
Node* MainCityLayer::addBadge(Node* spot) {
    OwnedLayout sign = readOwnedLayout(kBadgeFile, this);
    if (!sign.root) return nullptr;
    sign.root->setVisible(false);
    if (spot) sign.root->setPosition(Point(spot->getPosition().x - 170, spot->getPosition().y - 80));
    addChild(sign.root, 9);
    sign.play("play");
    sign.root->retain();
    return sign.root;
}

// Lays an animated icon over a button. The button is made transparent instead of hidden, because a
// hidden menu item takes no touches. The position is copied once, so the button must already be in
// its final place.
void MainCityLayer::putIcon(MenuItem* over, const char* file) {
    if (!over) return;
    if (auto* rgba = dynamic_cast<RGBAProtocol*>(over)) rgba->setOpacity(0);
    OwnedLayout icon = readOwnedLayout(file, this);
    if (!icon.root) return;
    icon.root->setVisible(true);
    icon.root->setPosition(over->getPosition());
    addChild(icon.root, 9);
    icon.play("play");
}

// The order of the steps matters: badges exist before they are shown, buttons are rearranged
// before icons are laid over them, and the guide comes last, when its target buttons have settled.
void MainCityLayer::onLayoutLoaded() {
    m_pLineupSign = addBadge(m_pNewLineUpSprite);
    m_pMissionSign = addBadge(m_pNewMissionSprite);
    m_pPlayerSign = addBadge(m_pNewPlayerSprite);
    m_pEquipmentSign = addBadge(m_pNewEquipmentSprite);
    m_pLuckySign = addBadge(m_pNewLuckySprite);

    setKeypadEnabled(true);
    m_bLineupBadgePending = false;
    pages::recordMatchMark(pages::kMarkFromCity);
    m_nRefreshCount = 0;
    zaixianTime = 0;

    // The marker sprites just lend the badges their position. The signs made by addBadge are what
    // the player gets to see.
    for (Sprite* s : {m_pNewMissionSprite, m_pNewPlayerSprite, m_pNewEquipmentSprite, m_pNewLineUpSprite})
        if (s) s->setVisible(false);
    // The mission badge needs a club level above 3, so level 3 shows nothing and level 4 does. The
    // lucky badge below has no such limit.
    if (global_missionNewFlag == 1 && clubLevel() > 3 && m_pMissionSign) m_pMissionSign->setVisible(true);
    if (m_pNewLuckySprite) m_pNewLuckySprite->setVisible(false);
    if (choukaflag && m_pLuckySign) m_pLuckySign->setVisible(true);

    MenuItem** d = m_pDownMenu;  // d[n - 1] is DownMenu<n>
    if (d[15]) d[15]->setVisible(qtcjFlag == 1);
    if (d[16]) d[16]->setVisible(qtczFlag == 1);
    if (d[9]) d[9]->setVisible(isSevenDaysGift == 1);
    if (d[10]) d[10]->setVisible(false);
    if (d[11]) d[11]->setVisible(false);
    if (d[9] && d[10] && d[11] && d[12] && d[15] && d[16]) {
        // All four places are read before any button moves. Reading them in between would pick up
        // a place that had already been changed.
        Point p10 = d[9]->getPosition(), p11 = d[10]->getPosition(), p12 = d[11]->getPosition(),
              p13 = d[12]->getPosition();
        d[16]->setPosition(p10);
        d[15]->setPosition(p13);
        d[9]->setPosition(p11);
        d[12]->setPosition(p12);
        // Without the seven-day gift DownMenu10 is hidden, so DownMenu16 takes the place p11 that
        // was meant for it and DownMenu17 takes p13. DownMenu13 stays at p12 in both cases.
        if (isSevenDaysGift == 0) {
            d[16]->setPosition(p13);
            d[15]->setPosition(p11);
        }
    }

    // Music and clicks are on in the game from here (the login screens leave it off).
    global_isMusicFlag = true;
    if (m_pGuideSprite1) m_pGuideSprite1->setVisible(false);
    if (m_pGuideSprite2) m_pGuideSprite2->setVisible(false);
    m_pGuideBlink = Blink::create(0.5f, 1);
    // The blink is created once and used by later guide steps, so it needs a reference that
    // outlasts this call.
    m_pGuideBlink->retain();
    if (m_pMusicMenuOff) m_pMusicMenuOff->setVisible(false);

    // The timer and applyAnnouncements use this array without a null test, so it has to exist
    // before either of them can run.
    m_pAnnouncementArray = Array::create();
    m_pAnnouncementArray->retain();

    if (m_pUserNameLabel) m_pUserNameLabel->setColor(Color3B(151, 188, 56));
    showFrame(m_pTeamSprite, global_TeamLogo);
    // The number image is cut into cells of 42 by 55, the first of them being '0'. This label is
    // made in code and not bound from the layout, so SomeMainInformationInitOrUpdate can fill it
    // only after this point.
    m_pFightingLabel = LabelAtlas::create(global_UserFighting, "Big_number.png", 42, 55, '0');
    m_pFightingLabel->setPosition(Point(480, 25));
    m_pFightingLabel->setScale(0.5f);
    m_pFightingLabel->setAnchorPoint(Point(0.5f, 0.5f));
    addChild(m_pFightingLabel, 1);

    SomeMainInformationInitOrUpdate();
    PlayerLineInitOrUpdate();
    startAmbientAnimations();

    NotificationCenter::shared().addObserver(this, ENG_NOTIFY(MainCityLayer::ReStartTheTimeUpdate),
                                             kTimerRestartNotification);
    SoundEngine::shared().playBackgroundMusic(kMusic, true);
    lastBeginnerGuideFlag = false;

    // The timer starts in five seconds, but its requests wait until ReStartTheTimeUpdate sets this
    // flag.
    m_bRefreshEnabled = false;
    m_bChatBubbleOff = false;
    scheduleOnce(ENG_SCHEDULE(MainCityLayer::initData), 5.0f);

    // The icons copy their button's position, so this has to follow the rearranging above.
    putIcon(d[12], kOneYuanIconFile);
    putIcon(d[9], kLoginGiftIconFile);

    // Long-press help: middle row 0..4, lower row 5..13 (DownMenu10 on have none), the
    // starting five 14..18.
    for (int k = 0; k < 5; ++k)
        if (m_pMiddleMenu[k]) m_pMiddleMenu[k]->setLongEnterButton(this, k);
    for (int k = 0; k < 9; ++k)
        if (m_pDownMenu[k]) m_pDownMenu[k]->setLongEnterButton(this, 5 + k);
    for (int k = 0; k < 5; ++k)
        if (m_pPlayerMenu[k]) m_pPlayerMenu[k]->setLongEnterButton(this, 14 + k);
    initHelpBox();
    // Comes last because the guide disables buttons and sets its arrow at the position its target
    // has by then.
    beginnerGuideSystemAction();
}

void MainCityLayer::SetALLMenuTouchISFalse() {
    for (MenuItem* m : m_pPlayerMenu)
        if (m) m->setEnabled(false);
    for (MenuItem* m : m_pMiddleMenu)
        if (m) m->setEnabled(false);
    for (MenuItem* m : m_pDownMenu)
        if (m) m->setEnabled(false);
}

// The button that the current step points at and leaves usable. It is null outside steps 1 to 7,
// so callers have to allow for that.
MenuItem* MainCityLayer::guideTarget() const {
    switch (beginnerGuideFlag) {
    case 1: case 6: case 7: return m_pMiddleMenu[0];  // start match
    case 2: return m_pMiddleMenu[4];                  // scout and shop
    case 3: case 4: return m_pDownMenu[0];            // lineup
    case 5: return m_pDownMenu[2];                    // player upgrade
    default: return nullptr;
    }
}

// touchGuidePanel and SetGuideEnable do nothing at other steps, so a step that is given a panel in
// beginnerGuideSystemAction must be listed here too. Otherwise the player could not dismiss it.
bool MainCityLayer::isPanelStep(int step) { return step == 1 || step == 2 || step == 5 || step == 7; }

// Sets the screen up for the current guide step, and may run again at the same step, as it does on
// return from a page. A panel step disables all buttons and shows its text; arrow and target
// button follow after the touch in touchGuidePanel. The other steps go straight to the arrow.
// Outside steps 1 to 7 nothing is changed.
void MainCityLayer::beginnerGuideSystemAction() {
    auto only = [this] {
        SetALLMenuTouchISFalse();
        if (MenuItem* target = guideTarget()) target->setEnabled(true);
        touchGuideAction();
    };
    auto panel = [this](const char* text) {
        SetALLMenuTouchISFalse();
        showGuidePanel(text);
    };
    switch (beginnerGuideFlag) {
    case 1: panel(texts::kGuideWelcome); break;
    case 2: panel(texts::kGuideScout); break;
    case 3:
    case 4: only(); break;
    case 5: panel(texts::kGuideUpgrade); break;
    case 6: only(); break;
    case 7:
        if (lastBeginnerGuideFlag) {
            SetALLMenuTouchISFalse();
            // Using the flag up here makes the closing panel a one-time event. Later calls at step
            // 7 go on to the arrow below.
            lastBeginnerGuideFlag = false;
            showGuidePanel(texts::kGuideFinished);
            break;
        }
        if (m_pGuideSprite1) m_pGuideSprite1->setVisible(false);
        only();
        break;
    default: break;
    }
}

void MainCityLayer::showGuidePanel(const char* text) {
    OwnedLayout panel = readOwnedLayout(kGuidePanelFile, this);
    if (!panel.root) return;
    // The reader runs the panel's "exit" when it is touched.
    panel.reader->retain();
    // The new reader is retained before the old one is released, and the old panel's reader has to
    // stay until now because its "exit" animation runs through it.
    if (m_pGuidePanelReader) m_pGuidePanelReader->release();
    m_pGuidePanelReader = panel.reader;
    // The panel that left stays a child until the next one replaces it.
    if (m_pGuidePanel) m_pGuidePanel->removeFromParentAndCleanup(true);
    m_pGuidePanel = panel.root;
    m_pGuidePanel->setPosition(Point(480, 320));
    addChild(m_pGuidePanel, kGuidePanelZ);
    panel.play("play");
    // The layout must have a label with tag 1 as a direct child of its root, since getChildByTag
    // does not search deeper.
    if (auto* label = dynamic_cast<LabelProtocol*>(m_pGuidePanel->getChildByTag(1))) label->setString(text);
    else logAssert(false, "guide panel: no label with tag 1");
    m_bGuidePanelShown = true;
}

// Called for each touch that reaches the city, so the flag lets a panel react just once. Without
// it, further touches would replay the exit and queue more arrows. The arrow appears 0.4 seconds
// after the touch and the target button works from 0.8 seconds.
void MainCityLayer::touchGuidePanel() {
    if (!m_bGuidePanelShown || !isPanelStep(beginnerGuideFlag)) return;
    m_bGuidePanelShown = false;
    if (m_pGuidePanelReader) m_pGuidePanelReader->getAnimationManager()->runAnimationsForSequenceNamed("exit");
    if (m_pGuideSprite1) m_pGuideSprite1->setVisible(false);
    // The arrow once the panel has gone, its button a moment later.
    runAction(Sequence::create(DelayTime::create(0.4f), CallFunc::create(this, ENG_CALLFUNC(MainCityLayer::touchGuideAction)),
                               DelayTime::create(0.4f), CallFunc::create(this, ENG_CALLFUNC(MainCityLayer::SetGuideEnable))));
}

void MainCityLayer::SetGuideEnable() {
    // The step is read again here because this runs 0.8 seconds after the touch, and the guide may
    // have moved on meanwhile.
    if (!isPanelStep(beginnerGuideFlag)) return;
    if (MenuItem* target = guideTarget()) target->setEnabled(true);
}

void MainCityLayer::touchGuideAction() {
    // Every step replaces the arrow; one left behind at step 1 would pile up, hidden, on
    // every return from an unfinished first match.
    if (m_pGuideArrow) {
        m_pGuideArrow->removeAllChildrenWithCleanup(true);
        m_pGuideArrow->removeFromParentAndCleanup(true);
        // The arrow was held just by its parent, so the pointer is stale once the arrow is
        // removed. It is cleared now because the method may return below without setting a new
        // one.
        m_pGuideArrow = nullptr;
    }
    OwnedLayout arrow = readOwnedLayout(kGuideArrowFile, this);
    if (!arrow.root) return;
    m_pGuideArrow = arrow.root;
    m_pGuideArrow->setVisible(true);
    if (MenuItem* over = guideTarget()) m_pGuideArrow->setPosition(over->getPosition());
    addChild(m_pGuideArrow, kGuideArrowZ);
    arrow.play("play");
}

// Hides the arrow when the pressed button is the current step's target. The test for a null button
// matters: outside the guide the target is null as well, and the two would compare equal.
void MainCityLayer::hideGuideArrowOver(MenuItem* button) {
    if (m_pGuideArrow && button && button == guideTarget()) m_pGuideArrow->setVisible(false);
}

void MainCityLayer::blinkForever(Node* node) {
    if (node && m_pGuideBlink) node->runAction(RepeatForever::create(m_pGuideBlink));
}

// Locks all buttons, then frees the current step's target and marks it, with the arrow at step 1
// and a blinking hand at steps 2 to 5. Step 7 hands all buttons back.
void MainCityLayer::afterBeginnerGuideSystemFinish() {
    SetALLMenuTouchISFalse();
    auto enable = [](MenuItem* m) {
        if (m) m->setEnabled(true);
    };
    auto handAt = [this](Sprite* hand, Point at, bool show) {
        if (!hand) return;
        hand->setPosition(at);
        if (show) hand->setVisible(true);
        blinkForever(hand);
    };
    switch (beginnerGuideFlag) {
    case 1:
        enable(guideTarget());
        if (m_pGuideSprite1) m_pGuideSprite1->setVisible(false);
        touchGuideAction();
        break;
    case 2:
        enable(guideTarget());
        handAt(m_pGuideSprite1, Point(750, 165), false);
        break;
    case 3:
    case 4:
        enable(guideTarget());
        handAt(m_pGuideSprite2, Point(50, 90), true);
        break;
    case 5:
        enable(guideTarget());
        handAt(m_pGuideSprite2, Point(250, 90), true);
        break;
    case 7:
        blinkForever(m_pGuideSprite1);
        SetALLMenuTouchISTrue();
        break;
    default: break;
    }
}

// The box is made once and stays a child of the city. Showing it is a move on screen and hiding it
// a move back to the parking place, so the same box serves the long-press help and the header
// help.
void MainCityLayer::initHelpBox() {
    m_pHelpBox = CHelpBox::ShowHelpBox();
    if (!m_pHelpBox) return;
    m_pHelpBox->setPosition(Point(kHelpParkX, kHelpParkY));
    addChild(m_pHelpBox, kHelpBoxZ, kHelpBoxTag);
}

namespace {
// The rectangle centred on the node's anchor, in the node's own space.
bool touchesCentred(Node* node, const Point& world) {
    if (!node) return false;
    // The converted point is measured from the anchor, so the rectangle fits a node anchored at
    // its middle. A node of 100 by 40 is hit from -50 to 50 across and from -20 to 20 upwards.
    Point local = node->convertToNodeSpaceAR(world);
    const Size& size = node->getContentSize();
    return Rect(-size.width / 2, -size.height / 2, size.width, size.height).containsPoint(local);
}
}  // namespace

// buttonNum is the number handed to setLongEnterButton in onLayoutLoaded, and it indexes
// kButtonHelp directly. Changing the numbering there means reordering the help texts too.
void MainCityLayer::MenuItem_CallBack(int buttonNum) {
    if (!m_pHelpBox || buttonNum < 0 || buttonNum >= texts::kHelpButtons) return;
    const texts::ButtonHelp& help = texts::kButtonHelp[buttonNum];
    const int n = buttonNum;
    // This place holds for numbers not caught below. Button 3 keeps (11, 321), button 6 gets (590,
    // 321), button 14 gets (590, 122) and button 17 gets (11, 122).
    Point at(11, 321);
    if (n == 0 || (n >= 5 && n <= 8)) at = Point(590, 321);
    else if (n == 14 || n == 15) at = Point(590, 122);
    else if (n >= 16) at = Point(11, 122);
    m_pHelpBox->setPosition(at);
    m_pHelpBox->setTitleText(help.title);
    m_pHelpBox->setMidText(help.text);
}

void MainCityLayer::MenuItem_CallBackDeltHelpbox() {
    if (m_pHelpBox) m_pHelpBox->setPosition(Point(kHelpParkX, kHelpParkY));
}

bool MainCityLayer::onTouchBegan(Touch* touch, Event*) {
    Point p = touch->getLocation();
    const std::pair<Node*, const texts::HeaderHelp*> header[] = {
        {m_pZhandouli, &texts::kStaminaHelp}, {m_pSilverCoin, &texts::kSilverHelp}, {m_pGoldCoin, &texts::kGoldHelp}};
    for (const auto& [node, help] : header) {
        if (!touchesCentred(node, p) || !m_pHelpBox) continue;
        m_bHeaderHelpShown = true;
        m_pHelpBox->setPosition(Point(11, 122));
        m_pHelpBox->setTitleText(help->title);
        // The top text hides the middle label, which a long-press help may have left visible. Both
        // texts have to be set to replace that earlier look completely.
        m_pHelpBox->setTopText(help->top);
        m_pHelpBox->setButtomText(help->bottom);
    }
    touchGuidePanel();
    // Claiming the touch is what brings the matching onTouchEnded, and that call parks the help
    // box again.
    return true;
}

void MainCityLayer::onTouchEnded(Touch*, Event*) {
    // The flag is raised by a hit on a header figure, so a box opened by a long press is not
    // parked from here.
    if (!m_bHeaderHelpShown) return;
    m_bHeaderHelpShown = false;
    MenuItem_CallBackDeltHelpbox();
}

// Starts the loops that run for as long as the city is there. The two animations at the end are
// just built and retained, because the timer plays them now and then.
void MainCityLayer::startAmbientAnimations() {
    auto forever = [](Node* n, Animation* a) {
        if (n) n->runAction(RepeatForever::create(Animate::create(a)));
    };
    forever(m_pChatMenuSprite, frameAnimation("SP_%d.png", 0, 2, 1.0f));
    forever(m_pAroundMatchSprite, frameAnimation("kaishihuanrao%d.png", 0, 49, 0.05f));
    for (Sprite* light : m_pLights) forever(light, frameAnimation("deng%d.png", 1, 30, 0.1f));
    forever(m_pLeftWave, frameAnimation("leftwave%d.png", 0, 31, 0.05f));
    forever(m_pRightWave, frameAnimation("rightwave%d.png", 0, 31, 0.05f));
    // Repeated like the rest: once at the left end it stays there until the timer puts it
    // back on the right, and the next round scrolls it in again.
    if (m_pAnnouncementLabel)
        m_pAnnouncementLabel->runAction(RepeatForever::create(
            MoveTo::create(20.0f, Point(-1200, m_pAnnouncementLabel->getContentSize().height / 2))));
    struct Path {
        std::vector<Point> points;
        float pause;
    };
    // Paths and cars are matched by index, so the order here must follow the addMember calls:
    // yellow, red, the two orange ones, green. Each ride lasts 2 seconds plus the pause, so the
    // first four cars start again every 5 seconds and the green one every 7.
    const Path paths[] = {
        {{{590, 0}, {860, 135}, {920, 255}, {980, 285}}, 3},
        {{{789, 370}, {779, 340}, {715, 323}, {200, 327}}, 3},
        {{{40, 52}, {85, 120}, {273, 400}, {303, 460}}, 3},
        {{{60, 22}, {131, 142}, {231, 302}, {275, 402}, {323, 460}}, 3},
        {{{650, 580}, {738, 489}, {910, 300}, {890, 80}, {950, 30}, {970, 30}}, 5},
    };
    for (int i = 0; i < 5; ++i)
        if (m_pCars[i])
            m_pCars[i]->runAction(RepeatForever::create(Sequence::create(
                CardinalSplineTo::create(2.0f, paths[i].points, 0), DelayTime::create(paths[i].pause))));
    // Retained because the timer plays it long after this call has returned. The same goes for the
    // avatar animation below.
    m_pMatchSweepAnimation = frameAnimation("candid%d.png", 0, 14, 0.1f);
    m_pMatchSweepAnimation->retain();
    m_pAvatarShineAnimation = frameAnimation("paiguang%d.png", 0, 19, 0.1f);
    m_pAvatarShineAnimation->retain();
}

// The level is stored as text in the globals, so it is converted at each call and follows a
// profile refresh without being copied into the city.
int MainCityLayer::clubLevel() const { return kit::number(global_UserLevel); }

void MainCityLayer::SomeMainInformationInitOrUpdate() {
    if (m_pFightingLabel) m_pFightingLabel->setString(global_UserFighting);
    if (m_pUserNameLabel) m_pUserNameLabel->setString(global_UserName);
    if (m_pUserLevelLabel) m_pUserLevelLabel->setString(texts::kClubLevelPrefix + global_UserLevel);
    if (m_pPhysicalLabel)
        m_pPhysicalLabel->setString(global_UserCurentPhysicalStrength + "/" + global_UserTotaolPhysicalStrength);
    if (m_pGreenPhysicalSprite) {
        // Held as a double so that the division keeps its fraction: 30 of 120 gives 0.25. A total
        // of 0 is not divided by and fills the bar, and strength above the total, such as 150 of
        // 120, is held at 1.
        double total = kit::number(global_UserTotaolPhysicalStrength);
        double r = total > 0 ? kit::number(global_UserCurentPhysicalStrength) / total : 1;
        m_pGreenPhysicalSprite->setScale(1);
        m_pGreenPhysicalSprite->setScaleX(r > 1 ? 1 : static_cast<float>(r));
    }
    if (m_pGoldLabel) m_pGoldLabel->setString(global_GoldCoins);
    if (m_pSilverLabel) m_pSilverLabel->setString(global_SilverCoins);
    if (m_pGreenLevelSprite) {
        // Level 100 gets a full bar without a look at the table.
        if (global_UserLevel == "100") {
            m_pGreenLevelSprite->setScale(1);
        } else {
            DBLookupState& db = DBLookupState::of<MainCityLayer>();
            const std::string& need =
                db.lookupValue(levelQuery(static_cast<long long>(clubLevel())), "need_experience");
            double n = kit::number(need);
            // No row for the level: the bar stays as it is.
            if (n > 0) {
                // With 250 of 1000 experience the bar is a quarter wide. Just the horizontal scale
                // changes, and it is capped at 1 when the experience is past what the level needs.
                double r = kit::number(global_UserExperience) / n;
                m_pGreenLevelSprite->setScaleX(r >= 1 ? 1 : static_cast<float>(r));
            }
        }
    }
}

// Fills the starting five from three strings: the keys, split at "|", and the levels and grades,
// split at "-", all in the same lineup order. Names and pictures come from the database, levels
// and stars straight from the strings.
void MainCityLayer::PlayerLineInitOrUpdate() {
    std::vector<std::string> keys = split(global_FisrtLine, "|");
    DBLookupState& db = DBLookupState::of<MainCityLayer>();
    Array* rows = db.lookupRows(lineupQuery(keys));
    for (size_t r = 0; r < rows->count() && r < 5; ++r) {
        auto* row = dynamic_cast<Dictionary*>(rows->objectAtIndex(r));
        if (!row) continue;
        std::string key = kit::leaf(row, "key");
        // The query does not fix the order of its rows, so each row looks for its place by key.
        // With keys 7, 3 and 9, the row for 3 fills the second place whenever it arrives. A place
        // whose key has no row keeps the name and picture it had.
        for (int i = 0; i < 5 && i < static_cast<int>(keys.size()); ++i) {
            if (keys[i] != key) continue;
            showFrame(m_pPlayerSprite[i], kit::leaf(row, "p_images") + ".png");
            if (m_pPlayerNameLabel[i]) m_pPlayerNameLabel[i]->setString(kit::leaf(row, "p_cname"));
            if (m_pPlayerPositionLabel[i]) m_pPlayerPositionLabel[i]->setString(kit::leaf(row, "p_suggestlocation"));
            // The small card frame of the player's quality band (none outside 1 to 15).
            showFrame(m_pPlayerBKSprite[i], cardFrameSmall(colourOfQuality(kit::number(kit::leaf(row, "p_quality_No.")))));
            break;
        }
    }
    std::vector<std::string> levels = split(global_FirstLineLevel, "-");
    std::vector<std::string> grades = split(global_FirstLineBackGroundString, "-");
    for (int i = 0; i < 5; ++i) {
        // A list that is too short counts as 0 from there on. With levels "12-9" the third starter
        // shows level 0, and a missing grade lights no star. A grade of 3 lights stars 0, 1 and 2.
        int level = i < static_cast<int>(levels.size()) ? kit::number(levels[i]) : 0;
        int grade = i < static_cast<int>(grades.size()) ? kit::number(grades[i]) : 0;
        for (int j = 0; j < 5; ++j)
            if (m_pStars[i][j]) m_pStars[i][j]->setVisible(j < grade);
        showFrame(m_pPlayerPositionBK[i], positionFrame(grade));
        if (m_pPlayerLevelLabel[i]) m_pPlayerLevelLabel[i]->setString(texts::kStarterLevelPrefix + std::to_string(level));
    }
}

void MainCityLayer::SetALLMenuTouchISTrue() {
    for (MenuItem* m : m_pPlayerMenu)
        if (m) m->setEnabled(true);
    for (MenuItem* m : m_pMiddleMenu)
        if (m) m->setEnabled(true);
    for (MenuItem* m : m_pDownMenu)
        if (m) m->setEnabled(true);
}

// ---- the buttons ----

namespace {

using City = MainCityLayer;
using Configure = void (*)(City&, ScreenLayer*);

template <class Page>
Page* as(ScreenLayer* page) {
    return dynamic_cast<Page*>(page);
}

// The opener's own calls on a page, before it goes on (or, for the card bag, after).
void reloadChat(City&, ScreenLayer* p) { chat::showRecords(p, m_chatSystemArray); }
void ownRoster(City&, ScreenLayer* p) { roster::showOwnClub(p, global_UserKey.getString()); }
void ownStrength(City&, ScreenLayer* p) { strength::showOwnClub(p, global_UserKey.getString()); }
void inventory(City&, ScreenLayer* p) { cardbag::showInventory(p); }
void scoutFromCity(City&, ScreenLayer* p) {
    lottery::setLayerBack(p, 1);
}
void giftCodeTellsCity(City& city, ScreenLayer* p) { giftcode::tellOnClose(p, &city); }

using Badge = City::Badge;
using Guide = City::Guide;

// The main city's buttons: its layout's selector, the page it opens (none: the click alone),
// the click sound, the badge it clears, the guide's hand it hides (enabling every button
// again), the guide target whose arrow it hides, and its calls on the page.
struct CityButton {
    const char* selector;
    void (City::*handler)(eng::Ref*);
    const char* page;
    bool click;
    Badge badge;
    Guide hand;
    Guide arrowOver;
    // Either call may be null. The first gets the page before pages::open is called with it, the
    // second after that call has returned.
    Configure before;
    Configure after;
};

// Takes the selector's text and its handler from one word, so the two cannot drift apart. The gift
// code row is written out because its selector begins with a small p while its method begins with
// a capital one.
#define BM_CITY_ROW(Selector) #Selector, &City::Selector
const CityButton kButtons[] = {
    {BM_CITY_ROW(chatSystemMenuAction), "ChatSystem", false, Badge::None, Guide::None, Guide::None, reloadChat, nullptr},
    {BM_CITY_ROW(LoginGiftAction), "SevenDaysPackageSystem", true, Badge::None, Guide::None, Guide::None, nullptr, nullptr},
    {BM_CITY_ROW(CareerRoadSystemAction), "CreerRoadSystem", true, Badge::None, Guide::MatchHand, Guide::StartMatch,
     nullptr, nullptr},
    {BM_CITY_ROW(SportHallSystemAction), "DarkMarket", true, Badge::None, Guide::None, Guide::None, nullptr, nullptr},
    {BM_CITY_ROW(WealClubSystemAction), "WealClubSystem", true, Badge::Mission, Guide::MatchHand, Guide::None, nullptr,
     nullptr},
    {BM_CITY_ROW(MallSystemAction), "SuperMarketSystem", true, Badge::None, Guide::MatchHand, Guide::Scout, nullptr,
     nullptr},
    {BM_CITY_ROW(LineUpSystemAction), "SetLineupSystem", false, Badge::Lineup, Guide::TeamHand, Guide::Lineup, nullptr,
     nullptr},
    {BM_CITY_ROW(PlayerSystemAction), "PlayerSystem", true, Badge::None, Guide::None, Guide::None, ownRoster, nullptr},
    {BM_CITY_ROW(UnusedPlayerSystemAction), "CCardProp", true, Badge::Player, Guide::TeamHand, Guide::None, nullptr,
     inventory},
    {BM_CITY_ROW(PlayerLevelUpSystemAction), "CPlayerUpgrade", true, Badge::None, Guide::TeamHand, Guide::Upgrade,
     nullptr, nullptr},
    {BM_CITY_ROW(PromotedSystemAction), "CPlayerPromoteStep", true, Badge::None, Guide::TeamHand, Guide::None, nullptr,
     nullptr},
    {BM_CITY_ROW(EquipmentSystemAction), "CEquipmentSystemLayer", true, Badge::Equipment, Guide::None, Guide::None,
     nullptr, nullptr},
    {BM_CITY_ROW(TacticsSystemAction), "TacticalUpgradeSystem", true, Badge::None, Guide::None, Guide::None, nullptr,
     nullptr},
    {BM_CITY_ROW(FriendSystemAction), "LuckyMallSystem", true, Badge::None, Guide::None, Guide::None, scoutFromCity,
     nullptr},
    {BM_CITY_ROW(zhandouliAction), "FightingSystem", true, Badge::None, Guide::None, Guide::None, ownStrength, nullptr},
    {BM_CITY_ROW(TribuneAction), nullptr, true, Badge::None, Guide::None, Guide::None, nullptr, nullptr},
    {BM_CITY_ROW(TribuneAction2), nullptr, true, Badge::None, Guide::None, Guide::None, nullptr, nullptr},
    {BM_CITY_ROW(shouchongAction), "SuperMarketSystem", true, Badge::None, Guide::None, Guide::None, nullptr, nullptr},
    {BM_CITY_ROW(LuckpanAction), "LuckyTurnTable", false, Badge::None, Guide::None, Guide::None, nullptr, nullptr},
    {BM_CITY_ROW(freeBackAction), "RechargePresent", false, Badge::None, Guide::None, Guide::None, nullptr, nullptr},
    {"presentExchangeAction", &City::PresentExchangeAction, "PresentExchange", false, Badge::None, Guide::None,
     Guide::None, giftCodeTellsCity, nullptr},
};
#undef BM_CITY_ROW

// The handler itself is the key of a row, so two rows must not share one: the search stops at the
// first match. An unlisted handler gives null, and press then does nothing.
const CityButton* buttonFor(void (City::*handler)(eng::Ref*)) {
    for (const CityButton& b : kButtons)
        if (b.handler == handler) return &b;
    return nullptr;
}

}  // namespace

void MainCityLayer::addButtonSelectors() {
    // The cast turns a city method into the general handler type. This holds because the selectors
    // are registered on the city itself, so the handlers are called on an object of the right
    // class.
    for (const CityButton& b : kButtons) addMenuSelector(b.selector, static_cast<SEL_MenuHandler>(b.handler));
}

// The layout binds to real methods, so each button keeps one, and its body just hands its own
// address to press. A new button of this kind needs a declaration, a row in kButtons and a line
// here.
#define BM_CITY_BUTTON(Selector) \
    void MainCityLayer::Selector(Ref*) { press(&MainCityLayer::Selector); }
BM_CITY_BUTTON(chatSystemMenuAction)
BM_CITY_BUTTON(LoginGiftAction)
BM_CITY_BUTTON(CareerRoadSystemAction)
BM_CITY_BUTTON(SportHallSystemAction)
BM_CITY_BUTTON(WealClubSystemAction)
BM_CITY_BUTTON(MallSystemAction)
BM_CITY_BUTTON(LineUpSystemAction)
BM_CITY_BUTTON(PlayerSystemAction)
BM_CITY_BUTTON(UnusedPlayerSystemAction)
BM_CITY_BUTTON(PlayerLevelUpSystemAction)
BM_CITY_BUTTON(PromotedSystemAction)
BM_CITY_BUTTON(EquipmentSystemAction)
BM_CITY_BUTTON(TacticsSystemAction)
BM_CITY_BUTTON(FriendSystemAction)
BM_CITY_BUTTON(zhandouliAction)
BM_CITY_BUTTON(TribuneAction)
BM_CITY_BUTTON(TribuneAction2)
BM_CITY_BUTTON(shouchongAction)
BM_CITY_BUTTON(LuckpanAction)
BM_CITY_BUTTON(freeBackAction)
BM_CITY_BUTTON(PresentExchangeAction)
#undef BM_CITY_BUTTON

MenuItem* MainCityLayer::guideButton(Guide g) const {
    // Looks a button up by the table's guide value, whatever the current step is; guideTarget goes
    // by the step. hideGuideArrowOver compares the two. The hand values and None have no button
    // here and give null.
    switch (g) {
    case Guide::StartMatch: return m_pMiddleMenu[0];
    case Guide::Scout: return m_pMiddleMenu[4];
    case Guide::Lineup: return m_pDownMenu[0];
    case Guide::Upgrade: return m_pDownMenu[2];
    default: return nullptr;
    }
}

void MainCityLayer::clearBadge(Badge badge) {
    // The page's "new" flag, its marker and its sign.
    auto clear = [](int& flag, Node* marker, Node* sign) {
        // The global flag goes down along with the sign, because showBadgesOnReturn and
        // applyProfile would otherwise show the badge again from the old value.
        flag = 0;
        kit::setShown(marker, false);
        kit::setShown(sign, false);
    };
    switch (badge) {
    case Badge::None: return;
    case Badge::Mission: return clear(global_missionNewFlag, m_pNewMissionSprite, m_pMissionSign);
    case Badge::Player: return clear(global_playerNewFlag, m_pNewPlayerSprite, m_pPlayerSign);
    case Badge::Equipment: return clear(global_equipmentNewFlag, m_pNewEquipmentSprite, m_pEquipmentSign);
    case Badge::Lineup:
        // This badge is driven by a member and not by a global flag. Were it left pending, the
        // timer would show the sign again on its next tick.
        m_bLineupBadgePending = false;
        kit::hideAndStop(m_pNewLineUpSprite);
        kit::setShown(m_pLineupSign, false);
        return;
    }
}

// The common path of all table buttons: guide marks and badge first, then the page is made,
// prepared, opened and finished off. A row without a page ends after its click sound.
void MainCityLayer::press(void (MainCityLayer::*handler)(Ref*)) {
    const CityButton* b = buttonFor(handler);
    if (!b) return;
    hideGuideArrowOver(guideButton(b->arrowOver));
    clearBadge(b->badge);
    if (b->hand != Guide::None) {
        kit::hideAndStop(b->hand == Guide::MatchHand ? m_pGuideSprite1 : m_pGuideSprite2);
        // A row with a guide hand also ends the guide's lock on the other buttons. The lock comes
        // back through beginnerGuideSystemAction on return if the step still asks for it.
        SetALLMenuTouchISTrue();
    }
    if (!b->page) {
        if (b->click) playClickSound();
        return;
    }
    const pages::Description* row = pages::find(b->page);
    ScreenLayer* page = row && row->show ? row->show() : nullptr;
    // No page (its layout could not be read, which is logged): the city stays as it is.
    if (!page) return;
    if (b->before) b->before(*this, page);
    // Waits until the page is known to exist. The requests are switched on again by a page's
    // restart notice, so stopping them for a page that never opened would leave them off.
    StopTheTimeUpdate();
    // Opened from here (iswinMatch 1): a mark left by a page opened from a sub-page (the card
    // lottery keeps it) must not keep this page from restarting the city's timer when it leaves.
    pages::open(page, pages::Opener{this, &global_bIsFirstLayerOpen, true, 1, b->click}, kPageZ);
    if (b->after) b->after(*this, page);
}

// ---- the buttons of their own ----

void MainCityLayer::chatControlMenuAction(Ref*) {
    playClickSound();
    // The flag still holds the state from before this press, so the sprite is shown exactly when
    // it was off. The first press hides it, the second brings it back.
    if (m_pChatMenuSprite) m_pChatMenuSprite->setVisible(m_bChatBubbleOff);
    m_bChatBubbleOff = !m_bChatBubbleOff;
}

void MainCityLayer::MusicKaiguanAction(Ref*) {
    // The flag is flipped at the very end, so both branches work from the state before the press.
    // The click is played when switching off, not when switching on.
    if (global_isMusicFlag) {
        playClickSound();
        if (m_pMusicMenuOff) m_pMusicMenuOff->setVisible(true);
        SoundEngine::shared().stopBackgroundMusic();
    } else {
        if (m_pMusicMenuOff) m_pMusicMenuOff->setVisible(false);
        SoundEngine::shared().playBackgroundMusic(kMusic, true);
    }
    global_isMusicFlag = !global_isMusicFlag;
}

// The ladder is a scene that replaces the city, not a page laid over it. It opens from club level
// 20, so level 19 still gets the notice. The click and the timer stop wait until the scene has
// been made, so a failure leaves the city running as before.
void MainCityLayer::TrainingCenterSystemAction(Ref*) {
    // Locked: the message and nothing else, not even the click.
    if (clubLevel() < 20) {
        showNotice(texts::kLadderLocked, kPageZ);
        return;
    }
    Scene* ladder = pages::scene("CHighLadder", &global_bIsFirstLayerOpen);
    if (!ladder) {
        log("main city: the ladder could not be opened");
        return;
    }
    playClickSound();
    StopTheTimeUpdate();
    Director::shared()->replaceScene(ladder);
}

// ---- dialogs and keys ----

void MainCityLayer::showNotice(const std::string& text, int z) {
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    if (!box) return;
    box->initWithMessageStringAndKindOfFlag(1, text);
    addChild(box, z);
}

void MainCityLayer::keyBackClicked() {
    // The tests go from strongest to weakest: the guide swallows the key, then a page over the
    // city keeps it for itself, and just the bare city offers to quit.
    if (tutorial::beforeLastPanel()) {
        log("main city: back key ignored at guide step %d", beginnerGuideFlag);
        return;
    }
    if (hasBackKeyPageOver()) return;
    QuitBox* box = QuitBox::ShowQuitBox();
    if (!box) return;
    box->m_pDelegate = this;
    addChild(box, kQuitBoxZ);
}

void MainCityLayer::keyMenuClicked() {}

void MainCityLayer::ChangeAccount() {
    MyPurchase::sharedPurchase()->switchAccount();
    // The next player must log in: nothing of this session may carry over.
    forgetLoginSession();
    Director::shared()->replaceScene(LoginSystem360::ShowLoginSystem360());
}

void MainCityLayer::Quit() { MyPurchase::sharedPurchase()->logoutByMode(); }
void MainCityLayer::QuitCancel() { log("main city: quit cancelled"); }
void MainCityLayer::afterFinishMessageBox() { Director::shared()->end(); }
void MainCityLayer::afterFinishCancelBox() {}

void MainCityLayer::afterPresentExchangeDelegate(const std::string& message) {
    // "-1" stands for nothing to report; any other message is shown as it came.
    if (message == "-1") return;
    showNotice(message, 0);
}

void MainCityLayer::onExit() {
    // Holds a reference until the method returns, because the notice or the base class's exit may
    // let go of the last other one.
    RefGuard self(this);
    NotificationCenter::shared().postNotification(kTimerRestartNotification, this);
    ScreenLayer::onExit();
}

// ---- the timer ----

void MainCityLayer::initData(float) {
    unschedule(ENG_SCHEDULE(MainCityLayer::initData));
    StartTheTimeUpdate();
}

void MainCityLayer::StartTheTimeUpdate() {
    // Starting at 2 steps over the value 1 at which the profile request goes out, so the first
    // start of the timer sends none.
    m_nRefreshCount = 2;
    schedule(ENG_SCHEDULE(MainCityLayer::mainCityRefreshTimeUpdate), 1.0f);
}

// Just the server requests pause. The one-second tick goes on, so the animations, the scrolling
// announcement and the counters keep running under an open page.
void MainCityLayer::StopTheTimeUpdate() { m_bRefreshEnabled = false; }

void MainCityLayer::ReStartTheTimeUpdate(Ref* sender) {
    // Our own leave-stage notice finds nothing to restart.
    if (sender == this) return;
    m_bRefreshEnabled = true;
    // From 0, the next tick just counts up to 1 and the tick after it sends the profile request.
    // The count then moves past 1, so each return brings a single request.
    m_nRefreshCount = 0;
    showBadgesOnReturn();
    // Back from a page at an unchanged step: the same arrow again.
    beginnerGuideSystemAction();
}

// Brings the player and equipment badges up to date when a page closes. The lucky badge can just
// be taken away here, not shown. The mission badge is left to applyProfile and the lineup badge to
// the timer.
void MainCityLayer::showBadgesOnReturn() {
    int level = clubLevel();
    if (global_playerNewFlag == 1 && level > 3) {
        if (m_pNewPlayerSprite) m_pNewPlayerSprite->setVisible(false);
        if (m_pPlayerSign) m_pPlayerSign->setVisible(true);
    }
    if (global_equipmentNewFlag == 1 && level > 3) {
        if (m_pNewEquipmentSprite) m_pNewEquipmentSprite->setVisible(false);
        if (m_pEquipmentSign) m_pEquipmentSign->setVisible(true);
    }
    if (!choukaflag) {
        if (m_pNewLuckySprite) m_pNewLuckySprite->setVisible(false);
        if (m_pLuckySign) m_pLuckySign->setVisible(false);
    }
}

void MainCityLayer::mainCityRefreshTimeUpdate(float) {
    RefGuard self(this);
    // The mark stays pending while the club is at level 3 or below and is used up when the sign
    // appears, so a badge earned early shows on the first tick after the level is reached.
    if (m_bLineupBadgePending && clubLevel() > 3) {
        m_bLineupBadgePending = false;
        if (m_pNewLineUpSprite) m_pNewLineUpSprite->setVisible(false);
        if (m_pLineupSign) m_pLineupSign->setVisible(true);
    }
    ++zaixianTime;
    // One tick is one second, counted from zero since onLayoutLoaded. The first divisor that fits
    // wins, so at most one effect starts per tick: 35 plays the match sweep and not an avatar, and
    // 77 picks avatar 4 and not avatar 1.
    int t = zaixianTime;
    Sprite* shine = nullptr;
    if (t % 5 == 0) {
        if (m_pSaoMatchSprite) m_pSaoMatchSprite->runAction(Animate::create(m_pMatchSweepAnimation));
    } else if (t % 7 == 0) shine = m_pAvatarSprite[4];
    else if (t % 11 == 0) shine = m_pAvatarSprite[1];
    else if (t % 17 == 0) shine = m_pAvatarSprite[2];
    else if (t % 21 == 0) shine = m_pAvatarSprite[3];
    else if (t % 16 == 0) shine = m_pAvatarSprite[0];
    if (shine) shine->runAction(Animate::create(m_pAvatarShineAnimation));

    // The position equals -1200 once the move from startAmbientAnimations has arrived, so text
    // still on its way is left alone. The comparison is exact, so both places must use the same
    // number. The move takes 20 seconds and this looks every 30.
    if (t % 30 == 0 && m_pAnnouncementLabel && m_pAnnouncementLabel->getPosition().x == -1200) {
        m_pAnnouncementLabel->setPosition(Point(1000, m_pAnnouncementLabel->getPosition().y));
        if (m_pAnnouncementArray->count() > 0) {
            long n = announcementDraw()();
            // With 3 entries a draw of 7 picks index 1. The count test above also keeps the modulo
            // from dividing by zero.
            auto* s = dynamic_cast<String*>(m_pAnnouncementArray->objectAtIndex(n % m_pAnnouncementArray->count()));
            if (s) m_pAnnouncementLabel->setString(s->getString());
        }
    }
    if (t % 100 == 0 && m_bRefreshEnabled) {
        log("发送公告 ");
        sendAnnouncementFetch();
    }
    if (m_nRefreshCount == 1 && m_bRefreshEnabled) sendProfileRefresh();
    // Counts on while the requests are off as well. That does no harm, since the next return sets
    // it back to 0.
    ++m_nRefreshCount;
}

// Ties each reply name to its apply method, once, from the constructor, so the handlers are in
// place before the timer can send anything. Neither request below asks for "rc" by name; it is
// handled whenever a reply brings it.
void MainCityLayer::setUpReplies() {
    // Failures ("abof", "ggnf", ...) have no text here and show nothing; of the notices only
    // "tonly" is shown.
    m_reply.expectDictionary("abo", [this](Dictionary* p, Dictionary*) { applyProfile(p); })
        .expect("rc", [this](Ref* p, Dictionary* element) { applyChat(p, element); })
        .expect("ggn", [this](Ref*, Dictionary* element) { applyAnnouncements(element); })
        .notices(noticesWith(std::string(), std::string(), texts::kLoggedInElsewhere))
        // Nothing waits on the timer's sends: a refresh that got no reply is just missed.
        .noReplyText(std::string());
}

void MainCityLayer::sendProfileRefresh() { m_reply.send(GameRequest("ml", "abo").add("ouk", global_UserKey.getString())); }

void MainCityLayer::sendAnnouncementFetch() { m_reply.send(GameRequest("ml", "ggn").add("p", "4").add("b", "0")); }

void MainCityLayer::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }

void MainCityLayer::callSocketNoReply() { m_reply.callSocketNoReply(); }

void MainCityLayer::applyProfile(Dictionary* p) {
    // Goes first because the badge test and the two redraws below read the globals. The lineup
    // badge is just marked as pending here, and the timer shows it when the club level allows.
    if (applyProfileRefresh(p).reserveOutranksStarter) m_bLineupBadgePending = true;
    if (global_missionNewFlag == 1 && clubLevel() > 3) {
        kit::setShown(m_pNewMissionSprite, false);
        kit::setShown(m_pMissionSign, true);
    }
    SomeMainInformationInitOrUpdate();
    PlayerLineInitOrUpdate();
}

void MainCityLayer::applyChat(Ref* p, Dictionary* element) {
    auto* cursor = dynamic_cast<Dictionary*>(p);
    // A payload that is no dictionary, or one without a readable "cv", sets the flag to 0 and does
    // not keep the old value.
    m_chatFlag = cursor ? eng::intLeaf(cursor->objectForKey("cv")).value_or(0) : 0;
    log("m_chatFlag==%d", m_chatFlag);
    // No messages ends the line: what follows "rc" in it is not handled.
    auto* messages = dynamic_cast<Array*>(element->objectForKey("n"));
    if (!messages || messages->count() == 0) {
        m_reply.stopLine();
        return;
    }
    if (!m_chatSystemArray) return;
    // New messages go to the end and the oldest leave from the front. Were the cap 100, 98 old and
    // 5 new messages would lose the first 3. The array is changed in place because reloadChat
    // hands this same object to the chat page.
    m_chatSystemArray->addObjectsFromArray(messages);
    while (m_chatSystemArray->count() > kChatListCap) m_chatSystemArray->removeObjectAtIndex(0);
}

void MainCityLayer::applyAnnouncements(Dictionary* element) {
    auto* entries = dynamic_cast<Array*>(element->objectForKey("n"));
    // A reply without a list keeps the announcements already held, whereas an empty list clears
    // them.
    if (!entries) return;
    m_pAnnouncementArray->removeAllObjects();
    for (Ref* r : *entries) {
        auto* entry = dynamic_cast<Dictionary*>(r);
        if (!entry) continue;
        std::string textLine = entry->valueForKey("hl")->getString() + ":" + entry->valueForKey("id")->getString();
        // Each entry overwrites the label, so the last one stays on it until the timer draws
        // another from the array.
        if (m_pAnnouncementLabel) m_pAnnouncementLabel->setString(textLine);
        m_pAnnouncementArray->addObject(String::create(textLine));
    }
}
