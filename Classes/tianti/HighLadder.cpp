/*
 * Runs the ladder page as a cycle of requests and replies. After the layout loads, a short delay
 * leads to "qttm", whose reply sets the figures first and then the header, the shop and the list,
 * which read them. A challenge goes through callStartGame to the pre-battle, battle and reward
 * pages, which report back here as their delegate; closing the reward page empties the list and
 * asks for the standing again. m_busy lets one request out at a time, and Ui::stopBusy clears it.
 */
#include "tianti/HighLadder.h"
#include "BattlePage/BattlePage.h"
#include "BattlePage/GameReward.h"
#include "BattlePage/PreBattlePage.h"
#include "DBLookup.h"
#include "Director.h"
#include "FightingSystem/FightingSystem.h"
#include "Log.h"
#include "PageKit.h"
#include "MainCityLayer/MainCityLayer.h"
#include "MyMessageBox/MyMessageBox.h"
#include "PlayerState.h"
#include "PlayerSystem/PlayerSystem.h"
#include "RequestEnvelope.h"
#include "Scale9Sprite.h"
#include "SceneFit.h"
#include "Transition.h"
#include "tianti/LadderRules.h"
#include "tianti/LadderTexts.h"
#include "tianti/TeamInfo.h"
#include "tianti/tiantiIntegralShop.h"
#include <algorithm>
#include <cmath>

using namespace eng;
namespace texts = ladder::texts;

namespace {

const float kCloseSeconds = 0.5f;


// Falls back on the value already held when the key gives no number, then clamps the result. The
// fallback is clamped too: with lowest 1, a first reply without "pm" turns the initial rank 0 into
// 1.
int figure(Dictionary* p, const char* key, int old, int lowest, int highest) {
    return std::clamp(intLeaf(p, key, std::nullopt).value_or(old), lowest, highest);
}

// An unknown frame name is logged and leaves the sprite's present picture in place.
void showFrame(Sprite* s, const std::string& frame) {
    if (!s) return;
    if (SpriteFrame* f = SpriteFrameCache::shared().spriteFrameByName(frame)) s->setDisplayFrame(f);
    else log("ladder: no sprite frame %s", frame.c_str());
}

}  // namespace

Scene* tianti::ShowCHighLadder() { return CHighLadder::ShowCHighLadder(); }

CHighLadder* CHighLadder::create() { return createNode<CHighLadder>(); }

CHighLadder* CHighLadder::ShowCHighLadderPage() {
    return showScreen<CHighLadder, CHighLadderLoader>("tiantiview", kLayoutFile);
}

Scene* CHighLadder::ShowCHighLadder() {
    CHighLadder* page = ShowCHighLadderPage();
    if (!page) {
        log("ladder: its layout %s could not be read; not opened", kLayoutFile);
        return nullptr;
    }
    return sceneWithFittedScreen(page);
}

// m_ui is declared before m_reply in the class, so it is already built when m_reply receives its
// address; keep that order. The names below tie layout nodes and menu actions to this object, so a
// name changed in the layout must change here too.
CHighLadder::CHighLadder() : ScreenLayer(ScreenKind::Page), m_reply(this, &m_ui, ReplyHandler::Form::OwnFlag) {
    // The main city is built anew when the ladder closes: nobody waits for the timer's notice.
    setPostsTimerRestart(false);
    addMember("showviewsize", m_pViewSize);
    addMember("showplayersize", m_pRowSize);
    addMember("MyRanksImg", m_pTeamLogo);
    addMember("shengwangImg", m_pTitlePicture);
    addMember("paimingtop", m_pListHeader);
    addMember("shengwangName", m_pTitleName);
    addMember("shengwangName2", m_pTitleName2);
    addMember("RanksName", m_pTeamName);
    addMember("tiantiNum", m_pRank);
    addMember("jifen", m_pPoints);
    addMember("shengwang", m_pPrestige);
    addMember("labMatchCount", m_pChallenges);
    addMember("labPower1", m_pBonus[0]);
    addMember("labPower2", m_pBonus[1]);
    addMember("labPower3", m_pBonus[2]);
    addMember("labPower4", m_pBonus[3]);
    addMember("labPower5", m_pBonus[4]);
    addMember("btnBackMenu", m_pBack);
    addMember("btnJiFenShangCheng", m_pShopButton);
    addMember("btnMeiRiJiangLi", m_pRewardButton);
    addMember("btnZhanDouCount", m_pCountButton);
    addMenuSelector("backMenu", ENG_MENU(CHighLadder::CloseMenuAction));
    addMenuSelector("jifenshangcheng", ENG_MENU(CHighLadder::GoShop));
    addMenuSelector("meirijiangli", ENG_MENU(CHighLadder::RewardDay));
    addMenuSelector("AddZhandouCount", ENG_MENU(CHighLadder::AddZhandouCount));
    setUpReplies();
}

// Balances the retain calls made in onLayoutLoaded, initShop and setInfo. Each pointer may still
// be null when the page goes before its first standing has come.
CHighLadder::~CHighLadder() {
    if (m_rows) m_rows->release();
    if (m_scrollView) m_scrollView->release();
    if (m_container) m_container->release();
    if (m_shop) m_shop->release();
}

// Failures of "qttm" and "rter" need only a text from a table. "bttcf" has its own handler because
// the kind of box it opens depends on the failure number.
void CHighLadder::setUpReplies() {
    m_reply.resolverName("ResolveTheSocketAction")
        .notices(texts::notices())
        .noReplyText(texts::kBusy)
        .defaultFailureText(std::string())
        .failureTexts("qttmf", texts::kStandingFailures, texts::kLevel)
        .failureTexts("rterf", texts::kRewardFailures, texts::kLevel)
        .onFailure("bttcf", [this](int number, Dictionary*) { onBuyFailure(number); })
        .expectDictionary("qttm", [this](Dictionary* p, Dictionary* element) { onStanding(p, element); })
        .expectDictionary("rter", [this](Dictionary* p, Dictionary*) { onReward(p); })
        .expectDictionary("bttc", [this](Dictionary* p, Dictionary*) { onChallengesBought(p); });
}

void CHighLadder::onLayoutLoaded() {
    m_rows = Array::create();
    m_rows->retain();
    // The lookup state belongs to the class, not to this page object, so what an earlier ladder
    // page left in it is cleared first.
    DBLookupState& db = DBLookupState::of<CHighLadder>();
    db.clearRowList();
    db.clearRowDictionary();
    scheduleOnce(ENG_SCHEDULE(CHighLadder::initData), 0.1f);
    m_ui.startBusy();
}

void CHighLadder::initData(float) {
    // Must come before loadData: stopBusy also clears m_busy, and after the send it would unlock
    // the page while "qttm" is still out.
    m_ui.stopBusy();
    loadData(0);
}

// Called once by initData and repeatedly by the timer callRewardPageClosed starts. While a request
// is out it returns with that timer running, so it tries again 0.1 s later; once free it stops the
// timer and sends a single "qttm".
void CHighLadder::loadData(float) {
    // A pending reload waits for the reply that is out.
    if (m_busy) return;
    unschedule(ENG_SCHEDULE(CHighLadder::loadData));
    send("qttm");
}

// Callers check m_busy themselves; this only sets it, ahead of the send, so that a stopBusy during
// the send is not overwritten. A nonzero count adds the user key and "nc", while 0 sends the bare
// command.
void CHighLadder::send(const char* command, int challenges) {
    m_busy = true;
    GameRequest request("ml", command);
    if (challenges) request.userKeyHere().add("nc", std::to_string(challenges));
    m_reply.send(request);
}

void CHighLadder::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }
void CHighLadder::callSocketNoReply() { m_reply.callSocketNoReply(); }

bool CHighLadder::backKeyAllowed() { return !global_bIsBattling && !hasBackKeyPageOver(); }

void CHighLadder::showBox(const std::string& s, int kind) {
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    if (!box) return;
    box->initWithMessageStringAndKindOfFlag(kind, s);
    addChild(box, kTopZ);
}

// ---- the standing ----

void CHighLadder::onStanding(Dictionary* p, Dictionary* element) {
    m_prestige = figure(p, "sw", m_prestige, 0, ladder::kMaxFigure);
    m_points = figure(p, "jf", m_points, 0, ladder::kMaxFigure);
    m_challenges = figure(p, "tc", m_challenges, 0, ladder::kMaxFigure);
    m_ownRank = figure(p, "pm", m_ownRank, 1, ladder::kMaxRank);
    // The figures above must be set by now: the title comes from m_prestige, the shop is built
    // with m_points, and setInfo places rows and container by m_ownRank.
    initTianTi();
    initShop(dynamic_cast<String*>(p->objectForKey("sc")));
    setInfo(dynamic_cast<Array*>(element->objectForKey("n")));
}

void CHighLadder::initTianTi() {
    kit::setLabel(m_pRank, std::to_string(m_ownRank) + " 名 ");
    kit::setLabel(m_pPoints, std::to_string(m_points));
    kit::setLabel(m_pPrestige, std::to_string(m_prestige));
    kit::setLabel(m_pChallenges, std::to_string(m_challenges));
    // The title is worked out here from the prestige, not read from the reply. A prestige of 1500
    // falls in the row from 1000, giving bonus "0.6 %" and picture TT_2.png.
    const ladder::Title& title = ladder::titleFor(m_prestige);
    kit::setLabel(m_pTitleName, title.name);
    kit::setLabel(m_pTitleName2, title.name);
    for (LabelTTF* l : m_pBonus) kit::setLabel(l, title.bonus);
    showFrame(m_pTitlePicture, ladder::titlePicture(title));
    showFrame(m_pTeamLogo, global_TeamLogo);
    kit::setLabel(m_pTeamName, global_UserName);
}

void CHighLadder::initShop(String* prices) {
    // Made once: later replies change neither its prices nor its points.
    if (m_shop) return;
    m_shop = CtiantiIntegralShop::ShowCtiantiIntegralShop(prices, m_points);
    // m_shop is still null after a failure, so the next standing tries again.
    if (!m_shop) return;
    // Our own reference, given back in the destructor. The shop stays a hidden child until
    // toggleShop shows it.
    m_shop->retain();
    m_shop->m_pDelegate = this;
    addChild(m_shop, kTopZ);
    m_shop->setVisible(false);
}

// Empties the list but keeps the scroll view and container, so it can run between two standings.
// m_rowNodes holds unowned pointers to children of the container and must be cleared whenever
// those children are removed.
void CHighLadder::clearList() {
    DBLookupState::of<CHighLadder>().clearRowList();
    if (m_rows) m_rows->removeAllObjects();
    m_rowNodes.clear();
    if (m_container) m_container->removeAllChildrenWithCleanup(true);
}

// Rebuilds the whole list in two passes: the first picks the usable entries and collects their
// starters' keys, the second creates the rows after one database query. A null array gives an
// empty list.
void CHighLadder::setInfo(Array* entries) {
    clearList();
    // The new list takes the place of the old one.
    if (m_scrollView) {
        m_scrollView->removeFromParentAndCleanup(true);
        // Removing the view from the page drops only the parent's reference; this drops the one
        // taken by retain below. The container is handled the same way.
        m_scrollView->release();
        m_scrollView = nullptr;
    }
    if (m_container) {
        m_container->release();
        m_container = nullptr;
    }
    const Size view = m_pViewSize ? m_pViewSize->getContentSize() : Size();
    const Point at = m_pViewSize ? m_pViewSize->getPosition() : Point();
    // Taken from a sample sprite in the layout. All vertical positions below are multiples of this
    // height.
    const float H = m_pRowSize ? m_pRowSize->getContentSize().height : 0;

    m_container = Layer::create();
    m_container->retain();
    m_scrollView = kit::scrollList(view, m_container);
    m_scrollView->retain();
    m_scrollView->setPosition(at);

    // The kept rows and their starters' keys, for one query of every portrait.
    std::vector<std::string> keys;
    std::vector<std::vector<ladder::Starter>> starters;
    const unsigned count = entries ? entries->count() : 0;
    for (unsigned i = 0; i < count; ++i) {
        auto* row = dynamic_cast<Dictionary*>(entries->objectAtIndex(i));
        // Skipped entries are left out of both m_rows and starters, so index j means the same row
        // in each. A row without a user key could be neither looked up nor challenged.
        if (!row || kit::leaf(row, "uk").empty()) continue;
        if (static_cast<int>(m_rows->count()) == ladder::kMaxRows) {
            log("ladder: rows past the first %d left out", ladder::kMaxRows);
            break;
        }
        m_rows->addObject(row);
        starters.push_back(ladder::startersOf(kit::leaf(row, "bi")));
        for (const ladder::Starter& s : starters.back()) keys.push_back(s.key);
    }
    DBLookupState& db = DBLookupState::of<CHighLadder>();
    // Relies on clearList having emptied the row list, since rows are appended. Fetching all
    // portraits at once avoids a query per row.
    db.appendRows(DBQuery("zq_basketballer").columns({"key", "p_quality_No.", "p_images"}).whereIn("key", keys));
    Array* found = db.rowList();

    const int N = static_cast<int>(m_rows->count());
    // Nine rows of height 100 give 9 * 100 * 1.05 = 945; the extra 5 % is the gap between lines.
    const Size content(view.width, static_cast<float>(N * H * ladder::kRowPitch));
    m_scrollView->setContentSize(content);
    m_container->setPosition(Point(0, ladder::containerY(m_ownRank, N, H, view.height)));
    m_ownIndex = ladder::ownIndex(m_ownRank);

    for (int j = 0; j < N; ++j) {
        auto* row = static_cast<Dictionary*>(m_rows->objectAtIndex(static_cast<unsigned>(j)));
        Array* heads = Array::create();
        // Heads follow the order of the starters, not that of the query result. A key without a
        // database row adds nothing, so heads can be shorter than the starter list.
        for (const ladder::Starter& s : starters[static_cast<std::size_t>(j)])
            for (Ref* r : *found)
                if (auto* d = dynamic_cast<Dictionary*>(r); d && kit::leaf(d, "key") == s.key) {
                    heads->addObject(d);
                    break;
                }
        CTeamInfo* line = CTeamInfo::ShowTeamInfoPage();
        // No touch target is made for such a row either, and m_rowNodes then holds fewer entries
        // than m_rows. Do not use an m_rows index on m_rowNodes.
        if (!line) continue;
        line->m_pDelegate = this;
        line->initInfo(row, heads);
        if (ladder::isTopThreeState(m_ownRank, j)) line->setTopThreeState();
        // An unreadable rank becomes 0, which slotOf raises to 1 where it places rows by rank.
        const int rowRank = intLeaf(kit::leaf(row, "pm")).value_or(0);
        const float y = ladder::rowY(N, H, ladder::slotOf(m_ownRank, j, rowRank, N));
        line->setPosition(Point(0, y));
        m_container->addChild(line);
        m_rowNodes.push_back(line);
        // An almost transparent sprite at the row's position serves as its tap area; onTouchEnded
        // measures against its size.
        Sprite* target = Sprite::createWithSpriteFrameName(kTouchTargetFrame);
        target->setAnchorPoint(Point(0, 0));
        target->setOpacity(1);
        target->setPosition(Point(0, y));
        // The tag carries the list index: row 0 has tag 100, row 8 has 108. onTouchEnded finds the
        // target by the same sum.
        m_container->addChild(target, 0, j + kTouchTargetTag);
    }
    addChild(m_scrollView, 0);
}

// ---- touches ----

bool CHighLadder::onTouchBegan(Touch* touch, Event*) {
    m_touchStart = touch->getLocation();
    // Claiming the touch is what makes onTouchEnded arrive for it.
    return true;
}

// Turns a tap into the popup of the row beneath it. The shop, when visible, takes the list's
// place, so taps are ignored then.
void CHighLadder::onTouchEnded(Touch* touch, Event*) {
    if (m_shop && m_shop->isVisible()) return;
    if (!m_container || !m_scrollView || !m_scrollView->isVisible()) return;
    const Point end = touch->getLocation();
    // With a slack of 5, a finger that ends 4 away vertically still taps, and one that ends 5 away
    // has scrolled. Sideways movement is not counted.
    if (std::fabs(end.y - m_touchStart.y) >= ladder::kTapSlack) return;
    // Only what the list shows: rows scrolled out of its view are not under the finger.
    const Point inView = m_scrollView->convertToNodeSpace(end);
    const Size view = m_scrollView->getViewSize();
    if (inView.x < 0 || inView.y < 0 || inView.x > view.width || inView.y > view.height) return;
    for (int i = 0; i < static_cast<int>(m_rows->count()); ++i) {
        Node* target = m_container->getChildByTag(i + kTouchTargetTag);
        if (!target) continue;
        // Converting into the target's own space accounts for how far the container is scrolled.
        const Point p = target->convertToNodeSpace(end);
        const Size size = target->getContentSize();
        if (p.x < 0 || p.y < 0 || p.x > size.width || p.y > size.height) continue;
        auto* row = static_cast<Dictionary*>(m_rows->objectAtIndex(static_cast<unsigned>(i)));
        // Both must be set before CheckTeamInfo: the index decides whether the popup offers a
        // challenge, and the rank is used later, when the popup reports only a key and a name.
        m_touchedIndex = i;
        m_touchedRank = kit::leaf(row, "pm");
        CheckTeamInfo(kit::leaf(row, "uk"), kit::leaf(row, "un"));
        return;
    }
}

void CHighLadder::CheckTeamInfo(const std::string& key, const std::string& name) {
    CFriendSubInfo* popup = CFriendSubInfo::ShowFriendSubInfoPage();
    if (!popup) return;
    popup->initFriendKey(key, name);
    popup->m_pDelegate = this;
    // Hidden for the club's own row, and for the first three rows when the club is below rank 9.
    if (ladder::challengeHidden(m_ownRank, m_touchedIndex)) popup->setChallengeButtonHide();
    addChild(popup);
}

// ---- the popup and the rows ----

void CHighLadder::callDeleteFriendFinished(const std::string& key, const std::string&) {
    // Whatever its name suggests, this callback starts a ladder match against the popup's club,
    // with the rank remembered from the tap.
    callStartGame(key, m_touchedRank);
}

void CHighLadder::callPlayerPage(const std::string& key, const std::string& name) {
    PlayerSystem* page = PlayerSystem::ShowPlayerSystem();
    if (!page) return;
    page->UserOtherPlayerKey(key, name);
    addChild(page);
}

void CHighLadder::callZhandouliPage(const std::string& key, const std::string&) {
    FightingSystem* page = FightingSystem::ShowFightingSystem();
    if (!page) return;
    page->UseOtherPlayerKey(key);
    addChild(page);
}

// Reached from a row's button and from the popup. With no challenges left it offers to buy more
// and leaves the opponent and rank as they were.
void CHighLadder::callStartGame(const std::string& userKey, const std::string& rank) {
    if (m_challenges > 0) {
        // Kept because the pre-battle page's callback brings only the match data; callBattlePage
        // takes the opponent from here.
        m_opponentKey = userKey;
        m_touchedRank = rank;
        CPreBattlePage* page = CPreBattlePage::ShowPreBattlePage();
        if (!page) return;
        addChild(page, kTopZ);
        page->initInfo(kBattleLadder, userKey, "0");
        page->m_delegate = this;
        return;
    }
    MessageBuy* prompt = MessageBuy::ShowMessageBuy();
    if (!prompt) return;
    prompt->initWithMessageStringAndKindOfFlag(MessageBuy::kChallenges, texts::kNoChallenges, texts::kChallengePrice);
    prompt->m_pDelegate = this;
    addChild(prompt, kTopZ);
}

// ---- the match chain ----

void CHighLadder::callBattlePage(Dictionary* preMatch) {
    CBattlePage* page = CBattlePage::ShowBattlePage();
    if (!page) return;
    page->initInfo(preMatch, m_opponentKey);
    page->m_delegate = this;
    addChild(page, kTopZ);
}

void CHighLadder::callRewardPage(Dictionary* reward, Dictionary* statistics, std::vector<std::string>& home,
                                 std::vector<std::string>& away) {
    CGameReward* window = CGameReward::ShowGameRewardLayer();
    if (!window) return;
    window->initInfo(reward);
    window->setSkillAnylsisKingInfo(statistics);
    window->setSkillAnylsisPlayerInfo(home, away);
    window->m_delegate = this;
    addChild(window, 1);
}

void CHighLadder::callRewardPageClosed(bool, const std::string&) {
    // The list goes at once; the header keeps its values until the next standing comes.
    clearList();
    // Repeats until loadData finds the page free and stops it, so a reply still on its way cannot
    // swallow the reload.
    schedule(ENG_SCHEDULE(CHighLadder::loadData), 0.1f);
}

// ---- buttons ----

void CHighLadder::BuySomething() {
    if (m_busy) return;
    unschedule(ENG_SCHEDULE(CHighLadder::loadData));
    // The 5 goes out as "nc" and matches the count onChallengesBought then sets.
    send("bttc", 5);
}

void CHighLadder::RewardDay(Ref*) {
    // A press during another request is dropped, not queued.
    if (m_busy) return;
    send("rter");
}

void CHighLadder::GoShop(Ref*) {
    if (!m_shop) return;
    m_shop->IntegralUpdate(m_points);
    toggleShop();
}

void CHighLadder::callBackMatch() { toggleShop(); }

void CHighLadder::toggleShop() {
    const bool listShown = m_scrollView && m_scrollView->isVisible();
    if (m_scrollView) m_scrollView->setVisible(!listShown);
    if (m_pListHeader) m_pListHeader->setVisible(!listShown);
    m_shop->setVisible(!m_shop->isVisible());
}

void CHighLadder::ChangeJiFen(String* points) {
    if (points) kit::setLabel(m_pPoints, points->getString());
}

void CHighLadder::CloseMenuAction(Ref*) {
    Director* d = Director::shared();
    // Once: a second press while the fade runs changes nothing.
    if (d->getRunningScene() != getParent()) return;
    Scene* city = MainCityLayer::ShowMainCityLayer();
    // Without a new city the ladder simply stays open.
    if (!city) return;
    d->replaceScene(TileFadeTransition::create(kCloseSeconds, city));
}

void CHighLadder::onExit() { ScreenLayer::onExit(); }

// ---- replies ----

std::string CHighLadder::nameOf(const char* table, const char* column, const std::string& key) {
    // Returns one column of the row with this key, for the reward's item and card names.
    DBLookupState& db = DBLookupState::of<CHighLadder>();
    // A key without a row names nothing, whatever an earlier lookup found.
    db.reset();
    return db.lookupValue(DBQuery(table).column(column).where("key", key), column);
}

void CHighLadder::onReward(Dictionary* p) {
    // "ik" and "pk" are each optional. An empty one skips its lookup and reaches rewardText as
    // null, which leaves that part out; a key whose name is not found still counts as present.
    const std::string ik = kit::leaf(p, "ik"), pk = kit::leaf(p, "pk");
    std::string item, card;
    if (!ik.empty()) item = nameOf("zq_items", "i_name", ik);
    const auto [cardKey, cardCount] = ladder::cardAndCount(pk);
    if (!pk.empty()) card = nameOf("zq_prop", "p_name", cardKey);
    // Missing or negative amounts become 0, and rewardText leaves zeros out.
    auto amount = [p](const char* key) { return std::clamp(intLeaf(p, key).value_or(0), 0, ladder::kMaxFigure); };
    showBox(ladder::rewardText(ik.empty() ? nullptr : &item, pk.empty() ? nullptr : &card, cardCount, amount("t"),
                               amount("g"), amount("e")),
            1);
}

void CHighLadder::onChallengesBought(Dictionary* p) {
    // The gold balance changes only on a readable figure of 0 or more; otherwise the old one
    // stays.
    if (std::optional<int> gold = intLeaf(p, "sug", std::nullopt); gold && *gold >= 0) global_GoldCoins = std::to_string(*gold);
    kit::setLabel(m_pChallenges, "5");
    // Set, not added: the purchase is offered only when no challenges are left.
    m_challenges = 5;
}

// A number listed in kBuyFailures shows its text in a box of kind 6; any other number is taken as
// too little gold and gets kind 7.
void CHighLadder::onBuyFailure(int number) {
    auto t = texts::kBuyFailures.find(number);
    if (t != texts::kBuyFailures.end()) showBox(t->second, 6);
    else showBox(texts::kBuyNoGold, 7);
}
