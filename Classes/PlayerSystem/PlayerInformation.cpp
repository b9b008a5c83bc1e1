/*
 * Fills a popup for one player and turns his database row into a record other pages can use.
 * Loading the layout creates an empty record; PlayerInformationInit must come after it to look up
 * the row, draw it and add the short record keys. The action buttons go through askOrRun, which
 * remembers the action in m_pending and either asks first or runs it at once. Level-up and star-up
 * hand the record to the delegate and close quietly, while the reserve move waits for a server
 * reply. closeScreen tells the delegate only when m_notifyOnClose is set.
 */
#include "PlayerSystem/PlayerInformation.h"
#include "PageKit.h"
#include "CardPictures.h"
#include "DBLookup.h"
#include "Log.h"
#include "MainCityLayer/card/CardRecords.h"
#include "PlayerState.h"
#include "PlayerSystem/RosterModel.h"
#include "PlayerSystem/RosterTexts.h"
#include "RequestEnvelope.h"

using namespace eng;

namespace {

const char* const kUnsavedText = "阵容安排尚未保存,是否继续? ";
const char* const kLevelCapText = "此球员已达等级上限,不可以升级! ";
const char* const kStarCapText = "未达到当前等级上限,无法进行升星 ";

// The row's columns, in the order the record keeps them.
const char* const kColumns[] = {"p_cname",  "p_images",          "p_suggestlocation", "p_quality_No.", "p_basepay",
                                "p_defencapability", "p_wending", "p_toulan", "p_chuanqiu", "p_peihe",
                                "p_sudu",   "p_qiangduan",       "p_tantiao"};

// The rating copies the development pages read: record key, column.
const std::pair<const char*, const char*> kRatingCopies[] = {
    {"dfc", "p_defencapability"}, {"ph", "p_peihe"},  {"wd", "p_wending"},     {"tt", "p_tantiao"},
    {"psd", "p_sudu"},            {"ptl", "p_toulan"}, {"pqd", "p_qiangduan"}, {"pcq", "p_chuanqiu"}};

}  // namespace

// A borrowed pointer with no reference of its own; the popup that owns the record clears it on
// destruction.
Dictionary* PlayerInformation::m_GetDBDictionary = nullptr;

PlayerInformation* PlayerInformation::create() { return createNode<PlayerInformation>(); }

PlayerInformation* PlayerInformation::ShowPlayerInformation() {
    return showScreen<PlayerInformation, PlayerInformationLoader>("PlayerInformation", kLayoutFile);
}

// A popup: the back key is its own, no timer notice, no layer flag.
PlayerInformation::PlayerInformation()
    : ScreenLayer(ScreenKind::Dialog), m_ui(this, kBoxZ), m_reply(this, &m_ui) {
    setHandlesBackKey(true);
    setPostsTimerRestart(false);
    addMember("backGroundSprite", m_pBackGround);
    addMember("playerAvartSprite", m_pAvatar);
    addMember("tianfuSprite", m_pGrade);
    addMember("positionBKSprite", m_pStarFrame);
    static const char* const kStarNames[kStars] = {"startSprite1", "startSprite2", "startSprite3", "startSprite4",
                                                   "startSprite5"};
    for (int i = 0; i < kStars; ++i) addMember(kStarNames[i], m_pStars[i]);
    addMember("nameLabel", m_pName);
    addMember("positionLabel", m_pPosition);
    addMember("LevelLabel", m_pLevel);
    addMember("tacticLabel", m_pTactic);
    addMember("salaryLabel", m_pSalary);
    addMember("defenLabel", m_pDefence);
    addMember("toulanLabel", m_pShooting);
    addMember("wendingLabel", m_pStability);
    addMember("chuanqiuLabel", m_pPassing);
    addMember("suduLabel", m_pSpeed);
    addMember("tantiaoLabel", m_pJumping);
    addMember("peiheLabel", m_pTeamwork);
    addMember("qiangduanLabel", m_pSteal);
    addMember("backMenu", m_pBackMenu);
    addMember("chubeiMenu", m_pChubeiMenu);
    addMember("shengjiMenu", m_pShengjiMenu);
    addMember("shengxingMenu", m_pShengxingMenu);
    addMenuSelector("backMenuAction", ENG_MENU(PlayerInformation::backMenuAction));
    addMenuSelector("chubeiMenuAction", ENG_MENU(PlayerInformation::chubeiMenuAction));
    addMenuSelector("shengjiMenuAction", ENG_MENU(PlayerInformation::shengjiMenuAction));
    addMenuSelector("shengxingMenuAction", ENG_MENU(PlayerInformation::shengxingMenuAction));

    // The box shown after a successful "bcp" has this popup as its delegate. Its answer reaches
    // afterFinishMessageBox, where m_pending is by then kClose, so confirming the box closes the
    // popup. m_ui is declared before m_reply in the class, so it exists for as long as the handler
    // that points to it.
    m_reply
        .expect("bcp",
                [this](Ref*, Dictionary*) { showBox(1, recordValue("p_cname") + "已经下场", true); })
        .failureTexts("bcpf", roster::commandFailureTexts(), roster::kBusyText)
        .notices(roster::pageNotices());
}

PlayerInformation::~PlayerInformation() {
    // A newer popup may already have put its own record here, so the pointer is cleared only if it
    // is still this one's. The check comes before the release, while m_record is still valid.
    if (m_GetDBDictionary == m_record) m_GetDBDictionary = nullptr;
    if (m_record) m_record->release();
}

// Resets both flags and starts an empty record, so ifChangePlayerPosition and
// PlayerInformationInit only have a lasting effect when called after the layout has loaded. Until
// the second has run, playerRecord() gives a record without values.
void PlayerInformation::onLayoutLoaded() {
    m_notifyOnClose = false;
    m_unsavedLineup = false;
    if (m_record) m_record->release();
    m_record = Dictionary::create();
    m_record->retain();
    m_GetDBDictionary = m_record;
    if (m_pAvatar) {
        m_pAvatar->setScale(1.1f);
        const Point at = m_pAvatar->getPosition();
        m_pAvatar->setPosition(Point(at.x, at.y - 10));
    }
}

// A missing record and a missing key both give an empty string, so callers need no null checks.
std::string PlayerInformation::recordValue(const char* key) const {
    const String* v = m_record ? m_record->valueForKey(key) : nullptr;
    return v ? v->getString() : std::string();
}

int PlayerInformation::starUpLevel(int stars) { return roster::starUpLevel(stars); }

// Level, power and stars come from the caller, the rest from the player's row. The order matters:
// the row goes into m_record first, because fillContent and completeRecord both read it from
// there.
void PlayerInformation::PlayerInformationInit(const std::string& key, const std::string& stars,
                                              const std::string& level, const std::string& power,
                                              const std::string& djz, const std::string& ys) {
    m_playerKey = key;
    kit::setLabel(m_pTactic, power);
    kit::setLabel(m_pLevel, "Lv." + level);
    if (!m_record) return;
    DBQuery q("zq_basketballer");
    for (const char* c : kColumns) q.column(c);
    q.where("key", key);
    log("sqlString==%s", q.sql().c_str());
    DBLookupState& db = DBLookupState::of<PlayerInformation>();
    // The lookup state is shared by all popups of this class, so the last player's row is emptied
    // before this one is read. The values then go into the popup's own record.
    db.clearRowDictionary();
    Dictionary* row = db.lookupMerged(q);
    for (const std::string& k : row->keys()) m_record->setObject(row->objectForKey(k), k);
    fillContent();
    // A star text that is no number counts as 0, which shows all five stars and keeps the layout's
    // frame.
    showStars(intLeaf(stars).value_or(0));
    completeRecord(stars, level, power, djz, ys);
}

void PlayerInformation::fillContent() {
    const std::string quality = recordValue("p_quality_No.");
    log("p_quality_No.==%s", quality.c_str());
    // A key with no row names no picture: the layout's stays.
    const std::string image = recordValue("p_images");
    if (!image.empty()) showFrame(m_pAvatar, image + ".png");
    // Outside 1-15 both pictures stay as the layout made them.
    const int q = intLeaf(quality).value_or(0);
    showFrame(m_pGrade, largeGradeBadge(q));
    showFrame(m_pBackGround, cardFrameLarge(colourOfQuality(q)));
    kit::setLabel(m_pName, recordValue("p_cname"));
    kit::setLabel(m_pPosition, recordValue("p_suggestlocation"));
    kit::setLabel(m_pSalary, recordValue("p_basepay"));
    kit::setLabel(m_pDefence, recordValue("p_defencapability"));
    kit::setLabel(m_pShooting, recordValue("p_toulan"));
    kit::setLabel(m_pStability, recordValue("p_wending"));
    kit::setLabel(m_pPassing, recordValue("p_chuanqiu"));
    kit::setLabel(m_pSpeed, recordValue("p_sudu"));
    kit::setLabel(m_pJumping, recordValue("p_tantiao"));
    kit::setLabel(m_pTeamwork, recordValue("p_peihe"));
    kit::setLabel(m_pSteal, recordValue("p_qiangduan"));
}

// All five shown; a count of 1-5 hides the rest and shows its frame.
void PlayerInformation::showStars(int stars) {
    for (Sprite* s : m_pStars)
        if (s) s->setVisible(true);
    if (stars < 1 || stars > kStars) return;
    // With 4 stars only index 4 is hidden.
    for (int i = stars; i < kStars; ++i)
        if (m_pStars[i]) m_pStars[i]->setVisible(false);
    showFrame(m_pStarFrame, starFrameLarge(stars));
}

// Adds the short keys beside the column names already in the record. The buttons depend on them:
// runLevelUp reads "dj", runStarUp reads "ysc" and "dj", and runReserve sends "bk". The power is
// stored under both "zzd" and "zdl". The caller has checked that m_record exists.
void PlayerInformation::completeRecord(const std::string& stars, const std::string& level, const std::string& power,
                                       const std::string& djz, const std::string& ys) {
    auto put = [this](const char* key, const std::string& value) { m_record->setObject(String::create(value), key); };
    put("ysc", stars);
    put("wz", recordValue("p_suggestlocation"));
    put("dj", level);
    for (const auto& [key, column] : kRatingCopies) put(key, recordValue(column));
    put("pz", recordValue("p_quality_No."));
    put("gz", recordValue("p_basepay"));
    put("zzd", power);
    put("zdl", power);
    put("djz", djz);
    put("ys", ys);
    put("jy", "0");
    put("bk", m_playerKey);
}

// The positions are absolute, so a change to the button row in the layout has to be repeated here.
void PlayerInformation::SetChubeiMenuVisibelIsFalse() {
    if (m_pChubeiMenu) m_pChubeiMenu->setVisible(false);
    if (m_pShengjiMenu) m_pShengjiMenu->setPosition(Point(334, 72));
    if (m_pShengxingMenu) m_pShengxingMenu->setPosition(Point(494, 72));
    if (m_pBackMenu) m_pBackMenu->setPosition(Point(640, 72));
}

// In this class kind 1 carries notices and kind 2 the question about unsaved changes. With the
// delegate set, the answer comes back to afterFinishMessageBox or afterFinishCancelBox; without it
// the box only informs and the popup stays as it is.
void PlayerInformation::showBox(int kind, const std::string& text, bool withDelegate) {
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    if (!box) return;
    box->initWithMessageStringAndKindOfFlag(kind, text);
    if (withDelegate) {
        box->m_pDelegate = this;
        box->changeDelegateFlag(1);
    }
    addChild(box, kBoxZ);
}

// The action is stored before the question because the box's answer carries no hint of what was
// asked. With nothing unsaved the same handler is called directly, so both ways end in one switch.
void PlayerInformation::askOrRun(Action action) {
    m_pending = action;
    if (m_unsavedLineup) {
        showBox(2, kUnsavedText, true);
        return;
    }
    afterFinishMessageBox();
}

// Closing skips the question about unsaved changes; the other three buttons ask it.
void PlayerInformation::backMenuAction(Ref*) { closeScreen(); }
void PlayerInformation::chubeiMenuAction(Ref*) { askOrRun(kReserve); }
void PlayerInformation::shengjiMenuAction(Ref*) { askOrRun(kLevelUp); }
void PlayerInformation::shengxingMenuAction(Ref*) { askOrRun(kStarUp); }

void PlayerInformation::afterFinishMessageBox() {
    switch (m_pending) {
    case kClose: closeScreen(); break;
    case kLevelUp: runLevelUp(); break;
    case kStarUp: runStarUp(); break;
    case kReserve: runReserve(); break;
    default: break;
    }
}

void PlayerInformation::afterFinishCancelBox() { closeScreen(); }

void PlayerInformation::runLevelUp() {
    log("升级 ");
    // Set before the level check, so even a refused level-up makes a later close notify the
    // delegate.
    m_notifyOnClose = true;
    // Level 98 still passes and 99 is refused. A level that is no number counts as 0 and passes.
    if (intLeaf(recordValue("dj")).value_or(0) > kLevelUpMax) {
        showBox(1, kLevelCapText, false);
        return;
    }
    log("等级提升按钮 ");
    log("bk==%s", m_playerKey.c_str());
    // The guard keeps the popup alive through the delegate call and its own removal. The popup
    // releases its record when destroyed, so a delegate that needs it longer must retain it.
    RefGuard self(this);
    if (m_pDelegate) m_pDelegate->addPlayerUpgradeSystem(m_record);
    closeQuietly();
}

void PlayerInformation::runStarUp() {
    log("升星 ");
    const int stars = intLeaf(recordValue("ysc")).value_or(0);
    // The fallback is -1, not 0, because starUpLevel gives 0 for star counts outside 1-5 and a
    // missing level must not match that.
    const int level = intLeaf(recordValue("dj")).value_or(-1);
    if (!roster::mayStarUp(stars, level)) {
        showBox(1, kStarCapText, false);
        return;
    }
    RefGuard self(this);
    if (m_pDelegate) m_pDelegate->addPlayerPromoteStepSystem(m_record);
    closeQuietly();
}

void PlayerInformation::runReserve() {
    log("下场 ");
    // Prepares for the reply: once the move is confirmed, the box's answer closes the popup, and
    // the set flag makes that close notify the delegate.
    m_pending = kClose;
    m_notifyOnClose = true;
    m_reply.send(GameRequest("ml", "bcp").add("bk", recordValue("bk")));
}

void PlayerInformation::closeQuietly() { removeScreen(); }

// The delegate and the flag are copied before the removal, and the delegate is called last, when
// the popup is already gone from the screen.
void PlayerInformation::closeScreen() {
    log("关闭 ");
    RefGuard self(this);
    PlayerInformationDelegate* delegate = m_pDelegate;
    const bool notify = m_notifyOnClose;
    removeScreen();
    if (delegate && notify) delegate->afterPlayerInformationFinish();
}

void PlayerInformation::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }
void PlayerInformation::callSocketNoReply() { m_reply.callSocketNoReply(); }
