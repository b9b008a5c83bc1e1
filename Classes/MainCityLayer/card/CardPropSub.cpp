/*
 * Fills one card tile from a player card, an experience card or a server record, then carries the
 * tile's use request to its end. The enter path has to be set before the fill, because captions
 * and the locked state are worked out from it while filling. A tap sends "upr" and starts a timer;
 * the reply is parked in m_reply until a tick resolves it and passes the outcome to the owner
 * page. m_useBusy spans that whole stretch and blocks a second request.
 */
#include "MainCityLayer/card/CardPropSub.h"
#include "MainCityLayer/card/CardTexts.h"
#include "DBLookup.h"
#include "Log.h"
#include "LoginSystem/LoginScreenParts.h"
#include "MainCityLayer/PlayerUpgrade/DevelopmentRules.h"
#include "MainCityLayer/upgradeprestige/CardHead.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include <cstdio>

using namespace eng;

// Caption colours carry meaning: green for power, price and usable cards, orange for the
// experience a card gives, red for a card that cannot be picked.
const Color3B CCardPropSub::kGreen(104, 145, 0);
const Color3B CCardPropSub::kOrange(252, 125, 22);
const Color3B CCardPropSub::kRed(255, 0, 0);

namespace {

std::string format(const char* fmt, int a, int b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

// A rating from a server record: at most 49 bytes of it.
std::string rating(Dictionary* record, const char* key) {
    // A null record gives an empty text, so initPlayerInfo needs no null check at each rating.
    std::string v = record ? record->valueForKey(key)->getString() : std::string();
    return v.size() > 49 ? v.substr(0, 49) : v;
}

}  // namespace

// The text handed on is not null, which is how the page tells a failure or notice from the success
// that onUsed reports with a null text.
void CCardPropSub::DelegateUi::showMessage(const std::string& text) {
    if (m_tile->m_pDelegate) m_tile->m_pDelegate->callMessageBox(std::string(), text.c_str());
}

CCardPropSub* CCardPropSub::create() { return createNode<CCardPropSub>(); }

CCardPropSub* CCardPropSub::ShowCardPropSubPage() {
    return showScreen<CCardPropSub, CCardPropSubLayerLoader>("CardPropSub", kLayoutFile);
}

// m_reply keeps the address of m_ui; m_ui is declared before it, so it is built first and
// destroyed last.
CCardPropSub::CCardPropSub()
    : ScreenLayer(ScreenKind::Dialog), m_ui(this), m_reply(this, &m_ui, ReplyHandler::Form::OwnFlag) {
    // The strings are matched with names in the layout, so spellings such as "labelbuttom" and
    // "cardPositon" cannot be corrected here alone. The fields start null, hence the checks before
    // each use.
    addMember("playername", m_pName);
    addMember("labeltop", m_pTop);
    addMember("labelbuttom", m_pBottom);
    addMember("gongzi", m_pCaption);
    addMember("useButton", m_pUseButton);
    addMember("selectButton", m_pSelectButton);
    addMember("duihao", m_pTick);
    addMember("LightBK", m_pLightBK);
    addMember("darkBK", m_pDarkBK);
    addMember("cardPositon", m_pCardPosition);
    addMember("changshangMark", m_pMark);
    addMenuSelector("useButton", ENG_MENU(CCardPropSub::useButton));

    m_reply.notices(cardtexts::tileNotices());
    m_reply.expectDictionary("upr", [this](Dictionary* p, Dictionary*) { onUsed(p); })
        .failureTexts("uprf", cardtexts::useFailures(kBuyBench))
        // No reply: the page is told as of a busy server, and its box gives the buttons back.
        .noReplyText(cardtexts::kTileBusy);
}

// A tile can go while its "upr" is still out; dropping it as delegate keeps a late reply from
// reaching a destroyed object.
CCardPropSub::~CCardPropSub() { releaseSocketDelegate(this); }

void CCardPropSub::onNodeLoaded(Node* node, NodeLoader*) {
    if (node == this && m_pMark) m_pMark->setVisible(false);
}

std::string CCardPropSub::lookup(const char* table, const char* column, const char* keyColumn, const std::string& key) {
    DBQuery q(table);
    q.column(column).where(keyColumn, key);
    return DBLookupState::of<CCardPropSub>().lookupValue(q, column);
}

// Call before the init methods: they read both values once, and a caption already set is not
// redone when the path changes later.
void CCardPropSub::setEnterPath(int path, int pickMode) {
    m_enterPath = path;
    m_pickMode = pickMode;
    if (path == kInventoryPath) setUseMode();
    else setSelectMode();
}

// Adds the head without removing an earlier one, so a tile is to be filled once.
void CCardPropSub::putPortrait(Node* portrait) {
    if (!portrait) return;
    if (m_pCardPosition) portrait->setPosition(m_pCardPosition->getPosition());
    addChild(portrait);
}

// Values come in screen order, top line first. All eight are plain strings, so a swapped pair
// compiles and shows up only on screen.
void CCardPropSub::setRatings(const std::string& a1, const std::string& a2, const std::string& a3,
                              const std::string& a4, const std::string& b1, const std::string& b2,
                              const std::string& b3, const std::string& b4) {
    if (m_pTop) m_pTop->setString("得分:" + a1 + "  配合:" + a2 + "  稳定:" + a3 + "  速度:" + a4);
    if (m_pBottom) m_pBottom->setString("投篮:" + b1 + "  抢断:" + b2 + "  传球:" + b3 + "  弹跳:" + b4);
}

void CCardPropSub::setCaption(const std::string& text, const Color3B& colour) {
    if (!m_pCaption) return;
    m_pCaption->setString(text);
    m_pCaption->setColor(colour);
}

void CCardPropSub::initPlayerCardInfo(const sPlayerCard& card) {
    m_kind = kPlayerCard;
    m_playerCard = card;
    CCardHead* head = CCardHead::ShowHeadPage();
    if (head) head->initPlayerCardInfo(card, true);
    putPortrait(head);
    m_key = card.key;
    m_id = card.id;
    setRatings(card.defence, card.teamwork, card.stability, card.speed, card.shooting, card.steal, card.passing,
               card.jumping);
    if (m_enterPath == kInventoryPath) {
        setCaption("战斗力: " + card.power, kGreen);
    } else {
        // What the card gives when fed.
        const long long exp = development::playerExperience(eng::intLeaf(card.quality).value_or(0),
                                                            eng::intLeaf(card.level).value_or(0),
                                                            eng::intLeaf(card.experience).value_or(0));
        setCaption(std::to_string(exp) + " 经验", kOrange);
    }
    if (m_pName) m_pName->setString(card.name);
}

void CCardPropSub::initExpCardInfo(const sExpCard& card) {
    m_kind = kExpCard;
    m_expCard = card;
    // Undoes what use mode showed, so setEnterPath must come first; a setUseMode after this fill
    // would bring the button back.
    if (m_pUseButton) m_pUseButton->setVisible(false);
    CCardHead* head = CCardHead::ShowHeadPage();
    if (head) head->initExpCardInfo(card);
    putPortrait(head);
    m_key = card.key;
    m_id = card.id;
    setCaption(card.experience + " 经验", kOrange);
    if (m_pName) m_pName->setString(card.name);
}

void CCardPropSub::initPlayerInfo(Dictionary* player) {
    m_kind = kPlayerRecord;
    // Kept as a plain pointer with no retain: the record must outlive any use of getPlayerInfo.
    // This fill leaves m_id alone, and m_key becomes the player's own key rather than a prop key.
    m_playerRecord = player;
    CCardHead* head = CCardHead::ShowHeadPage();
    if (head) head->initPlayerInfo(player, true);
    putPortrait(head);
    m_playerKey = player ? player->valueForKey("bk")->getString() : std::string();
    m_key = m_playerKey;
    setRatings(rating(player, "dfc"), rating(player, "ph"), rating(player, "wd"), rating(player, "psd"),
               rating(player, "ptl"), rating(player, "pqd"), rating(player, "pcq"), rating(player, "tt"));
    const int level = eng::intLeaf(rating(player, "dj")).value_or(0);
    if (m_pickMode == kPromotionPick) {
        if (m_enterPath != kStarUpPath) {
            setCaption("战斗力: " + rating(player, "zzd"), kGreen);
        } else {
            // Only a level equal to a non-zero cap qualifies. With a cap of 30, level 30 shows
            // "30/30" in green, while level 25 shows "25/30" in red and locks the tile.
            const int need = development::starCap(eng::intLeaf(rating(player, "ysc")).value_or(0));
            if (need != 0 && level == need) {
                setCaption(format("%d/%d  可以升星", level, level), kGreen);
            } else {
                setCaption(format("%d/%d  等级不足", level, need), kRed);
                setUnTouchable();
            }
        }
    } else if (m_pickMode == kLevelUpPick) {
        // zq_prop rows point at their player through p_use_string, so the player's key finds the
        // experience value. A value that is not a number counts as 0.
        const int exp = eng::intLeaf(lookup("zq_prop", "p_baller_experience", "p_use_string", m_playerKey)).value_or(0);
        const long long total = development::playerExperience(eng::intLeaf(rating(player, "pz")).value_or(0), level, exp);
        setCaption(std::to_string(total) + " 经验", kOrange);
    }
    if (m_pName) m_pName->setString(lookup("zq_basketballer", "p_cname", "key", m_playerKey));
    if (eng::intLeaf(rating(player, "cs")).value_or(0) == 1 && m_pMark) m_pMark->setVisible(true);
}

void CCardPropSub::setUseMode() {
    if (m_pUseButton) {
        // Reverses both steps of setSelectMode; showing the button without enabling it would leave
        // it dead to taps.
        m_pUseButton->setVisible(true);
        m_pUseButton->setEnabled(true);
    }
    if (m_pSelectButton) m_pSelectButton->setVisible(false);
}

void CCardPropSub::setSelectMode() {
    if (m_pSelectButton) m_pSelectButton->setVisible(true);
    if (m_pUseButton) {
        m_pUseButton->setVisible(false);
        m_pUseButton->setEnabled(false);
    }
}

// Depends on m_kind, so it must follow a fill, whose caption it replaces. For a server record it
// changes nothing.
void CCardPropSub::setPriceText() {
    if (m_kind == kPlayerCard) setCaption("价格: " + m_playerCard.price, kGreen);
    else if (m_kind == kExpCard) setCaption("价格: " + m_expCard.price, kGreen);
}

void CCardPropSub::setUseButtonDisable() { setUseButtonUnEnabled(); }

void CCardPropSub::setUseButtonUnEnabled() {
    if (m_pUseButton) m_pUseButton->setEnabled(false);
}

void CCardPropSub::setUseButtonEnabled() {
    if (m_pUseButton) m_pUseButton->setEnabled(true);
}

// One way: nothing in the class sets m_touchable back to true. The flag is only advice for the
// page, which does the hit-testing.
void CCardPropSub::setUnTouchable() {
    if (m_pLightBK) m_pLightBK->setVisible(false);
    if (m_pDarkBK) m_pDarkBK->setVisible(true);
    m_touchable = false;
}

void CCardPropSub::setPromoteEnableText() { setCaption("可用于提升 ", kGreen); }

void CCardPropSub::setPromoteUnEnableText() {
    setCaption("天赋不符 ", kRed);
    setUnTouchable();
}

// Does not look at m_touchable, so that check is left to the caller.
void CCardPropSub::setSelectedState() {
    if (m_pTick) m_pTick->setVisible(true);
    m_selected = true;
}

void CCardPropSub::setNormalState() {
    if (m_pTick) m_pTick->setVisible(false);
    m_selected = false;
}

void CCardPropSub::useButton(Ref*) {
    playClickSound();
    tcpCardProp();
    // The tick polls for the parked reply: one that arrives 1.2 s after the tap is handled at
    // about 2.0 s.
    schedule(ENG_SCHEDULE(CCardPropSub::resolveUse), kReplyInterval);
}

// Only useButton starts the tick. Any other caller must see that resolveUse runs, or m_useBusy
// stays set and later requests are dropped.
void CCardPropSub::tcpCardProp() {
    if (m_useBusy) return;
    if (m_pDelegate) m_pDelegate->setSubPageUseButtonUnEnabled();
    m_useBusy = true;
    GameRequest("ml", "upr").add("w", "0").add("d", "").userKeyHere().add("id", m_id).send(this);
}

void CCardPropSub::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }

void CCardPropSub::callSocketNoReply() { m_reply.callSocketNoReply(); }

void CCardPropSub::resolveUse(float) {
    if (!m_reply.replyPending()) return;
    // The page may release this tile from inside a handler: keep it until the end.
    RefGuard self(this);
    m_reply.resolve();
    // Cleared after the handlers have run, so a use started from inside one of them is still
    // refused by tcpCardProp.
    m_useBusy = false;
    unschedule(ENG_SCHEDULE(CCardPropSub::resolveUse));
}

void CCardPropSub::onUsed(Dictionary* p) {
    const std::string name = lookup("zq_basketballer", "p_cname", "key", p->valueForKey("bk")->getString());
    if (!m_pDelegate) return;
    // Delegate and id are copied before the first callback, so both calls reach the same page with
    // the same id whatever the first one does to the tile.
    CCardPropSubDelegate* delegate = m_pDelegate;
    const std::string id = m_id;
    delegate->callMessageBox(name, nullptr);
    delegate->callUpDatePage(id);
}
