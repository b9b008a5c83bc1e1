/*
 * Binds seven day slots to the layout, asks the server for the calendar and turns the replies into
 * sprites and labels. The path runs from onLayoutLoaded through the delayed initData to the "qsd"
 * request, then onDays stores the day, keys and states that SevenDaysSystemInit draws from. A
 * claim goes out as "rugp" and ends in onClaimed or onClaimFailed. Messages that should end the
 * page go through showClosingMessage, whose OK returns by afterFinishMessageBox. The card rows sit
 * in a lookup state kept per class, not per page, so they are cleared both on loading and on
 * destruction.
 */
#include "SevenDaysPackageSystem/SevenDaysPackageSystem.h"
#include "CardPictures.h"
#include "DBLookup.h"
#include "MainCityLayer/card/CardRecords.h"
#include "PageKit.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include "SevenDaysPackageSystem/SevenDaysFlow.h"
#include "SevenDaysPackageSystem/SevenDaysTexts.h"
#include <algorithm>

using namespace eng;
namespace texts = sevendays::texts;

ScreenLayer* sevendays::showSevenDaysPackageSystem() { return SevenDaysPackageSystem::ShowSevenDaysPackageSystem(); }

SevenDaysPackageSystem* SevenDaysPackageSystem::create() { return createNode<SevenDaysPackageSystem>(); }

SevenDaysPackageSystem* SevenDaysPackageSystem::ShowSevenDaysPackageSystem() {
    return showScreen<SevenDaysPackageSystem, SevenDaysPackageSystemLoader>("SevenDaysPackageSystem", kLayoutFile);
}

// m_reply is given the address of m_ui, so m_ui has to stay declared before it in the class:
// members are built in declaration order, whatever the order of this list.
SevenDaysPackageSystem::SevenDaysPackageSystem()
    : ScreenLayer(ScreenKind::Page), m_ui(this, 0, kBusyZ), m_reply(this, &m_ui, ReplyHandler::Form::Immediate) {
    for (int i = 0; i < sevendays::kDays; ++i) {
        // Layout names count from 1 and the array from 0: m_days[0] takes "spriteday1", and its
        // first star is "player1StartSprite1". A name that differs from the layout leaves its
        // pointer null, which is why later code checks before use.
        const std::string n = std::to_string(i + 1);
        Day& d = m_days[static_cast<std::size_t>(i)];
        addMember(("spriteday" + n).c_str(), d.frame);
        addMember(("DayMenu" + n).c_str(), d.menu);
        addMember(("topBkSprite" + n).c_str(), d.cover);
        addMember(("rewardFlagSprite" + n).c_str(), d.badge);
        addMember(("playerBKSprite" + n).c_str(), d.background);
        addMember(("playerSprite" + n).c_str(), d.picture);
        addMember(("positionBKSprite" + n).c_str(), d.positionBadge);
        for (int s = 0; s < sevendays::kStars; ++s)
            addMember(("player" + n + "StartSprite" + std::to_string(s + 1)).c_str(),
                      d.stars[static_cast<std::size_t>(s)]);
        addMember(("positionLabel" + n).c_str(), d.position);
        addMember(("LevelLabel" + n).c_str(), d.level);
        addMember(("nameLabel" + n).c_str(), d.name);
    }
    addMenuSelector("CloseMenuAction", ENG_MENU(SevenDaysPackageSystem::CloseMenuAction));
    addMenuSelector("ReceiveGiftAction", ENG_MENU(SevenDaysPackageSystem::ReceiveGiftAction));
    setLayerDepthFlag(&global_bIsFirstLayerOpen);
    SpriteFrameCache::shared().addSpriteFramesWithFile(kSheet);
    setOwnSpriteSheets({kSheet});
    // This page hears "gbbif" where others hear "tonly".
    m_reply.notices({{"perr", texts::kPerr}, {"restart", texts::kRestart}, {"gbbif", texts::kBusy}})
        .noReplyText(texts::kBusy)
        .onFailure("qsdf", [this](int number, Dictionary*) { onDaysFailed(number); })
        .onFailure("rugpf", [this](int number, Dictionary*) { onClaimFailed(number); })
        .expectDictionary("qsd", [this](Dictionary* p, Dictionary*) { onDays(p); })
        .expect("rugp", [this](Ref*, Dictionary*) { onClaimed(); });
}

// The row list belongs to the class, so this also empties it for another page of the same kind
// that is still open.
SevenDaysPackageSystem::~SevenDaysPackageSystem() { DBLookupState::of<SevenDaysPackageSystem>().clearRowList(); }

Array* SevenDaysPackageSystem::cardRows() { return DBLookupState::of<SevenDaysPackageSystem>().rowList(); }

void SevenDaysPackageSystem::onLayoutLoaded() {
    // Rows left by an earlier page would otherwise still be returned by cardRows until the new
    // query runs.
    DBLookupState::of<SevenDaysPackageSystem>().clearRowList();
    // No day can be claimed until the reply says which one has been reached; SevenDaysSystemInit
    // enables that single button.
    SetAllMenuISFalse();
    // The frames stay hidden until the reply arrives, so the layout's placeholder days are not
    // seen.
    for (Day& d : m_days) kit::setShown(d.frame, false);
    scheduleOnce(ENG_SCHEDULE(SevenDaysPackageSystem::initData), kStartDelay);
    m_ui.startBusy();
}

void SevenDaysPackageSystem::initData(float) {
    // Ends the busy display begun in onLayoutLoaded before the request goes out.
    m_ui.stopBusy();
    sendSevenDaysSocketAction();
}

void SevenDaysPackageSystem::sendSevenDaysSocketAction() { m_reply.send(GameRequest("ml", "qsd").userKeyHere()); }

void SevenDaysPackageSystem::SetAllMenuISFalse() {
    for (Day& d : m_days)
        if (d.menu) d.menu->setEnabled(false);
}

void SevenDaysPackageSystem::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }
void SevenDaysPackageSystem::callSocketNoReply() { m_reply.callSocketNoReply(); }

// The three fields must be filled before SevenDaysSystemInit, which takes no arguments and reads
// them from the page.
void SevenDaysPackageSystem::onDays(Dictionary* p) {
    m_day = kit::number(p, "dy");
    m_keys = kit::leaf(p, "qk");
    m_states = kit::leaf(p, "zt");
    SevenDaysSystemInit();
}

void SevenDaysPackageSystem::SevenDaysSystemInit() {
    // Only the day reached can be claimed; the days up to it are uncovered.
    if (m_day >= 1 && m_day <= sevendays::kDays) {
        // m_day counts from 1. With m_day 3, the button at index 2 is enabled and the covers at
        // indexes 0 to 2 are hidden. A day outside 1 to 7 enables nothing and leaves the covers
        // alone, and the range check keeps it from indexing past the array.
        Day& today = m_days[static_cast<std::size_t>(m_day - 1)];
        if (today.menu) today.menu->setEnabled(true);
        for (int i = 0; i < m_day; ++i) kit::setShown(m_days[static_cast<std::size_t>(i)].cover, false);
    }
    // Runs for an out-of-range day too, so the calendar still appears, with no day to claim.
    for (Day& d : m_days) kit::setShown(d.frame, true);

    const std::array<std::string, sevendays::kDays> states = sevendays::dayEntries(m_states);
    // An empty entry, as from a list shorter than seven, leaves its badge untouched. The fallback
    // of -1 is no known state, so badgeOf answers it with keep and the badge stays as well.
    for (std::size_t i = 0; i < states.size(); ++i)
        if (!states[i].empty()) ChangeDaysFlagSprite(m_days[i].badge, kit::number(states[i], -1));

    readCards(sevendays::dayEntries(m_keys));
}

void SevenDaysPackageSystem::ChangeDaysFlagSprite(Sprite* badge, int state) {
    const sevendays::Badge b = sevendays::badgeOf(state);
    // keep means the state is unknown, so neither the visibility nor the picture may change.
    if (!badge || b.keep) return;
    badge->setVisible(b.shown);
    // State 0 has no frame: the badge is hidden and its old picture stays on it.
    if (b.frame) showFrame(badge, b.frame);
}

void SevenDaysPackageSystem::readCards(const std::array<std::string, sevendays::kDays>& keys) {
    // Each key is asked for once and blanks are dropped: the keys "a", "b", "a" and four empty
    // ones query just "a" and "b".
    std::vector<std::string> wanted;
    for (const std::string& k : keys)
        if (!k.empty() && std::find(wanted.begin(), wanted.end(), k) == wanted.end()) wanted.push_back(k);
    // The server's keys name rows of zq_prop. The card's name, picture and position are in
    // zq_basketballer, reached through the prop's p_use_string.
    DBQuery q("zq_prop", "pr");
    q.join("zq_basketballer", "bbr", "pr.p_use_string", "bbr.key")
        .columns({"pr.key", "pr.p_baller_quality", "bbr.p_cname", "bbr.p_images", "bbr.p_suggestlocation",
                  "bbr.p_quality_No."})
        .whereIn("pr.key", wanted);
    Array* rows = DBLookupState::of<SevenDaysPackageSystem>().lookupRows(q);
    // Each row fills the first day that names its key.
    for (std::size_t r = 0; rows && r < rows->count(); ++r) {
        auto* row = dynamic_cast<Dictionary*>(rows->objectAtIndex(r));
        // Columns selected with a table prefix are read back without it: "pr.key" comes out as
        // "key". The dot ending "p_quality_No." is part of the column's own name.
        const std::string key = kit::leaf(row, "key");
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] != key) continue;
            ChangePlayerSprite(m_days[i], static_cast<int>(i), key, row);
            break;
        }
    }
}

// A missing value leaves the layout's look in place: an empty p_images keeps the picture, and a
// quality without a frame keeps the background. The level label is a fixed text and does not come
// from the row.
void SevenDaysPackageSystem::ChangePlayerSprite(Day& day, int index, const std::string&, Dictionary* row) {
    const int stars = kit::number(row, "p_baller_quality");
    ChangePlayerStar(index, stars);
    showFrame(day.positionBadge, starFrameLarge(stars));
    const std::string image = kit::leaf(row, "p_images");
    if (!image.empty()) showFrame(day.picture, image + ".png");
    if (const char* background = qualityFrame(kit::number(row, "p_quality_No."))) showFrame(day.background, background);
    kit::setLabel(day.position, kit::leaf(row, "p_suggestlocation"));
    kit::setLabel(day.level, texts::kLevel);
    kit::setLabel(day.name, kit::leaf(row, "p_cname"));
}

void SevenDaysPackageSystem::ChangePlayerStar(int day, int stars) {
    if (day < 0 || day >= sevendays::kDays) return;
    const int kept = sevendays::starsKept(stars);
    Day& d = m_days[static_cast<std::size_t>(day)];
    // Stars are hidden from the end: 3 stars hide indexes 3 and 4. Nothing here shows a star
    // again, so the count can go down on one page but not back up.
    for (int s = kept; s < sevendays::kStars; ++s) kit::setShown(d.stars[static_cast<std::size_t>(s)], false);
}

void SevenDaysPackageSystem::ReceiveGiftAction(Ref*) {
    playClickSound();
    // The page puts no day number into the request, so m_day matters here just for the badge drawn
    // after success.
    m_reply.send(GameRequest("ml", "rugp").userKeyHere());
}

void SevenDaysPackageSystem::onClaimed() {
    // The badge is changed locally, without asking for the calendar again. The range check matters
    // because m_day comes from the server.
    if (m_day >= 1 && m_day <= sevendays::kDays)
        ChangeDaysFlagSprite(m_days[static_cast<std::size_t>(m_day - 1)].badge, sevendays::kClaimedState);
    global_playerNewFlag = 1;
    showClosingMessage(texts::kClaimed);
}

// Failures 1 and 2 leave the page open for another try; 3 means there is nothing left to claim, so
// its message closes the page.
void SevenDaysPackageSystem::onClaimFailed(int number) {
    if (number == 1 || number == 2) m_ui.showMessage(texts::kBusy);
    else if (number == 3) showClosingMessage(texts::kAlreadyClaimed);
}

void SevenDaysPackageSystem::onDaysFailed(int number) {
    if (number == 1 || number == 2) m_ui.showMessage(texts::kBusy);
}

void SevenDaysPackageSystem::showClosingMessage(const std::string& text) {
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    if (!box) return;
    box->initWithMessageStringAndKindOfFlag(1, text);
    // Makes the OK come back to afterFinishMessageBox. The box keeps a plain pointer to the page,
    // and as a child it goes away with it.
    box->m_pDelegate = this;
    box->changeDelegateFlag(1);
    addChild(box);
}

// Needs no record of which message was confirmed: the boxes this page registers itself with are
// all closing ones.
void SevenDaysPackageSystem::afterFinishMessageBox() { closeScreen(); }

void SevenDaysPackageSystem::CloseMenuAction(Ref*) {
    playClickSound();
    closeScreen();
}

void SevenDaysPackageSystem::closeScreen() {
    leaveScreen();
}
