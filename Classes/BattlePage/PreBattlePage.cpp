/*
 * Drives the loading screen as a chain of timer callbacks that unschedule themselves and start the
 * next. initInfo delays the request, tcpPreBattle sends it, and onPreMatch keeps the reply and
 * starts loadingRes and setInfo; loadBattleRes then loads the sheets, and moveAnimate, startFlyIn
 * and close end the page. m_preMatchDict collects the reply under "p" and the court number under
 * "scene" for the delegate. A failure leaves the chain: it clears m_bSucceeded and shows a box
 * that ends in close without the hand-over.
 */
#include "BattlePage/PreBattlePage.h"
#include "BattlePage/BattleTexts.h"
#include "PageKit.h"

#include "Actions.h"
#include "BattlePage/PlayByPlay.h"
#include "Clock.h"
#include "DBLookup.h"
#include "Director.h"
#include "MainCityLayer/upgradeprestige/CardHead.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include <cstdlib>

using namespace eng;

namespace {

const char* const kLoadingSheets[2] = {"BattlePage/loadingdd.plist", "BattlePage/loadingdd1.plist"};

const char* const kLoadingTexts[10] = {
    " 生成观众情绪DNA碱基 ",
    " 教练制定战术：超级无敌泽洛维卡图回旋疯狂泽洛维卡图猛虎膝撞 ",
    " 检查最新CMD-01兴奋剂 ",
    " 创建球员讨厌的对手体味：孜然味 ",
    " 啦啦队罢工,紧急从红灯区召募,但未成功 ",
    " 正在开始赛前准备,吉祥物的衣服居然破了,修补中 ",
    " 创建疯狂的观众 ",
    " 球场地板打蜡,并创建底板弹跳助力工程 ",
    " 利用微型核爆压缩石墨,使用人工钻石材质加固篮筐 ",
    " 正在创建球员激进性格 ",
};


// If no frame can be made from the file, the sprite keeps its present picture.
void showPicture(Sprite* sprite, const std::string& file) {
    if (!sprite) return;
    if (SpriteFrame* f = SpriteFrame::create(file, Rect(0, 0, 960, 640))) {
        sprite->setTexture(f->getTexture());
        sprite->setTextureRect(f->getRect());
    }
}

}  // namespace

CPreBattlePage* CPreBattlePage::create() { return createNode<CPreBattlePage>(); }

CPreBattlePage* CPreBattlePage::ShowPreBattlePage() {
    return showScreen<CPreBattlePage, CPreBattlePageLayerLoader>("preBattlePage", kLayout);
}

// m_sheetList is a reference, so the list from matchSheetList() has to outlive the page. The names
// bound below must match those in the layout, or the pointers stay null.
CPreBattlePage::CPreBattlePage()
    : ScreenLayer(ScreenKind::Dialog), m_sheetList(matchSheetList()), m_reply(this, this, ReplyHandler::Form::OwnFlag) {
    for (const char* s : kLoadingSheets) SpriteFrameCache::shared().addSpriteFramesWithFile(s);
    global_bIsBattling = true;
    m_preMatchDict = Dictionary::create();
    // Pairs with the release in the destructor and keeps the dictionary alive across the timer
    // callbacks that fill it.
    m_preMatchDict->retain();
    addMember("title", title);
    static const char* const kWhite[10] = {"white1", "white2", "white3", "white4", "white5",
                                           "white6", "white7", "white8", "white9", "white10"};
    static const char* const kNames[10] = {"playerName1", "playerName2", "playerName3", "playerName4", "playerName5",
                                           "playerName6", "playerName7", "playerName8", "playerName9", "playerName10"};
    static const char* const kHeads[10] = {"head1", "head2", "head3", "head4", "head5",
                                           "head6", "head7", "head8", "head9", "head10"};
    for (int i = 0; i < 10; ++i) {
        addMember(kWhite[i], white[static_cast<std::size_t>(i)]);
        addMember(kNames[i], playerName[static_cast<std::size_t>(i)]);
        addMember(kHeads[i], head[static_cast<std::size_t>(i)]);
    }
    addMember("homeTeamName", homeTeamName);
    addMember("awayTeamName", awayTeamName);
    addMember("homeTeamLogo", homeTeamLogo);
    addMember("awayTeamLogo", awayTeamLogo);
    addMember("background", background);
    addMember("BGFrame", BGFrame);
    setUpReplies();
}

void CPreBattlePage::setUpReplies() {
    // The reply is handled 0.1 s after it came (0.2 s after the page was asked for).
    m_reply.useFlag(&m_bReplyWaiting).resolverName("setResolve").interval(0.1f)
        .expectDictionary("grts", [this](Dictionary* p, Dictionary*) { onPreMatch(p); })
        // Every number shows the box: the page has no other way out.
        .onFailure("grtsf", [this](int, Dictionary*) { showMessage(battle::texts::kPreMatchBusy); })
        .notices(battle::texts::preMatchNotices())
        // No reply at all would leave the loading screen up for good: the box that closes it.
        .noReplyText(battle::texts::kPreMatchBusy);
}

CPreBattlePage::~CPreBattlePage() {
    if (m_preMatchDict) m_preMatchDict->release();
    if (m_payload) m_payload->release();
}

void CPreBattlePage::onLayoutLoaded() {
    // At 10 the frame lies above the light (9) and below the bar, the texts and the small picture
    // (15).
    if (BGFrame) reorderChild(BGFrame, 10);
    showPicture(background, RandNum(2) == 1 ? "BattlePage/GameMatchLoading1.jpg" : "BattlePage/GameMatchLoading2.jpg");
}

void CPreBattlePage::onExit() {
    ScreenLayer::onExit();
    // Only the page's own two sheets are dropped; those loaded from m_sheetList are left in the
    // cache.
    for (const char* s : kLoadingSheets) SpriteFrameCache::shared().removeSpriteFramesFromFile(s);
}

// Two calls within one second start from the same seed, so the same n gives the same number.
// srand48 also restarts the sequence that drand48 draws from in loadingRes. An n of 0 or less
// gives 1.
int CPreBattlePage::RandNum(int n) {
    srand48(static_cast<long>(WallClock::now()));
    return n > 0 ? static_cast<int>(lrand48() % n) + 1 : 1;
}

void CPreBattlePage::initInfo(int battleType, const std::string& opponentKey, const std::string& typeText) {
    global_nBattleType = battleType;
    m_opponentKey = opponentKey;
    m_typeText = typeText;
    scheduleOnce(ENG_SCHEDULE(CPreBattlePage::tcpPreBattle), 0.1f);
}

void CPreBattlePage::tcpPreBattle(float) {
    unschedule(ENG_SCHEDULE(CPreBattlePage::tcpPreBattle));
    // m_bRequestSent is not reset, so a page sends one request even if initInfo is called again.
    if (m_bRequestSent) return;
    m_bRequestSent = true;
    m_reply.send(GameRequest("ml", "grts").add("ty", m_typeText).add("nk", m_opponentKey));
}

// Clearing the flag first makes the close that follows the box skip callBattlePage.
void CPreBattlePage::showMessage(const std::string& text) {
    m_bSucceeded = false;
    showFailure(text);
}

void CPreBattlePage::showFailure(const std::string& message) {
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    if (!box) return;
    box->initWithMessageStringAndKindOfFlag(1, message);
    // Without the flag the centred OK would not reach the page, which could never close.
    box->m_pDelegate = this;
    box->changeDelegateFlag(1);
    addChild(box);
}

void CPreBattlePage::afterFinishMessageBox() { close(0); }

void CPreBattlePage::onPreMatch(Dictionary* p) {
    // The new reply is retained before the old one is released, so receiving the same object twice
    // cannot destroy it in between.
    p->retain();
    if (m_payload) m_payload->release();
    m_payload = p;
    m_preMatchDict->setObject(p, "p");
    scheduleOnce(ENG_SCHEDULE(CPreBattlePage::loadingRes), 0);
    scheduleOnce(ENG_SCHEDULE(CPreBattlePage::setInfo), 0);
}

std::string CPreBattlePage::lookup(const char* table, const char* column, const std::string& key) {
    DBQuery q(table);
    q.column(column).where("key", key);
    return DBLookupState::of<CPreBattlePage>().lookupValue(q, column);
}

void CPreBattlePage::loadingRes(float) {
    unschedule(ENG_SCHEDULE(CPreBattlePage::loadingRes));
    const std::string quk = kit::leaf(m_payload, "quk");
    // A key beginning with "npc" takes its court from the table. Any other gets 1 to 3 at random,
    // as drand48 stays below 1: 0.7 gives 3.1, cut to 3. Court 4 thus comes only from the table.
    int scene = 0;
    if (quk.compare(0, 3, "npc") == 0) scene = pbp::readNumber(lookup("zq_npc", "npc_scene", quk));
    else scene = static_cast<int>(3 * drand48() + 1);
    // A scene outside 1-4 (or an NPC team without its row) plays on the first court.
    if (scene < 1 || scene > 4) scene = 1;
    m_preMatchDict->setObject(String::create(std::to_string(scene)), "scene");
    m_courtPicture = "BattlePage/basketball court" + std::to_string(scene) + ".jpg";
    if (homeTeamName) homeTeamName->setString(kit::leaf(m_payload, "un"));
    if (awayTeamName) awayTeamName->setString(kit::leaf(m_payload, "qun"));
    for (auto [sprite, key] : {std::pair{homeTeamLogo, "ut"}, std::pair{awayTeamLogo, "qut"}}) {
        const std::string frame = kit::leaf(m_payload, key);
        if (sprite && SpriteFrameCache::shared().hasFrame(frame)) {
            sprite->setDisplayFrame(SpriteFrameCache::shared().spriteFrameByName(frame));
            sprite->setScale(0.8f);
        }
    }
    const pbp::LineUp home = pbp::parseLineUp(kit::leaf(m_payload, "one")), away = pbp::parseLineUp(kit::leaf(m_payload, "qone"));
    // Cards alternate: odd n is a home player, even n an away one. n = 5 gives k = 2, the third
    // home player, and n = 6 the third away player. With fewer than five players on a side, k runs
    // past the list and the slot gets no card, its m_cardHeads entry staying null.
    for (int n = 1; n <= 10; ++n) {
        const std::vector<std::string>& side = n % 2 ? home.players : away.players;
        const std::size_t k = static_cast<std::size_t>(n % 2 ? (n + 1) / 2 : n / 2) - 1;
        if (k >= side.size()) continue;
        const std::size_t i = static_cast<std::size_t>(n - 1);
        if (playerName[i]) playerName[i]->setString(lookup("zq_basketballer", "p_cname", pbp::parsePlayer(side[k]).key));
        CCardHead* card = CCardHead::ShowHeadPage();
        if (!card) continue;
        card->initBattleHead(side[k], false);
        if (head[i]) card->setPosition(head[i]->getPosition());
        addChild(card);
        m_cardHeads[i] = card;
    }
}

void CPreBattlePage::setInfo(float) {
    unschedule(ENG_SCHEDULE(CPreBattlePage::setInfo));
    const Size win = Director::shared()->getWinSize();
    m_light = Sprite::createWithSpriteFrameName("loading_light.png");
    if (m_light) addChild(m_light, 9, 21);
    Sprite* bar = Sprite::createWithSpriteFrameName("loading_light_up.png");
    if (bar) {
        bar->setVisible(false);
        m_progressBar = ProgressTimer::create(bar);
        m_progressBar->setType(ProgressTimer::Type::Bar);
        // Midpoint x 0 with change rate (1, 0) makes the bar grow rightwards from its left edge at
        // full height.
        m_progressBar->setMidpoint(Point(0, 0.5f));
        m_progressBar->setBarChangeRate(Point(1, 0));
        m_progressBar->setAnchorPoint(Point(0, 0.5f));
        m_progressBar->setPercentage(0);
        m_progressBar->setPosition(Point(200, 220));
        addChild(m_progressBar, 15, 20);
        if (m_light) m_light->setPosition(m_progressBar->getPosition());
    }
    schedule(ENG_SCHEDULE(CPreBattlePage::loadBattleRes));
    m_loadingLabel = LabelTTF::create(kLoadingTexts[9], "Helvetica", 18, Size(0, 0), TextHAlignment::Left,
                                      TextVAlignment::Center);
    m_loadingLabel->setColor(Color3B(255, 255, 255));
    m_loadingLabel->setAnchorPoint(Point(0, 0.5f));
    m_loadingLabel->setPosition(Point(win.width / 4, win.height * 0.3f));
    addChild(m_loadingLabel, 15);
    schedule(ENG_SCHEDULE(CPreBattlePage::loadingText), 1.5f);
    m_loadingPicture = Sprite::createWithSpriteFrameName("loading" + std::to_string(RandNum(27)) + ".png");
    if (m_loadingPicture) {
        m_loadingPicture->setPosition(Point(win.width * 0.67f, win.height * 0.52f));
        addChild(m_loadingPicture, 15);
    }
}

void CPreBattlePage::loadBattleRes(float) {
    const int count = static_cast<int>(m_sheetList.size());
    // An empty list skips this branch, so count is not 0 in the divisions below.
    if (m_nextSheet < count) {
        SpriteFrameCache::shared().addSpriteFramesWithFile(m_sheetList[static_cast<std::size_t>(m_nextSheet)]);
        ++m_nextSheet;
        // Whole-number division: with 7 sheets the third gives 300 / 7 = 42, and the last gives
        // 100.
        if (m_progressBar) m_progressBar->setPercentage(static_cast<float>(m_nextSheet * 100 / count));
        if (m_light && m_progressBar) {
            const float width = m_progressBar->getContentSize().width;
            const float winWidth = Director::shared()->getWinSize().width;
            // The steps add up to the bar's width less 10 units of a 960-wide screen: at that
            // size, width 560 and 11 sheets give 50 a sheet.
            m_light->setPositionX(m_light->getPositionX() + (width - 10 * winWidth / 960) / count);
        }
        return;
    }
    // Reached one frame after the last sheet, so the full bar is drawn before the page moves on.
    unschedule(ENG_SCHEDULE(CPreBattlePage::loadBattleRes));
    scheduleOnce(ENG_SCHEDULE(CPreBattlePage::moveAnimate), 0.1f);
}

void CPreBattlePage::loadingText(float) {
    // Texts change at about 1.5, 3 and 4.5 seconds; the fourth call only stops the timer and the
    // last text stays.
    if (m_loadingTextCount == 3) {
        unschedule(ENG_SCHEDULE(CPreBattlePage::loadingText));
        m_loadingTextCount = 0;
        return;
    }
    if (m_loadingLabel) m_loadingLabel->setString(kLoadingTexts[RandNum(10) - 1]);
    ++m_loadingTextCount;
}

void CPreBattlePage::moveAnimate(float) {
    unschedule(ENG_SCHEDULE(CPreBattlePage::moveAnimate));
    // Needs m_courtPicture from loadingRes, which was scheduled ahead of setInfo and so of this
    // step.
    showPicture(background, m_courtPicture);
    for (Node* n : std::initializer_list<Node*>{m_progressBar, m_loadingLabel, m_loadingPicture, m_light})
        if (n) n->setVisible(false);
    if (title) title->runAction(MoveTo::create(0.2f, Point(480, 640 - title->getContentSize().height)));
    // Half a second lets the title's 0.2 s slide finish before the first card comes in.
    scheduleOnce(ENG_SCHEDULE(CPreBattlePage::startFlyIn), 0.5f);
}

// Runs fifteen times. Steps 0 to 9 each bring in one card and its strip; steps 10 to 14 send a
// pair out, so step 12 moves indices 4 and 5, the home one left to -600 and the away one right to
// 1100.
void CPreBattlePage::startFlyIn(float) {
    unschedule(ENG_SCHEDULE(CPreBattlePage::startFlyIn));
    const int step = m_flyStep++;
    if (step < 10) {
        const std::size_t i = static_cast<std::size_t>(step);
        const bool home = step % 2 == 0;  // card step + 1: odd cards are home
        if (Sprite* w = white[i]) w->runAction(MoveTo::create(0.05f, Point(480, w->getPositionY())));
        if (CCardHead* c = m_cardHeads[i]) c->runAction(MoveTo::create(0.05f, Point(home ? 340 : 530, c->getPositionY())));
    } else if (step < 15) {
        for (std::size_t i : {static_cast<std::size_t>(2 * (step - 10)), static_cast<std::size_t>(2 * (step - 10) + 1)}) {
            const float x = i % 2 == 0 ? -600 : 1100;
            if (Sprite* w = white[i]) w->runAction(MoveTo::create(0.1f, Point(x, w->getPositionY())));
            if (CCardHead* c = m_cardHeads[i]) c->runAction(MoveTo::create(0.1f, Point(x, 0)));
        }
    }
    // Step 14 sends out the last pair and waits 0.15 s, longer than the 0.1 s move, before
    // closing.
    if (step < 14) scheduleOnce(ENG_SCHEDULE(CPreBattlePage::startFlyIn), 0.05f);
    else scheduleOnce(ENG_SCHEDULE(CPreBattlePage::close), 0.15f);
}

void CPreBattlePage::close(float) {
    unschedule(ENG_SCHEDULE(CPreBattlePage::close));
    // The hand-over comes before removeScreen because the page's destructor releases
    // m_preMatchDict; a delegate that needs it longer has to hold its own reference.
    if (m_bSucceeded && m_delegate) m_delegate->callBattlePage(m_preMatchDict);
    removeScreen();
}
