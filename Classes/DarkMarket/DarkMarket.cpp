/*
 * Runs the black market page, where five slots offer player cards, an experience card and
 * equipment for gold or silver. Once the layout is loaded, a short delay leads to the list
 * request; the reply handler passes list and refresh replies to takeList, which stores the raw
 * figures and has InitDarkMarket turn them into terms, buttons and pictures. A purchase goes from
 * buy through a request to onBought, which settles the money on the client. The slot character
 * kept in m_pending links those two steps. Balances live in global text variables that the page
 * reads and rewrites.
 */
#include "DarkMarket/DarkMarket.h"
#include "Clock.h"
#include "DBLookup.h"
#include "DarkMarket/DarkMarketFlow.h"
#include "DarkMarket/DarkMarketTexts.h"
#include "MyMessageBox/MyMessageBox.h"
#include "PageKit.h"
#include "Pages.h"
#include "PlayerState.h"
#include "ReadInt.h"
#include "RequestEnvelope.h"
#include "TextUtils.h"
#include <climits>
#include <cmath>
#include <cstdio>

using namespace eng;
using namespace darkmarket;

namespace {

// Sets a picture known to the package (a frame the package lacks is logged as missing).
void setFrame(Sprite* s, const std::optional<std::string>& frame) {
    // An empty optional means there is no picture for the value, so the node keeps the frame it
    // has.
    if (!s || !frame) return;
    if (SpriteFrame* f = SpriteFrameCache::shared().spriteFrameByName(*frame)) s->setDisplayFrame(f);
}

// A picture named by the server: only ever a frame of the cache; another name leaves it.
void setServerFrame(Sprite* s, const std::string& frame) {
    if (!s) return;
    // The name is checked first because it comes from the server: an unknown one is logged and the
    // old picture stays, without a cache lookup for a missing frame.
    if (!SpriteFrameCache::shared().hasFrame(frame)) {
        log("black market: no picture %s", frame.c_str());
        return;
    }
    setFrame(s, frame);
}

void setColour(LabelTTF* l, const std::optional<Color3B>& c) {
    if (l && c) l->setColor(*c);
}

// Whole microseconds, so that elapsed time is an exact integer difference: 1.5 seconds becomes
// 1500000.
long long nowMicros() { return std::llround(WallClock::now() * 1e6); }

int balance(const std::string& text) { return clampFigure(kit::number(text, 0)); }

// Lists from the server may be shorter than the number of slots; a position past the end reads as
// empty text instead of going out of bounds.
std::string entryOf(const std::vector<std::string>& list, std::size_t i) {
    return i < list.size() ? list[i] : std::string();
}

// One row of `table` by key: the named columns, nullopt when the key has no row.
std::optional<std::map<std::string, std::string>> rowOf(const char* table, std::initializer_list<const char*> columns,
                                                         const std::string& key) {
    if (key.empty()) return std::nullopt;
    // The lookup state is shared by the whole class, and lookupRows empties its row list first. A
    // second call therefore discards the rows of the first, which is why the result is handed out
    // as a map of its own strings.
    DBLookupState& db = DBLookupState::of<DarkMarket>();
    Array* rows = db.lookupRows(DBQuery(table).columns(columns).where("key", key));
    auto* row = rows && rows->count() > 0 ? dynamic_cast<Dictionary*>(rows->objectAtIndex(0)) : nullptr;
    if (!row) return std::nullopt;
    std::map<std::string, std::string> out;
    // Every requested column gets an entry, so callers may use at() with the names they asked for;
    // a name that was not requested would throw.
    for (const char* c : columns) out[c] = kit::leaf(row, c);
    return out;
}

}  // namespace

namespace darkmarket {

ScreenLayer* showDarkMarket() { return DarkMarket::ShowDarkMarket(); }

}  // namespace darkmarket

DarkMarket* DarkMarket::create() { return createNode<DarkMarket>(); }

DarkMarket* DarkMarket::ShowDarkMarket() { return showScreen<DarkMarket, DarkMarketLoader>("DarkMarket", kLayoutFile); }

DarkMarket::DarkMarket()
    : ScreenLayer(ScreenKind::Page), m_ui(this, 0), m_reply(this, &m_ui, ReplyHandler::Form::Immediate) {
    setLayerDepthFlag(&global_bIsFirstLayerOpen);
    // Each slot's nodes; a slot without one of them has none in the layout.
    struct Names {
        const char *buy, *picture, *frame, *grade, *stars[4], *name, *second, *third, *extraName, *extra, *extraSprite,
            *price, *coin;
    };
    // Row order fixes the slot index: the characters '1' to '5' used by buy and onBought are this
    // index plus one, so '2' is row 1, the trainer. Reordering rows would connect a purchase to
    // the wrong button.
    static const Names kNames[kSlots] = {
        {"DarkPlayer1Buybtn", "Player1HeadSpr", "Player1LightSpr", "Player1PositionSpr",
         {"Player1Star2Spr", "Player1Star3Spr", "Player1Star4Spr", "Player1Star5Spr"}, "Player1NameLabel",
         "Player1PositionLabel", "Player1PowerLabel", nullptr, nullptr, nullptr, "BuyPlayer1NeedLabel",
         "DarkPlayer1CostSpr"},
        {"DarkTrainerBuyBtn", "TrainerHeadSpr", "TrainerLightSpr", "TrainerPositionSpr",
         {"TrainerStar2Spr", "TrainerStar3Spr", "TrainerStar4Spr", "TrainerStar5Spr"}, "TrainerNameLabel", nullptr,
         "TrainerExperienceLabel", nullptr, nullptr, nullptr, "BuyTrainerNeedLabel", "DarkTrainerCostSpr"},
        {"DarkPlayer2Buybtn", "Player2HeadSpr", "Player2LightSpr", "Player2PositionSpr",
         {"Player2Star2Spr", "Player2Star3Spr", "Player2Star4Spr", "Player2Star5Spr"}, "Player2NameLabel",
         "Player2PositionLabel", "Player2PowerLabel", nullptr, nullptr, nullptr, "BuyPlayer2NeedLabel",
         "DarkPlayer2CostSpr"},
        {"DarkEquip1BuyBtn", "Equip1OfSpr", nullptr, nullptr, {}, "Equip1NameLabel", "Equip1PowerLabel", nullptr,
         "Equip1ExtraNameLabel", "Equip1ExtraLabel", "Equip1ExtraSpr", "BuyEquip1NeedLabel", "DarkEquip1CostSpr"},
        {"DarkEquip2BuyBtn", "Equip2OfSpr", nullptr, nullptr, {}, "Equip2NameLabel", "Equip2PowerLabel", nullptr,
         "Equip2ExtraNameLabel", "Equip2ExtraLabel", "Equip2ExtraSpr", "BuyEquip2NeedLabel", "DarkEquip2CostSpr"},
    };
    // Null names are skipped, leaving that slot without the node. The generic parameter lets one
    // lambda bind buttons, sprites and labels alike.
    auto bind = [this](const char* name, auto*& slot) {
        if (name) addMember(name, slot);
    };
    for (std::size_t i = 0; i < kSlots; ++i) {
        const Names& n = kNames[i];
        Slot& s = m_slots[i];
        bind(n.buy, s.buy);
        bind(n.picture, s.picture);
        bind(n.frame, s.frame);
        bind(n.grade, s.grade);
        for (std::size_t k = 0; k < 4; ++k) bind(n.stars[k], s.stars[k]);
        bind(n.name, s.name);
        bind(n.second, s.second);
        bind(n.third, s.third);
        bind(n.extraName, s.extraName);
        bind(n.extra, s.extra);
        bind(n.extraSprite, s.extraSprite);
        bind(n.price, s.price);
        bind(n.coin, s.coin);
    }
    addMember("DarkRefreshBtn", m_refreshBtn);
    addMember("DarkRefreshLabel", m_refreshLabel);
    addMember("DarkPromptTimeLabel", m_timeLabel);
    addMember("DarkUserGoldLabel", m_goldLabel);
    addMember("DarkUserSilverLabel", m_silverLabel);
    addMenuSelector("CloseMenuAction", ENG_MENU(DarkMarket::CloseMenuAction));
    addMenuSelector("DarkPlayer1BuyAction", ENG_MENU(DarkMarket::DarkPlayer1BuyAction));
    addMenuSelector("DarkTrainerBuyAction", ENG_MENU(DarkMarket::DarkTrainerBuyAction));
    addMenuSelector("DarkPlayer2BuyAction", ENG_MENU(DarkMarket::DarkPlayer2BuyAction));
    addMenuSelector("DarkEquip1BuyAction", ENG_MENU(DarkMarket::DarkEquip1BuyAction));
    addMenuSelector("DarkEquip2BuyAction", ENG_MENU(DarkMarket::DarkEquip2BuyAction));
    addMenuSelector("DarkRefreshAction", ENG_MENU(DarkMarket::DarkRefreshAction));
    addMenuSelector("toChargeSystemAction", ENG_MENU(DarkMarket::toChargeSystemAction));

    // Both list replies end in takeList; the flag tells the opening list ("ubm") from a refresh
    // ("rub"), which matters for charging. The purchase handler ignores the reply's content and
    // relies on m_pending instead.
    m_reply.notices(texts::notices())
        .noReplyText(texts::kBusyAgain)
        .defaultFailureText(std::string())
        .failureTexts("ubmf", texts::kListFailures, texts::kUnknown)
        .failureTexts("bubf", texts::kBuyFailures, texts::kUnknown)
        .failureTexts("rubf", texts::kRefreshFailures, texts::kUnknown)
        .expectDictionary("ubm", [this](Dictionary* p, Dictionary*) { takeList(p, true); })
        .expectDictionary("rub", [this](Dictionary* p, Dictionary*) { takeList(p, false); })
        .expect("bub", [this](Ref*, Dictionary*) { onBought(); });
}

// The clock starts and the balances appear before there is any list. The busy state set here lasts
// until initData runs, a tenth of a second later, and sends the first request.
void DarkMarket::onLayoutLoaded() {
    m_startMicros = nowMicros();
    showMoney();
    schedule(ENG_SCHEDULE(DarkMarket::initData), 0.1f);
    m_ui.startBusy();
    schedule(ENG_SCHEDULE(DarkMarket::TimeUpData));
}

void DarkMarket::initData(float) {
    m_ui.stopBusy();
    // A scheduled step repeats, so it removes itself here; otherwise the list would be requested
    // again every tenth of a second.
    unschedule(ENG_SCHEDULE(DarkMarket::initData));
    DarkMarketInitSocket();
}

void DarkMarket::TimeUpData(float) {
    const long long now = nowMicros();
    // Elapsed time is taken from the clock rather than added up per call, so late or uneven calls
    // do not make the countdown drift. A start of 1000000 and a present time of 3500000 pass
    // 2500000 microseconds.
    const Tick t = tick(m_countdown, now - m_startMicros);
    // At zero the countdown starts again from "js" by itself; no request goes out.
    if (t.restart) m_startMicros = now;
    kit::setLabel(m_timeLabel, countdownText(t.remaining));
}

// Sent with the page as the client's delegate: its callSocketFinished enables the refresh
// button after every reply.
void DarkMarket::send(const GameRequest& request) {
    request.send(this);
    m_reply.sent();
}

void DarkMarket::DarkMarketInitSocket() { send(GameRequest("ml", "ubm")); }

void DarkMarket::DarkCompelRefreshSocket() {
    // Disabled before the request leaves, so a second tap cannot send another refresh while this
    // one is waiting.
    if (m_refreshBtn) m_refreshBtn->setEnabled(false);
    send(GameRequest("ml", "rub"));
}

void DarkMarket::DarkBuySomethingSocket(char slot) {
    // The slot must be a character from '1' to '5'; it is not checked here. For '3' the key comes
    // from m_terms[2], while the request carries "3" itself as "pid".
    const std::string key = m_terms[static_cast<std::size_t>(slot - '1')].key;
    send(GameRequest("ml", "bub").userKeyHere().add("pid", std::string(1, slot)).add("sk", key));
}

void DarkMarket::buy(char slot) {
    const Terms& t = m_terms[static_cast<std::size_t>(slot - '1')];
    // Before any list the terms are unset and nothing is sent.
    const std::optional<bool> pays = affordable(t, balance(global_GoldCoins), balance(global_SilverCoins));
    if (!pays) return;
    // The currency may be dereferenced here because an answer from affordable means the terms are
    // set.
    if (!*pays) {
        showBox(*t.currency == kGold ? texts::kNoGold : texts::kNoSilver);
        return;
    }
    // Must be set before sending: onBought learns from it which slot was bought.
    m_pending = slot;
    DarkBuySomethingSocket(slot);
}

void DarkMarket::DarkRefreshAction(Ref*) {
    // A remaining free refresh needs no gold, and a balance equal to the price is enough. Nothing
    // is deducted here; that happens in InitDarkMarket once the new list has arrived.
    if (m_free > 0 || balance(global_GoldCoins) >= m_refreshPrice)
        DarkCompelRefreshSocket();
    else
        showBox(texts::kNoGold);
}

void DarkMarket::toChargeSystemAction(Ref*) {
    pages::Opener by;
    by.parent = this;
    by.depthFlag = &global_bIsSecondLayerOpen;
    by.click = true;
    pages::open("RechargeSystem360", by);
}

void DarkMarket::CloseMenuAction(Ref*) { closeScreen(); }

void DarkMarket::closeScreen() {
    leaveScreen();
}

void DarkMarket::onExit() {
    unschedule(ENG_SCHEDULE(DarkMarket::TimeUpData));
    ScreenLayer::onExit();
}

void DarkMarket::callSocketFinished(Array* lines) {
    // Held across the reply handling because a member is still read afterwards, even if a handler
    // closes the page.
    RefGuard self(this);
    m_reply.callSocketFinished(lines);
    if (m_refreshBtn) m_refreshBtn->setEnabled(true);
}

// ---- the list ----

void DarkMarket::takeList(Dictionary* p, bool firstRequest) {
    // A missing or unreadable figure keeps the page's value.
    m_countdown = std::clamp(kit::number(p, "js", m_countdown), 0, kMaxCountdown);
    m_free = clampFigure(kit::number(p, "mc", m_free));
    // The opening list has no earlier count to compare with, so its own count is stored as the
    // previous one; m_firstList then keeps a count of 0 from being taken for a paid refresh.
    if (firstRequest) m_previousFree = m_free;
    m_refreshPrice = clampFigure(kit::number(p, "sx", m_refreshPrice));
    m_marks = clampFigure(kit::number(p, "ig", m_marks));
    // Five parallel texts, separated by '|': the same position in each describes the same entry.
    // They are stored raw and split in InitDarkMarket.
    m_rawKeys = kit::leaf(p, "sk");
    m_rawTypes = kit::leaf(p, "st");
    m_rawCurrencies = kit::leaf(p, "ct");
    m_rawPrices = kit::leaf(p, "cc");
    m_rawExtras = kit::leaf(p, "jyk");
    InitDarkMarket();
}

// Rebuilds the page from the stored figures. The order matters: the charge compares the previous
// free count with zero before that count is replaced, and the terms and split lists must be ready
// before the show methods read them.
void DarkMarket::InitDarkMarket() {
    m_names.fill(std::string());
    if (std::optional<std::string> caption = refreshCaption(m_free, m_refreshPrice)) kit::setLabel(m_refreshLabel, *caption);
    // A paid refresh is charged here, at the price the refresh reply names.
    if (m_previousFree && *m_previousFree == 0 && !m_firstList) {
        // The count before this reply decides. Going from 1 to 0 used up a free refresh and costs
        // nothing; the next one starts from 0 and is charged, so 500 gold at a price of 20 becomes
        // 480. The wider type keeps the subtraction from overflowing before the clamp.
        const long long gold = static_cast<long long>(kit::number(global_GoldCoins, 0)) - m_refreshPrice;
        global_GoldCoins = std::to_string(std::clamp<long long>(gold, INT_MIN, INT_MAX));
        kit::setLabel(m_goldLabel, global_GoldCoins);
    }
    m_firstList = false;
    m_previousFree = m_free;

    // Set in both directions, so a button disabled by a purchase becomes usable again when the new
    // marks no longer count its slot as sold.
    for (int i = 0; i < kSlots; ++i)
        if (MenuItem* b = m_slots[static_cast<std::size_t>(i)].buy) b->setEnabled(!isSold(m_marks, i));

    for (auto* list : {&m_keys, &m_extras, &m_types, &m_currencies, &m_prices}) list->clear();
    myCutString(m_rawKeys, '|', m_keys);
    myCutString(m_rawExtras, '|', m_extras);
    myCutString(m_rawTypes, '|', m_types);
    myCutString(m_rawCurrencies, '|', m_currencies);
    myCutString(m_rawPrices, '|', m_prices);
    for (std::size_t i = 0; i < kSlots; ++i) {
        // Fresh terms per slot, so nothing survives from the previous list. A missing or
        // unreadable currency or price stays unset, which is different from zero.
        Terms t;
        if (i < m_currencies.size())
            if (std::optional<int> c = readInt(m_currencies[i])) t.currency = *c - 1;
        if (i < m_prices.size())
            if (std::optional<int> c = readInt(m_prices[i])) t.price = clampFigure(*c);
        t.key = entryOf(m_keys, i);
        m_terms[i] = t;
    }

    // The entry's type picks the slot it is drawn in, while the entry's position picks its data.
    // This loop follows the length of the type list, which may exceed the number of slots; hence
    // the bounds checks before writing m_names.
    for (std::size_t i = 0; i < m_types.size(); ++i) {
        switch (kit::number(m_types[i], 0)) {
        case kExperienceCard: showTrainer(i); break;
        case kEquipment:
            // The toggle alternates between the two equipment slots. Two equipment entries in one
            // list flip it twice, so the next list starts with the same slot again.
            showEquipment(m_slots[m_equipToggle ? kEquip1 : kEquip2], i);
            m_equipToggle = !m_equipToggle;
            break;
        case kPlayerCard:
            showPlayer(m_slots[m_playerToggle ? kPlayer1 : kPlayer2], i);
            m_playerToggle = !m_playerToggle;
            break;
        default: break;
        }
    }
}

void DarkMarket::showPrice(Slot& s, std::size_t entry) {
    kit::setLabel(s.price, entryOf(m_prices, entry));
    // The picture is chosen by the currency number as received, not by the value reduced by one
    // that the terms hold.
    setFrame(s.coin, coinPicture(kit::number(entryOf(m_currencies, entry), 0)));
}

void DarkMarket::showStars(Slot& s, int stars) {
    if (!starPicture(stars)) return;
    setFrame(s.grade, starPicture(stars));
    // The array starts at the second star, hence the offset of 2: with 3 stars, indexes 0 and 1
    // are shown and 2 and 3 hidden. Hiding matters because the slot is reused by later lists.
    for (std::size_t k = 0; k < s.stars.size(); ++k) kit::setShown(s.stars[k], static_cast<int>(k) + 2 <= stars);
}

void DarkMarket::showTrainer(std::size_t entry) {
    Slot& s = m_slots[kTrainer];
    std::vector<std::string> pieces;
    // The extra text holds the picture name, then the experience, separated by '-'. The picture
    // name also determines the star count; if it gives none, picture and price are already handled
    // and the remaining nodes keep their content.
    myCutString(entryOf(m_extras, entry), '-', pieces);
    const std::string picture = pieces.empty() ? std::string() : pieces[0];
    setServerFrame(s.picture, picture + ".png");
    showPrice(s, entry);
    const std::optional<int> stars = coachStars(picture);
    if (!stars) return;
    // Grades count from zero and stars from one, so 3 stars use grade 2 for both frame and name
    // colour.
    setFrame(s.frame, gradeFrame(*stars - 1));
    showStars(s, *stars);
    kit::setLabel(s.name, experienceName(*stars));
    setColour(s.name, gradeColour(*stars - 1));
    if (entry < m_names.size()) m_names[entry] = experienceName(*stars);
    const int experience = pieces.size() > 1 ? clampFigure(kit::number(pieces[1], 0)) : 0;
    kit::setLabel(s.third, kit::format(texts::kPowerBonus, experience));
}

void DarkMarket::showEquipment(Slot& s, std::size_t entry) {
    const auto row = rowOf("zq_items", {"i_name", "i_image", "i_self_level"}, entryOf(m_keys, entry));
    // Shown before the row is examined, so an item absent from the database still gets its price
    // and power.
    showPrice(s, entry);
    if (row) {
        const std::string& name = row->at("i_name");
        if (entry < m_names.size()) m_names[entry] = name;
        setFrame(s.picture, row->at("i_image"));
        kit::setLabel(s.name, name);
        setColour(s.name, gradeColour(kit::number(row->at("i_self_level"), 0) - 1));
    }
    std::vector<std::string> pieces;
    // For example, "120-Speed-5" gives power 120, an extra line named from "Speed" and the
    // percentage 5; "120" alone gives just the power.
    myCutString(entryOf(m_extras, entry), '-', pieces);
    const int power = std::clamp(kit::number(pieces.empty() ? std::string() : pieces[0], 0), -kMaxFigure, kMaxFigure);
    kit::setLabel(s.second, kit::format(texts::kPowerBonus, power));
    // Three pieces: the attribute and its percentage; otherwise no extra line.
    const bool extra = pieces.size() >= 3;
    if (extra) {
        kit::setLabel(s.extraName, pieces[1] + texts::kAttributePower);
        kit::setLabel(s.extra, kit::format(texts::kPercent, clampFigure(kit::number(pieces[2], 0))));
    }
    for (Node* n : {static_cast<Node*>(s.extraName), static_cast<Node*>(s.extra), static_cast<Node*>(s.extraSprite)})
        kit::setShown(n, extra);
}

void DarkMarket::showPlayer(Slot& s, std::size_t entry) {
    const auto card = rowOf("zq_prop", {"p_name", "p_level", "p_baller_quality", "p_use_string"}, entryOf(m_keys, entry));
    // Two steps: the entry's key finds the card, and the card's p_use_string is the key of the
    // player row. Without a card the second lookup is skipped; without a player row, position and
    // picture stay as they were.
    const auto player =
        card ? rowOf("zq_basketballer", {"p_suggestlocation", "p_images"}, card->at("p_use_string")) : std::nullopt;
    kit::setLabel(s.third, entryOf(m_extras, entry));
    showPrice(s, entry);
    if (!card) return;
    const std::string& name = card->at("p_name");
    if (entry < m_names.size()) m_names[entry] = name;
    kit::setLabel(s.name, name);
    if (player) {
        kit::setLabel(s.second, player->at("p_suggestlocation"));
        setFrame(s.picture, player->at("p_images") + ".png");
    }
    // The stars come from p_baller_quality, but frame and name colour from p_level, so the two can
    // differ on one card.
    showStars(s, kit::number(card->at("p_baller_quality"), 0));
    const int grade = kit::number(card->at("p_level"), 0) - 1;
    setFrame(s.frame, gradeFrame(grade));
    setColour(s.name, gradeColour(grade));
}

// ---- the purchase ----

void DarkMarket::onBought() {
    // The character '0' means no purchase is pending; a reply arriving then changes no balance and
    // just redraws the money.
    if (m_pending >= '1' && m_pending <= '5') {
        const std::size_t slot = static_cast<std::size_t>(m_pending - '1');
        const Terms& t = m_terms[slot];
        if (m_slots[slot].buy) m_slots[slot].buy->setEnabled(false);
        // A reference to the global balance, so the assignment below changes the amount the rest
        // of the game sees. An unset price deducts nothing.
        std::string& money = t.currency == kGold ? global_GoldCoins : global_SilverCoins;
        const long long left = static_cast<long long>(kit::number(money, 0)) - t.price.value_or(0);
        money = std::to_string(std::clamp<long long>(left, INT_MIN, INT_MAX));
        char buf[512];
        // The buffer bounds the message: a very long name is cut to fit, with the terminator kept.
        std::snprintf(buf, sizeof buf, texts::kBought, m_names[slot].c_str());
        showBox(buf);
        // Slots before the first equipment slot hold cards, the trainer's included, so they raise
        // the player flag; the others raise the equipment flag.
        if (slot < kEquip1)
            global_playerNewFlag = 1;
        else
            global_equipmentNewFlag = 1;
    }
    // Cleared after use, so that a repeated reply cannot charge the same purchase twice.
    m_pending = '0';
    showMoney();
}

void DarkMarket::showMoney() {
    kit::setLabel(m_goldLabel, global_GoldCoins);
    kit::setLabel(m_silverLabel, global_SilverCoins);
}

void DarkMarket::showBox(const std::string& text) { m_ui.showMessage(text); }
