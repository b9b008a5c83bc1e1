/*
 * Shows the statistics of one match: scores, names and logos, badges for the best players, and a
 * striped table with sums for one team at a time. setSkillInfo has to run first, because it stores
 * both teams' row texts and the king entries and builds the scroll view. setRewardPlayers then
 * matches the stored entries against the player lists. The team buttons switch m_bHomeShown, and
 * fillTable rebuilds rows and sums from the stored text. Several layout sprites serve as markers
 * whose position or size places the nodes created here.
 */
#include "BattlePage/SkillAnalysis.h"
#include "PageKit.h"

#include "BattlePage/PlayByPlay.h"
#include "CardPictures.h"
#include "DBLookup.h"
#include "MainCityLayer/upgradeprestige/CardHead.h"
#include "TextUtils.h"

using namespace eng;

namespace {

const char* const kKingKeys[CSkillAnalysis::kKings] = {"mvp", "dfw", "sfw", "lbw", "zgw", "qdw", "gmw"};
// Index i names the label for field i + 1 of a row, as field 0 is the player's key. kSumNames
// keeps the same order, since totals[i] is the sum of the numbers shown in counts[i].
const char* const kCountNames[7] = {"defen", "toulan", "sanfen", "lanban", "zhugong", "qiangduan", "gaimao"};
const char* const kSumNames[7] = {"defenSum", "falanSum", "sanfenSum", "lanbanSum", "zhugongSum", "qiangduanSum", "gaimaoSum"};

std::vector<std::string> cut(const std::string& text, char sep) {
    std::vector<std::string> out;
    myCutString(text, sep, out);
    return out;
}

}  // namespace

// --- rows ------------------------------------------------------------------------------------

CSkillAnalysisRow::CSkillAnalysisRow() : ScreenLayer(ScreenKind::Dialog) {
    addMember("weizhi", weizhi);
    addMember("name", name);
    for (std::size_t i = 0; i < counts.size(); ++i) addMember(kCountNames[i], counts[i]);
}

// A row takes no touches: the table's scroll view has them.
void CSkillAnalysisRow::onNodeLoaded(Node*, NodeLoader*) {}

// Splits a row such as "1001-12-5-2" at the dashes: "1001" looks up the name, "12" goes to
// counts[0], "5" to counts[1], "2" to counts[2], and the other four labels are cleared.
void CSkillAnalysisRow::initInfo(const std::string& row, int) {
    const std::vector<std::string> f = cut(row, '-');
    if (f.empty()) return;
    DBQuery q("zq_basketballer");
    q.column("p_cname").where("key", f[0]);
    // A key the table lacks shows the last name this row class looked up.
    if (name) name->setString(lookups().lookupValue(q, "p_cname"));
    // A short row leaves its missing counts empty.
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (counts[i]) counts[i]->setString(i + 1 < f.size() ? f[i + 1] : std::string());
}

CSkillAnalysisSub* CSkillAnalysisSub::create() { return createNode<CSkillAnalysisSub>(); }
CSkillAnalysisSub* CSkillAnalysisSub::ShowSkillAnalysisSubPage() {
    return showScreen<CSkillAnalysisSub, CSkillAnalysisSubLoader>("skillAnylsisSub", kLayout);
}
DBLookupState& CSkillAnalysisSub::lookups() { return DBLookupState::of<CSkillAnalysisSub>(); }

CSkillAnalysisSubDark* CSkillAnalysisSubDark::create() { return createNode<CSkillAnalysisSubDark>(); }
CSkillAnalysisSubDark* CSkillAnalysisSubDark::ShowSkillAnalysisSubDarkPage() {
    return showScreen<CSkillAnalysisSubDark, CSkillAnalysisSubDarkLoader>("skillAnylsisSubDark", kLayout);
}
DBLookupState& CSkillAnalysisSubDark::lookups() { return DBLookupState::of<CSkillAnalysisSubDark>(); }

// --- king badge ------------------------------------------------------------------------------

CSkillKing* CSkillKing::create() { return createNode<CSkillKing>(); }
CSkillKing* CSkillKing::ShowSkillKingPage() { return showScreen<CSkillKing, CSkillKingLoader>("skillKing", kLayout); }

CSkillKing::CSkillKing() : ScreenLayer(ScreenKind::Dialog) {
    SpriteFrameCache::shared().addSpriteFramesWithFile(CSkillAnalysis::kSheet);
    addMember("BK", BK);
    addMember("king", king);
    addMember("head", head);
}

void CSkillKing::onNodeLoaded(Node*, NodeLoader*) {}

void CSkillKing::onExit() {
    SpriteFrameCache::shared().removeSpriteFramesFromFile(CSkillAnalysis::kSheet);
    ScreenLayer::onExit();
}

// Starts from the layout's pictures and changes what differs: the background for side "b", the
// icon for a listed kind. A kind that is not listed leaves the icon alone. player is the whole
// record, not only its key, because the card head is built from it.
void CSkillKing::setInfo(const std::string& kind, const std::string& player, const std::string& side) {
    if (side == "b") showFrame(BK, "statistics_down_blue.png");
    static const std::pair<const char*, const char*> kIcons[] = {
        {"dfw", "statistics_score.png"},  {"sfw", "statistics_trisection.png"}, {"lbw", "statistics_backboard.png"},
        {"zgw", "statistics_assist.png"}, {"qdw", "statistics_grab.png"},       {"gmw", "statistics_blocking.png"}};
    for (auto [k, frame] : kIcons)
        if (kind == k) showFrame(king, frame);  // "mvp" keeps the layout's icon
    if (CCardHead* h = CCardHead::ShowHeadPage()) {
        h->initBattleHead(player, false);
        if (head) h->setPosition(head->getPosition());
        addChild(h);
    }
}

// --- the page --------------------------------------------------------------------------------

CSkillAnalysis* CSkillAnalysis::create() { return createNode<CSkillAnalysis>(); }
CSkillAnalysis* CSkillAnalysis::ShowSkillAnalysisPage() {
    return showScreen<CSkillAnalysis, CSkillAnalysisLoader>("statistics", kLayout);
}

CSkillAnalysis::CSkillAnalysis() : ScreenLayer(ScreenKind::Dialog) {
    SpriteFrameCache::shared().addSpriteFramesWithFile(kSheet);
    addMember("homeTeamName", homeTeamName);
    addMember("awayTeamName", awayTeamName);
    addMember("homeTeamLogo", homeTeamLogo);
    addMember("awayTeamLogo", awayTeamLogo);
    addMember("homeTeamScore", homeTeamScore);
    addMember("awayTeamScore", awayTeamScore);
    static const char* const kPlaces[kKings] = {"head1", "head2", "head3", "head4", "head5", "head6", "head7"};
    for (int i = 0; i < kKings; ++i) addMember(kPlaces[i], kingPlace[static_cast<std::size_t>(i)]);
    addMember("scrollviewNull", scrollviewNull);
    addMember("testChildSprite", testChildSprite);
    addMember("testChildSpriteDark", testChildSpriteDark);
    for (std::size_t i = 0; i < sums.size(); ++i) addMember(kSumNames[i], sums[i]);
    addMenuSelector("back", ENG_MENU(CSkillAnalysis::onBackCliked));
    addMenuSelector("homeButton", ENG_MENU(CSkillAnalysis::onHomeButtonCliked));
    addMenuSelector("awayButton", ENG_MENU(CSkillAnalysis::onAwayButtonCliked));
}

// These sprites are templates and place marks, so they are hidden but kept: fillTable still reads
// the stripes' heights and setRewardPlayers the positions of the king places.
void CSkillAnalysis::onLayoutLoaded() {
    if (testChildSprite) testChildSprite->setVisible(false);
    if (testChildSpriteDark) testChildSpriteDark->setVisible(false);
    for (Sprite* s : kingPlace)
        if (s) s->setVisible(false);
}

void CSkillAnalysis::onExit() {
    SpriteFrameCache::shared().removeSpriteFramesFromFile(kSheet);
    ScreenLayer::onExit();
}

void CSkillAnalysis::setSkillInfo(Dictionary* stats) {
    const std::string df = kit::leaf(stats, "df");
    // For "98-87" dash is 2, which gives "98" for home and "87" for away; with no dash, substr(0,
    // npos) returns the whole text.
    const std::size_t dash = df.find('-');
    // A score without the dash shows it whole on the home side.
    const std::string home = df.substr(0, dash), away = dash == std::string::npos ? "" : df.substr(dash + 1);
    for (auto [text, place] : {std::pair{home, homeTeamScore}, std::pair{away, awayTeamScore}}) {
        LabelAtlas* number = LabelAtlas::create(text, kDigits, 51, 58, '0');
        if (!number) continue;
        number->setAnchorPoint(Point(0.5f, 0.5f));
        if (place) number->setPosition(place->getPosition());
        addChild(number);
    }
    if (homeTeamName) homeTeamName->setString(kit::leaf(stats, "un"));
    if (awayTeamName) awayTeamName->setString(kit::leaf(stats, "qun"));
    for (auto [frame, place] : {std::pair{kit::leaf(stats, "ut"), homeTeamLogo}, std::pair{kit::leaf(stats, "qut"), awayTeamLogo}}) {
        if (!SpriteFrameCache::shared().hasFrame(frame)) continue;  // a logo the sheets lack shows nothing
        Sprite* logo = Sprite::createWithSpriteFrameName(frame);
        if (place) logo->setPosition(place->getPosition());
        addChild(logo);
    }
    // Empty entries are dropped, so later ones move up: without a "sfw" value, "lbw" becomes the
    // third entry and takes head3. setRewardPlayers expects the stored form kind-player-side, for
    // example "dfw-1001-a".
    m_kings.clear();
    for (const char* k : kKingKeys) {
        const std::string v = kit::leaf(stats, k);
        if (!v.empty()) m_kings.push_back(std::string(k) + "-" + v);
    }
    m_homeRows = kit::leaf(stats, "tja");
    m_awayRows = kit::leaf(stats, "tjb");
    const Size view = scrollviewNull ? scrollviewNull->getContentSize() : Size(0, 0);
    // The scroll view is built once; a second call reuses it and only refills the contents.
    // m_tableView is set together with m_tableLayer, which is why the team switches check the
    // layer alone.
    if (!m_tableLayer) {
        m_tableLayer = Layer::create();
        m_tableView = ScrollView::create(view, m_tableLayer);
        m_tableView->setAnchorPoint(Point(0, 0));
        m_tableView->setContentOffset(Point(0, 0), false);
        m_tableView->setDirection(ScrollDirection::Vertical);
        m_tableView->setTouchEnabled(true);
        if (scrollviewNull) m_tableView->setPosition(scrollviewNull->getPosition());
        addChild(m_tableView);
    }
    // Cleared so that setHomeSkill does not take the home table for already shown and return
    // without filling it.
    m_bHomeShown = false;
    setHomeSkill();
}

// The flag avoids rebuilding the table when the button of the side on view is pressed again;
// before setSkillInfo has made the table layer, neither switch does anything.
void CSkillAnalysis::setHomeSkill() {
    if (m_bHomeShown || !m_tableLayer) return;
    m_bHomeShown = true;
    fillTable(m_homeRows, m_homeTotals);
}

void CSkillAnalysis::setAwaySkill() {
    if (!m_bHomeShown || !m_tableLayer) return;
    m_bHomeShown = false;
    fillTable(m_awayRows, m_awayTotals);
}

void CSkillAnalysis::fillTable(const std::string& text, std::array<int, 7>& totals) {
    totals.fill(0);
    const float L = testChildSprite ? testChildSprite->getContentSize().height : 0;
    const float D = testChildSpriteDark ? testChildSpriteDark->getContentSize().height : 0;
    const Size view = scrollviewNull ? scrollviewNull->getContentSize() : Size(0, 0);
    const std::vector<std::string> rows = text.empty() ? std::vector<std::string>{} : cut(text, '|');
    const std::size_t n = rows.size();
    // Light rows come first, so they get the odd one: n = 5 gives 3 * L + 2 * D.
    const float total = static_cast<float>((n + 1) / 2) * L + static_cast<float>(n / 2) * D;
    const Size content(view.width, total > view.height ? total : view.height);
    m_tableLayer->setContentSize(content);
    m_tableView->setContentSize(content);
    // Shifts the layer down by the part that does not fit, so the top row is in view: content 900
    // high in a view of 600 gives y = -300, and content that fits gives 0.
    m_tableLayer->setPosition(Point(0, -(content.height - view.height)));
    m_tableLayer->removeAllChildrenWithCleanup(true);
    for (std::size_t i = 0; i < n; ++i) {
        const bool light = i % 2 == 0;
        CSkillAnalysisRow* row = light ? static_cast<CSkillAnalysisRow*>(CSkillAnalysisSub::ShowSkillAnalysisSubPage())
                                       : CSkillAnalysisSubDark::ShowSkillAnalysisSubDarkPage();
        // a and b count the light and dark rows down to and including this one: i = 2 gives a = 2
        // and b = 1, i = 3 gives 2 and 2. Their heights are taken off content.height because y
        // grows upwards.
        const float a = static_cast<float>(light ? i / 2 + 1 : (i + 1) / 2);
        const float b = static_cast<float>(light ? i / 2 : (i + 1) / 2);
        const std::vector<std::string> f = cut(rows[i], '-');
        // Summed before the check for a missing row layer, so the totals also cover a player whose
        // row could not be made. A short row adds just the fields it has.
        for (std::size_t k = 0; k < totals.size() && k + 1 < f.size(); ++k) totals[k] += pbp::readNumber(f[k + 1]);
        if (!row) continue;
        row->initInfo(rows[i], static_cast<int>(i));
        row->setPosition(Point(0, content.height - a * L - b * D));
        m_tableLayer->addChild(row);
    }
    for (std::size_t k = 0; k < sums.size(); ++k)
        if (sums[k]) sums[k]->setString(std::to_string(totals[k]));
}

// Index i is both the entry and its place, so an entry whose player is not in the list leaves its
// place empty instead of moving the next badge up.
void CSkillAnalysis::setRewardPlayers(const std::vector<std::string>& home, const std::vector<std::string>& away) {
    for (std::size_t i = 0; i < m_kings.size() && i < kingPlace.size(); ++i) {
        const std::vector<std::string> k = cut(m_kings[i], '-');
        if (k.size() < 3) continue;
        // An entry "dfw-1001-a" searches the home list for a record whose first field is "1001";
        // any side other than "a" means the away list.
        const std::vector<std::string>& list = k[2] == "a" ? home : away;
        for (const std::string& player : list) {
            const std::vector<std::string> fields = cut(player, '|');
            if (fields.empty() || fields[0] != k[1]) continue;
            if (CSkillKing* badge = CSkillKing::ShowSkillKingPage()) {
                badge->setInfo(k[0], player, k[2]);
                if (kingPlace[i]) badge->setPosition(kingPlace[i]->getPosition());
                addChild(badge);
            }
            break;
        }
    }
}

void CSkillAnalysis::onBackCliked(Ref*) { close(); }

void CSkillAnalysis::onHomeButtonCliked(Ref*) {
    playClickSound();
    setHomeSkill();
}

void CSkillAnalysis::onAwayButtonCliked(Ref*) {
    playClickSound();
    setAwaySkill();
}

void CSkillAnalysis::close() { removeScreen(); }
