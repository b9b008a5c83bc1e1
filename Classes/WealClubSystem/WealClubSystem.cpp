/*
 * Shows the missions as a scrolling grid and turns a tap on a tile into a claim request. The list
 * reply goes through onList, which has the missions filtered and ordered, to
 * WealClubSystemInitOrUpdate, which builds a new grid layer. onTouchEnded finds the tapped tile
 * and keeps its key in m_missionKey, from which onClaimed looks up the text to show before it
 * requests the list again. loadRecord hands its results over in static strings, so a caller has to
 * use them before the next call.
 */
#include "WealClubSystem/WealClubSystem.h"
#include "DBLookup.h"
#include "Label.h"
#include "Log.h"
#include "PageKit.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include "TutorialSteps.h"
#include "WealClubSystem/WealClubTexts.h"

using namespace eng;

namespace {

const char* const kFont = "Helvetica-Bold";
constexpr float kFontSize = 18;
const Color3B kTitleColour(67, 67, 67);
const Color3B kRewardColour(207, 1, 231);
const Color3B kRed(255, 0, 0);
constexpr int kGuideZ = 4;
constexpr int kFrameZ = 10;

// The box is in the coordinates of the node's parent, so a touch must be converted to the parent's
// node space before it is compared.
Rect pictureRect(Node* n) { return n->boundingBox(); }

}  // namespace

std::string WealClubSystem::m_GetInfoString;
std::string WealClubSystem::m_GetContentString;
std::string WealClubSystem::m_GetkeyWordsString;
std::string WealClubSystem::m_GetImageString;
std::string WealClubSystem::m_GetRemarkworld;

WealClubSystem* WealClubSystem::create() { return createNode<WealClubSystem>(); }

WealClubSystem* WealClubSystem::ShowWealClubSystem() {
    return showScreen<WealClubSystem, WealClubSystemLoader>("WealClubSystem", kLayoutFile);
}

WealClubSystem::WealClubSystem()
    : ScreenLayer(ScreenKind::Page), m_ui(this, kPageZ), m_reply(this, &m_ui, ReplyHandler::Form::SharedFlag) {
    SpriteFrameCache::shared().addSpriteFramesWithFile(kSheet);
    setOwnSpriteSheets({kSheet});
    setLayerDepthFlag(&global_bIsFirstLayerOpen);
    addMember("TestSprite", m_pTestSprite);
    addMember("testSprite5", m_pTestSprite5);
    addMember("beginnerGuideSprite1", m_pGuide1);
    addMember("beginnerGuideSprite2", m_pGuide2);
    addMember("closeMenu", m_pCloseMenu);
    addMenuSelector("CloseMenuAction", ENG_MENU(WealClubSystem::CloseMenuAction));

    m_reply.notices(noticesWith(weal::kPerrText, weal::kRestartText, weal::kElsewhereText))
        .noReplyText(weal::kBusyText)
        .defaultFailureText(std::string())
        .failureTexts("pattf", {{2, weal::kBusyText}})
        .failureTexts("nwmf", {{2, weal::kBusyText}})
        .onFailure("attf", [this](int number, Dictionary*) { onClaimFailed(number); })
        .expectDictionary("patt", [this](Dictionary* p, Dictionary*) { onList(p); })
        .expect("att", [this](Ref*, Dictionary*) { onClaimed(); });
}

void WealClubSystem::onLayoutLoaded() {
    for (Sprite* guide : {m_pGuide1, m_pGuide2})
        if (guide) {
            guide->setVisible(false);
            guide->setZOrder(kGuideZ);
        }
    // The view starts without a grid: m_grid stays null until the first list reply, and
    // onTouchEnded checks for that.
    m_scroll = ScrollView::create(Size(kGridWidth, kViewHeight));
    addChild(m_scroll);
    // The test sprite is hidden but still needed: WealClubSystemInitOrUpdate takes the size of a
    // grid cell from it.
    kit::setShown(m_pTestSprite, false);
    scheduleOnce(ENG_SCHEDULE(WealClubSystem::initData), 0.1f);
    m_ui.startBusy();
}

void WealClubSystem::initData(float) {
    m_ui.stopBusy();
    GetWealClubSystemAction();
}

void WealClubSystem::GetWealClubSystemAction() { m_reply.send(GameRequest("ml", "patt")); }

void WealClubSystem::FinishTheMissionWithKey(const std::string& key) {
    m_reply.send(GameRequest("ml", "att").add("mk", key));
}

// The "3" sent here has to match tutorial::kLineupBag, the step onClaimed sets locally right after
// this call.
void WealClubSystem::ChangeBeginnerFlag() { m_reply.send(GameRequest("ml", "nwm").add("nh", "3")); }

void WealClubSystem::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }
void WealClubSystem::callSocketNoReply() { m_reply.callSocketNoReply(); }

// The tutorial step is read when the reply arrives. After the guided claim onClaimed has already
// moved it to step 3, for which listedMissions returns nothing, so the grid is then rebuilt empty.
void WealClubSystem::onList(Dictionary* p) {
    // A list without "ak" lists nothing.
    m_sorted = weal::listedMissions(kit::leaf(p, "ak"), beginnerGuideFlag);
    WealClubSystemInitOrUpdate();
}

void WealClubSystem::loadRecord(const std::string& key) {
    DBLookupState::of<WealClubSystem>().forEachRow(DBQuery("zq_missions").where("key", key), [](const DBRow& r) {
        for (int i = 0; i < r.columnCount(); ++i) {
            // A null column name is turned into an empty string first, because constructing a
            // std::string from a null pointer is undefined.
            const std::string column = r.name(i) ? r.name(i) : "";
            if (column == "m_info") m_GetInfoString = r.value(i);
            else if (column == "m_content") m_GetContentString = r.value(i);
            else if (column == "m_over_keywords") m_GetkeyWordsString = r.value(i);
            else if (column == "m_img") m_GetImageString = r.value(i);
            else if (column == "remark_field1") m_GetRemarkworld = r.value(i);
        }
    });
}

void WealClubSystem::WealClubSystemInitOrUpdate() {
    const std::size_t n = m_sorted.size();
    const std::size_t rowCount = weal::rows(n);
    // Without the test sprite a cell is 455 by 140, so two columns fill the grid's width of 910
    // and four rows the view's height of 560.
    const Size cell = m_pTestSprite ? m_pTestSprite->getContentSize() : Size(kGridWidth / 2, kViewHeight / 4);
    m_grid = Layer::create();
    m_grid->setPosition(Point(kGridX, 0));
    m_grid->setContentSize(Size(kGridWidth, kViewHeight));
    // These lists hold bare pointers to children of the previous grid, which is about to be
    // replaced. They are emptied before addTile refills them, so that touches are not tested
    // against old tiles.
    m_tiles.clear();
    m_tileKeys.clear();
    m_plainIcons.clear();
    if (n > weal::kFrameRaisedAbove && m_pTestSprite5) m_pTestSprite5->setZOrder(kFrameZ);
    for (std::size_t i = 0; i < n; ++i) addTile(m_sorted[i], i, rowCount, cell);

    // With cells 140 high, six rows make 840 and the final offset is -(840 - 560) = -280, which
    // lines the grid's top up with the view's. Two rows make 280 and an offset of +280, which
    // lifts a short grid to the top as well.
    const float height = static_cast<float>(rowCount) * cell.height;
    m_grid->setPosition(Point(0, 0));
    m_grid->setContentSize(Size(kGridWidth, height));
    m_scroll->setBounceable(true);
    m_scroll->setViewSize(Size(m_grid->getContentSize().width, kViewHeight));
    m_scroll->setContainer(m_grid);
    m_scroll->setDirection(ScrollDirection::Vertical);
    m_scroll->setPosition(Point(kGridX, 0));
    m_scroll->setAnchorPoint(Point(0, 0));
    // The first row at the top.
    m_scroll->setContentOffset(Point(0, -(height - kViewHeight)), false);
}

void WealClubSystem::addTile(const weal::Mission& m, std::size_t index, std::size_t rowCount, const Size& cell) {
    const float column = static_cast<float>(index % 2);
    // Heights are measured from the bottom, so rows are numbered downwards from rowCount. With
    // three rows, index 0 gets row 3 and its centre at 2.5 cell heights; index 5 gets row 1 and
    // 0.5. The division is on integers, so both tiles of a pair share a row.
    const float row = static_cast<float>(rowCount - index / 2);
    Sprite* tile = Sprite::createWithSpriteFrameName("public_product_bg.png");
    // Returning before either push keeps m_tiles and m_tileKeys the same length; onTouchEnded uses
    // one index for both.
    if (!tile) return;
    m_grid->addChild(tile);
    m_tiles.push_back(tile);
    m_tileKeys.push_back(m.key);
    tile->setPosition(Point(column * cell.width + cell.width / 2, row * cell.height - cell.height / 2));

    // Fills the static strings used below for the picture, the title and the reward text.
    loadRecord(m.key);
    const Size t = tile->getContentSize();
    if (Sprite* icon = Sprite::createWithSpriteFrameName(m_GetImageString + ".png")) {
        icon->setPosition(Point(t.width / 7, t.height / 2));
        tile->addChild(icon);
        if (weal::isPlainIcon(m.key)) m_plainIcons.push_back(icon);
    }
    LabelTTF* title = LabelTTF::create(m_GetInfoString, kFont, kFontSize);
    title->setAnchorPoint(Point(0, 0.5f));
    title->setPosition(Point(t.width / 3.5f, t.height * 0.7f));
    title->setColor(kTitleColour);
    tile->addChild(title);
    const float lineY = t.height / 2.5f;
    Sprite* star = Sprite::createWithSpriteFrameName("public_player_star.png");
    // If the star's frame is missing the width counts as 0, and the reward text moves left into
    // the star's place.
    const float starWidth = star ? star->getContentSize().width : 0;
    if (star) {
        star->setAnchorPoint(Point(0, 0.5f));
        star->setPosition(Point(t.width / 3.5f, lineY));
        tile->addChild(star);
    }
    LabelTTF* reward = LabelTTF::create(m_GetContentString, kFont, kFontSize);
    reward->setAnchorPoint(Point(0, 0.5f));
    reward->setPosition(Point(t.width / 3.5f + starWidth, lineY));
    reward->setColor(m.state == weal::kOpen ? kRed : kRewardColour);
    tile->addChild(reward);
    if (Sprite* star2 = Sprite::createWithSpriteFrameName("public_player_star.png")) {
        star2->setAnchorPoint(Point(0, 0.5f));
        // The second star follows the reward text, so its place depends on the label's measured
        // width: with a star 20 wide and a text 60 wide it starts 80 to the right of the first.
        star2->setPosition(Point(t.width / 3.5f + starWidth + reward->getContentSize().width, lineY));
        tile->addChild(star2);
    }
    // An online mission listed as achieved still gets the unfinished mark while its time is
    // locked: FL1501 with state 1 does so at 599 seconds. The reward's colour goes by the state
    // alone.
    const bool unfinished = m.state == weal::kOpen || weal::onlineLocked(m.key, zaixianTime);
    if (Sprite* mark = Sprite::createWithSpriteFrameName(unfinished ? "weal_unfinished.png" : "weal_perfection.png")) {
        mark->setPosition(Point(400, 30));
        tile->addChild(mark);
    }
}

bool WealClubSystem::onTouchBegan(Touch* touch, Event* event) {
    // Kept for onTouchEnded, which compares the two heights to tell a tap from a scrolling drag.
    m_touchStart = touch->getLocation();
    return ScreenLayer::onTouchBegan(touch, event);
}

void WealClubSystem::onTouchEnded(Touch* touch, Event*) {
    const Point end = touch->getLocation();
    if (!weal::isTap(m_touchStart.y, end.y)) return;
    for (Sprite* icon : m_plainIcons)
        if (icon->getParent() && pictureRect(icon).containsPoint(icon->getParent()->convertToNodeSpace(end))) {
            playClickSound();
            return;
        }
    if (!m_grid) return;
    // Converting through the grid layer takes the current scroll offset into account, so the
    // tiles' boxes can be compared as they are.
    const Point inGrid = m_grid->convertToNodeSpace(end);
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        if (!pictureRect(m_tiles[i]).containsPoint(inGrid)) continue;
        if (tutorial::firstScout()) kit::hideAndStop(m_pGuide1);
        playClickSound();
        // The claim's reply handler is given no key, so onClaimed relies on this member.
        m_missionKey = m_tileKeys[i];
        // A locked online mission ends with the click alone, and the refused stamina gift with a
        // message box; neither sends a request.
        if (weal::onlineLocked(m_missionKey, zaixianTime)) return;
        if (weal::staminaGiftRefused(m_missionKey, global_UserCurentPhysicalStrength)) {
            showBox(1, weal::kStaminaFullText, true);
            return;
        }
        FinishTheMissionWithKey(m_missionKey);
        return;
    }
}

void WealClubSystem::onClaimed() {
    // addTile runs loadRecord for each tile it builds, so the static strings may describe another
    // mission. The claimed one is read again before its remark text is shown.
    loadRecord(m_missionKey);
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    if (box) box->initWithMessageStringAndKindOfFlag(3, m_GetRemarkworld);
    if (tutorial::firstScout()) {
        ChangeBeginnerFlag();
        if (m_pCloseMenu) m_pCloseMenu->setEnabled(true);
        // The step has to change before the list request at the end, because onList filters the
        // reply by this flag.
        beginnerGuideFlag = tutorial::kLineupBag;
        if (box) {
            box->m_pDelegate = this;
            box->changeDelegateFlag(1);
        }
    }
    if (box) addChild(box, kPageZ);
    // The claim's reply does not update m_sorted, so the tiles change only once the new list
    // arrives.
    GetWealClubSystemAction();
}

void WealClubSystem::onClaimFailed(int number) {
    switch (number) {
    case 3: showBox(1, weal::kNoSuchMissionText); break;
    case 4: showBox(5, weal::kNotAchievedText); break;
    case 5: showBox(1, weal::kAlreadyClaimedText); break;
    // 1, 2 and any number the game does not know.
    default: showBox(1, weal::kBusyText); break;
    }
}

void WealClubSystem::showBox(int kind, const std::string& text, bool toPage) {
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    if (!box) return;
    box->initWithMessageStringAndKindOfFlag(kind, text);
    // Making the page the delegate adds no action of its own, since afterFinishMessageBox is empty
    // in this class.
    if (toPage) box->m_pDelegate = this;
    addChild(box, kPageZ);
}
