#include "PlayerSystem/PlayerSystem.h"
#include "CardPictures.h"
#include "DBLookup.h"
#include "Log.h"
#include "MainCityLayer/PlayerUpgrade/DevelopmentPages.h"
#include "PlayerState.h"
#include "PlayerSystem/RosterTexts.h"
#include "RequestEnvelope.h"
#include "SetLineupSystem/LineupModel.h"
#include <cmath>
#include <cstdio>
#include "Pages.h"

using namespace eng;

namespace {

const char* const kLevelCapText = "此球员已达等级上限,不可以升级! ";
const char* const kStarCapText = "未达到当前等级上限,无法进行升星 ";
const char* const kTooFewText = "在场球员必须是5人以上 ";
const char* const kTakeOffQuestion = "将此出场球员下场,可能会影响到您的场上阵容!是否继续此操作? ";
const char* const kSeatBoughtText = "您购买了一个席位 ";
const char* const kNoSeatText = "已经达到最大数量位置 ";

Sprite* spriteOfRow(Ref* row) {
    auto* d = dynamic_cast<Dictionary*>(row);
    return d ? dynamic_cast<Sprite*>(d->objectForKey("sprite")) : nullptr;
}

}  // namespace

PlayerSystem* PlayerSystem::create() { return createNode<PlayerSystem>(); }

PlayerSystem* PlayerSystem::ShowPlayerSystem() {
    return showScreen<PlayerSystem, PlayerSystemLoader>("PlayerSystem", kLayoutFile);
}

PlayerSystem::PlayerSystem() : ScreenLayer(ScreenKind::Page), m_ui(this, kBoxZ), m_reply(this, &m_ui) {
    SpriteFrameCache::shared().addSpriteFramesWithFile(kPlayerSheet);
    SpriteFrameCache::shared().addSpriteFramesWithFile(kEquipmentSheet);
    setOwnSpriteSheets({kEquipmentSheet, kPlayerSheet});
    setLayerDepthFlag(&global_bIsFirstLayerOpen);
    holdFlagWhileAlive(&global_bIsPlayerLayerOpen);

    addMember("PlayerTopSprite", m_pPlayerTopSprite);
    addMember("PlayerSystemTitle", m_pTitle);
    addMember("chubeiMenu", m_pChubeiMenu);
    addMember("rightMenu1", m_pRightMenus[0]);
    addMember("rightMenu2", m_pRightMenus[1]);
    addMember("rightMenu3", m_pRightMenus[2]);
    addMember("playerzdlLabel", m_pPlayerZdl);
    addMember("playerLevelUpLabel", m_pLevelUpLabel);
    addMember("playerstarUpLabel", m_pStarUpLabel);
    addMember("equipmentQHLabel", m_pEquipmentLabel);
    addMember("righttianfuLabel", m_pTalentLabel);
    addMember("LevelBKSprite", m_pLevelBKSprite);
    static const char* const kStarNames[roster::kSlots] = {"startSprite1", "startSprite2", "startSprite3",
                                                           "startSprite4", "startSprite5"};
    for (int i = 0; i < roster::kSlots; ++i) addMember(kStarNames[i], m_pStars[i]);
    addMember("zhandouliLabel", m_pZhandouli);
    addMember("positionLabel", m_pPosition);
    static const char* const kSlotNames[roster::kSlots] = {"cap", "shirt", "cuff", "knee", "shoes"};
    for (int i = 0; i < roster::kSlots; ++i) {
        const std::string part = kSlotNames[i];
        addMember((part + "Sprite").c_str(), m_pSlotSprites[i]);
        addMember((part + "SpriteBK").c_str(), m_pSlotBackgrounds[i]);
        addMember((part + "Menu").c_str(), m_pSlotMenus[i]);
    }
    addMember("AvartSprite", m_pAvatar);
    addMember("testSprite", m_pTemplate);
    addMember("testSprite1", m_pGrade);
    addMember("playerAvartSprite", m_pFrame);
    addMember("greenLevelBarSprite", m_pGreenBar);
    addMember("scrollLayer", m_pScrollLayer);
    addMember("playerLevelLabel", m_pLevel);
    addMember("salaryLabel", m_pSalary);
    addMember("defenLabel", m_pDefence);
    addMember("toulanLabel", m_pShooting);
    addMember("wendingLabel", m_pStability);
    addMember("chuanqiuLabel", m_pPassing);
    addMember("peiheLabel", m_pTeamwork);
    addMember("suduLabel", m_pSpeed);
    addMember("qiangduanLabel", m_pSteal);
    addMember("tantiaoLabel", m_pJumping);

    addMenuSelector("LevelUpdateMenuAction", ENG_MENU(PlayerSystem::LevelUpdateMenuAction));
    addMenuSelector("starLevelUpAction", ENG_MENU(PlayerSystem::starLevelUpAction));
    addMenuSelector("PlayerSaveMenuAction", ENG_MENU(PlayerSystem::PlayerSaveMenuAction));
    addMenuSelector("CloseMenuAction", ENG_MENU(PlayerSystem::CloseMenuAction));
    addMenuSelector("buyMenuAction", ENG_MENU(PlayerSystem::buyMenuAction));
    addMenuSelector("EquipmentLevelUpAction", ENG_MENU(PlayerSystem::EquipmentLevelUpAction));
    addMenuSelector("capMenuAction", ENG_MENU(PlayerSystem::capMenuAction));
    addMenuSelector("shirtMenuAction", ENG_MENU(PlayerSystem::shirtMenuAction));
    addMenuSelector("cuffMenuAction", ENG_MENU(PlayerSystem::cuffMenuAction));
    addMenuSelector("kneeMenuAction", ENG_MENU(PlayerSystem::kneeMenuAction));
    addMenuSelector("shoesMenuAction", ENG_MENU(PlayerSystem::shoesMenuAction));
    setUpReplies();
}

PlayerSystem::~PlayerSystem() {
    for (Ref* r : std::initializer_list<Ref*>{m_players, m_equipment, m_rows, m_lockedRows, m_current})
        if (r) r->release();
}

void PlayerSystem::onLayoutLoaded() {
    if (m_pFrame) m_pFrame->setVisible(false);
    if (m_pTemplate) m_pTemplate->setVisible(false);
    m_players = Array::create();
    m_equipment = Array::create();
    m_rows = Array::create();
    m_lockedRows = Array::create();
    m_current = Dictionary::create();
    for (Ref* r : std::initializer_list<Ref*>{m_players, m_equipment, m_rows, m_lockedRows, m_current}) r->retain();
    m_pScrollView = ScrollView::create(Size(0, 0));
    addChild(m_pScrollView);
    if (m_pScrollLayer) {
        m_listOrigin = m_pScrollLayer->getPosition();
        m_listHeight = m_pScrollLayer->getContentSize().height;
        m_pScrollLayer->setOpacity(0);
    }
}

// ---- opening ----

void PlayerSystem::start(const std::string& key) {
    m_clubKey = key;
    m_ui.startBusy();
    scheduleOnce("initData", [this](float dt) { initData(dt); }, kStartDelay);
}

void PlayerSystem::UserMyPlayerKey(const std::string& key) {
    m_otherClub = false;
    start(key);
}

void PlayerSystem::UserOtherPlayerKey(const std::string& key, const std::string& name) {
    if (m_pTitle) {
        // The name is text, never a format.
        m_pTitle->setString(name + "的出场球员 ");
        m_pTitle->setColor(Color3B(255, 255, 255));
    }
    start(key);
    m_otherClub = true;
    for (MenuItem* m : m_pRightMenus)
        if (m) m->setEnabled(false);
    for (MenuItem* m : m_pSlotMenus)
        if (m) m->setEnabled(false);
    if (m_pChubeiMenu) m_pChubeiMenu->setVisible(false);
    showFrame(m_pPlayerTopSprite, "player_head.png");
}

void PlayerSystem::initData(float) {
    m_ui.stopBusy();
    getPlayerGBBIAction();
    // The colour frame lies under the portrait, the star frame, the stars and the labels.
    if (m_pFrame) m_pFrame->setZOrder(1);
    for (Node* n : std::initializer_list<Node*>{m_pAvatar, m_pLevelBKSprite, m_pPosition, m_pLevel})
        if (n) n->setZOrder(2);
    for (Sprite* s : m_pStars)
        if (s) s->setZOrder(2);
}

// ---- requests and replies ----

void PlayerSystem::getPlayerGBBIAction() {
    m_reply.send(GameRequest("ml", "gbbi").userKeyHere().add("ouk", m_clubKey));
}

void PlayerSystem::sendTakeOff() { m_reply.send(GameRequest("ml", "bcp").add("bk", m_currentKey)); }
void PlayerSystem::sendBuySeat() { m_reply.send(GameRequest("ml", "abv")); }

void PlayerSystem::setUpReplies() {
    m_reply.expectDictionary("gbbi", [this](Dictionary* p, Dictionary* e) { onRoster(p, e); })
        .expect("bcp", [this](Ref*, Dictionary*) { onTakenOff(); })
        .expectDictionary("abv", [this](Dictionary* p, Dictionary*) { onSeatBought(p); })
        .expect("uit", [this](Ref*, Dictionary* e) { onEquipment(e); })
        .failureTexts("gbbif", roster::commandFailureTexts(), roster::kBusyText)
        .failureTexts("bcpf", roster::commandFailureTexts(), roster::kBusyText)
        .failureTexts("abvf", roster::commandFailureTexts(), roster::kBusyText)
        // Any other number of "uitf" shows nothing.
        .failureTexts("uitf", {{1, "更新失败 "}, {2, roster::kBusyText}, {3, "此装备已强化至最高等级! "}, {4, "您的银币不足 "}})
        .notices(roster::pageNotices());
}

Array* PlayerSystem::recordsOf(Dictionary* element) {
    Array* out = Array::create();
    auto* n = element ? dynamic_cast<Array*>(element->objectForKey("n")) : nullptr;
    if (!n) return out;
    for (Ref* r : *n)
        if (dynamic_cast<Dictionary*>(r)) out->addObject(r);
    return out;
}

std::string PlayerSystem::valueOf(Dictionary* record, const char* key) {
    const String* v = record ? record->valueForKey(key) : nullptr;
    return v ? v->getString() : std::string();
}

// The exchange is already over when a handler runs (flag down, poll stopped, indicator
// gone), so the follow-up "uit" is waited for and handled on a later tick.
void PlayerSystem::onRoster(Dictionary* p, Dictionary* element) {
    if (const auto* jjxs = dynamic_cast<const String*>(p->objectForKey("jjxs"))) {
        const double factor = jjxs->doubleValue() / 1000.0;
        if (std::isfinite(factor)) global_fJJXS = static_cast<float>(factor);
    }
    if (auto v = intLeaf(p->objectForKey("jjjc"))) global_nJJJC = *v;
    if (auto v = intLeaf(p->objectForKey("ubv"))) tibuweiNum = roster::boundedSeats(*v);
    if (auto v = intLeaf(p->objectForKey("ubvc"))) lockPlayerNum = roster::boundedSeats(*v);
    m_players->removeAllObjects();
    m_players->addObjectsFromArray(recordsOf(element));
    if (m_selection == -1) m_selection = static_cast<int>(m_players->count()) - 1;
    // A kept selection past the end of a shorter roster names its last player.
    m_selection = roster::clampSelection(m_selection, static_cast<int>(m_players->count()));
    playerInitOrUpdate();
    getPlayerEquipmentAction();
    showSelectedPlayer();
}

void PlayerSystem::onTakenOff() {
    for (unsigned i = 0; i < m_players->count(); ++i) {
        if (valueOf(dynamic_cast<Dictionary*>(m_players->objectAtIndex(i)), "bk") == m_currentKey) {
            m_players->removeObjectAtIndex(i);
            break;
        }
    }
    m_selection = roster::clampSelection(m_selection, static_cast<int>(m_players->count()));
    playerInitOrUpdate();
    showSelectedPlayer();
    getPlayerEquipmentAction();
}

void PlayerSystem::onSeatBought(Dictionary* p) {
    if (auto v = intLeaf(p->objectForKey("ubv"))) tibuweiNum = roster::boundedSeats(*v);
    if (auto v = intLeaf(p->objectForKey("ubvc"))) lockPlayerNum = roster::boundedSeats(*v);
    showBox(1, kSeatBoughtText, kNoBox);
    playerInitOrUpdate();
    showSelectedPlayer();
}

void PlayerSystem::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }
void PlayerSystem::callSocketNoReply() { m_reply.callSocketNoReply(); }

// ---- the list ----

Sprite* PlayerSystem::addRow(const char* frame, int index, float x, float h) {
    Sprite* row = Sprite::createWithSpriteFrameName(frame);
    if (!row) return nullptr;
    row->setPosition(Point(x, index * h + h / 2));
    m_pScrollLayer->addChild(row);
    return row;
}

void PlayerSystem::decoratePlayerRow(Sprite* row, Dictionary* player) {
    const Size size = row->getContentSize();
    const float w = size.width, h = size.height;
    LabelTTF* name = LabelTTF::create(playerColumn(valueOf(player, "bk"), "p_cname"), "", 24);
    name->setHorizontalAlignment(TextHAlignment::Left);
    name->setAnchorPoint(Point(0, 0.5f));
    name->setPosition(Point(w / 4, 2 * h / 3));
    const roster::Rgb c = roster::nameColour(intLeaf(valueOf(player, "pz")).value_or(0));
    name->setColor(Color3B(c.r, c.g, c.b));
    row->addChild(name, 4);
    if (valueOf(player, "cs") == "1") {
        if (Sprite* arrow = Sprite::createWithSpriteFrameName(kStarterArrow)) {
            arrow->setPosition(Point(arrow->getContentSize().width, 2 * h / 3));
            row->addChild(arrow, 0);
        }
    }
    LabelTTF* position = LabelTTF::create(valueOf(player, "wz"), "", 20);
    position->setHorizontalAlignment(TextHAlignment::Left);
    position->setAnchorPoint(Point(0, 0.5f));
    position->setPosition(Point(w / 4, h / 4));
    position->setColor(Color3B(0, 0, 0));
    row->addChild(position, 4);
}

void PlayerSystem::playerInitOrUpdate() {
    if (!m_pScrollLayer || !m_pTemplate) return;
    const float h = m_pTemplate->getContentSize().height;
    const float x = m_pTemplate->getPosition().x;
    m_playerCount = static_cast<int>(m_players->count());
    const roster::RowStack stack = roster::rowStack(m_playerCount, tibuweiNum, lockPlayerNum);
    m_pScrollLayer->setPosition(Point(0, 0));
    m_pScrollLayer->removeAllChildren();
    m_rows->removeAllObjects();
    m_lockedRows->removeAllObjects();
    int index = 0;
    for (int i = 0; i < stack.locked; ++i)
        if (Sprite* row = addRow(kLockedRow, index++, x, h)) m_lockedRows->addObject(row);
    for (int i = 0; i < stack.empty; ++i) addRow(kPlainRow, index++, x, h);
    for (int i = 0; i < m_playerCount; ++i) {
        auto* player = dynamic_cast<Dictionary*>(m_players->objectAtIndex(i));
        const bool last = i == m_playerCount - 1;
        Sprite* row = addRow(last ? kSelectedRow : kPlainRow, index++, x, h);
        // Each in turn becomes the current player, the last one staying current.
        m_current->release();
        m_current = player;
        m_current->retain();
        m_currentKey = valueOf(player, "bk");
        if (!row) continue;
        decoratePlayerRow(row, player);
        Dictionary* entry = Dictionary::create();
        entry->setObject(row, "sprite");
        m_rows->addObject(entry);
    }
    m_pScrollLayer->setAnchorPoint(Point(0, 0));
    m_pScrollLayer->setContentSize(Size(m_pScrollLayer->getContentSize().width, stack.contentRows * h));
    setupListView();
}

void PlayerSystem::setupListView() {
    if (m_pScrollLayer->getParent() == this) m_pScrollLayer->removeFromParentAndCleanup(false);
    m_pScrollView->setBounceable(true);
    const Size view(m_pScrollLayer->getContentSize().width, m_listHeight);
    m_pScrollView->setViewSize(view);
    m_pScrollView->setContainer(m_pScrollLayer);
    m_pScrollView->setDirection(ScrollDirection::Vertical);
    m_pScrollView->setTouchEnabled(true);
    m_pScrollView->setPosition(m_listOrigin);
    m_pScrollView->setAnchorPoint(Point(0, 0));
    m_pScrollView->setContentOffset(Point(0, view.height - m_pScrollLayer->getContentSize().height), false);
}

void PlayerSystem::showSelectedPlayer() {
    for (Ref* r : *m_rows) showFrame(spriteOfRow(r), kPlainRow);
    if (m_selection < 0 || m_selection >= static_cast<int>(m_players->count())) {
        // An empty roster: no player for the buttons to act on.
        m_current->release();
        m_current = Dictionary::create();
        m_current->retain();
        m_currentKey.clear();
        return;
    }
    auto* player = dynamic_cast<Dictionary*>(m_players->objectAtIndex(m_selection));
    m_current->release();
    m_current = player;
    m_current->retain();
    m_currentKey = valueOf(player, "bk");
    playerInformaintionUpdateWithIndex(m_selection);
    if (m_selection < static_cast<int>(m_rows->count())) showFrame(spriteOfRow(m_rows->objectAtIndex(m_selection)), kSelectedRow);
}

// ---- touches ----

bool PlayerSystem::hits(Sprite* sprite, Touch* touch) {
    if (!sprite) return false;
    const Point p = sprite->convertToNodeSpaceAR(touch->getLocation());
    const Size s = sprite->getTextureRect().size;
    return Rect(-s.width / 2, -s.height / 2, s.width, s.height).containsPoint(p);
}

bool PlayerSystem::onTouchBegan(Touch* touch, Event*) {
    m_touchStart = touch->getLocation();
    return true;
}

void PlayerSystem::onTouchEnded(Touch* touch, Event*) {
    // Only the sideways distance decides: a vertical drag that ends on a row selects it.
    if (std::fabs(touch->getLocation().x - m_touchStart.x) >= roster::kTapSlop) return;
    RefGuard self(this);
    for (unsigned i = 0; i < m_rows->count(); ++i) {
        if (!hits(spriteOfRow(m_rows->objectAtIndex(i)), touch)) continue;
        playClickSound();
        m_selection = static_cast<int>(i);
        showSelectedPlayer();
    }
    if (m_otherClub) return;
    for (Ref* r : *m_lockedRows) {
        if (!hits(dynamic_cast<Sprite*>(r), touch)) continue;
        playClickSound();
        // The seat bought is always the next one, whichever locked row was touched.
        offerSeat();
        return;
    }
}

void PlayerSystem::offerSeat() {
    const std::optional<int> price = lineup::seatPrice(costForLockPlayerSeat, tibuweiNum);
    if (!price) {
        // No price for the next seat: there is nothing to offer.
        showBox(1, kNoSeatText, kNoBox);
        return;
    }
    char text[512];
    std::snprintf(text, sizeof text, "您当前拥有%d个替补席,开启下一个替补席需要花费%d金币,是否确认?", tibuweiNum, *price);
    showBox(2, text, kBuySeatBox);
}

void PlayerSystem::showBox(int kind, const std::string& text, int purpose) {
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    if (!box) return;
    box->initWithMessageStringAndKindOfFlag(kind, text);
    if (kind == 2) {
        m_boxPurpose = purpose;
        box->m_pDelegate = this;
    }
    addChild(box, kBoxZ);
}

// ---- buttons ----

void PlayerSystem::LevelUpdateMenuAction(Ref*) {
    playClickSound();
    if (m_currentKey.empty()) return;
    if (!roster::mayLevelUp(intLeaf(valueOf(m_current, "dj")).value_or(0))) {
        showBox(1, kLevelCapText, kNoBox);
        return;
    }
    openDevelopmentPage(false);
}

void PlayerSystem::starLevelUpAction(Ref*) {
    if (m_currentKey.empty()) return;
    const int stars = intLeaf(valueOf(m_current, "ysc")).value_or(0);
    const int level = intLeaf(valueOf(m_current, "dj")).value_or(-1);
    if (!roster::mayStarUp(stars, level)) {
        showBox(1, kStarCapText, kNoBox);
        return;
    }
    openDevelopmentPage(true);
}

void PlayerSystem::openDevelopmentPage(bool promote) {
    auto open = [this](auto* page, auto* delegate) {
        if (!page) return;
        page->initInfo(m_current);
        page->m_pDelegate = delegate;
        page->setPlayerPageUseDelegate();
        pages::open(page, pages::Opener{this, &global_bIsSecondLayerOpen}, kPageZ);
    };
    if (promote) open(CPlayerPromoteStep::ShowPlayerPromoteStepPage(), static_cast<CPlayerPromoteStepDelegate*>(this));
    else open(CPlayerUpgrade::ShowPlayerUpgradePage(), static_cast<CPlayerUpgradeDelegate*>(this));
}

void PlayerSystem::PlayerSaveMenuAction(Ref*) {
    if (!roster::mayTakeOff(static_cast<int>(m_players->count()))) {
        showBox(1, kTooFewText, kNoBox);
        return;
    }
    showBox(2, kTakeOffQuestion, kTakeOffBox);
}

void PlayerSystem::afterFinishMessageBox() {
    switch (m_boxPurpose) {
    case kTakeOffBox: sendTakeOff(); break;
    case kBuySeatBox: sendBuySeat(); break;
    default: break;
    }
}

void PlayerSystem::CloseMenuAction(Ref*) {
    playClickSound();
    close();
}

void PlayerSystem::buyMenuAction(Ref*) {}

void PlayerSystem::callBackToPlayerPage() { getPlayerGBBIAction(); }

void PlayerSystem::close() {
    RefGuard self(this);
    leaveScreen();
}

std::string PlayerSystem::playerColumn(const std::string& playerKey, const char* column) {
    DBQuery q("zq_basketballer");
    q.column(column).where("key", playerKey);
    Array* rows = DBLookupState::of<PlayerSystem>().lookupRows(q);
    // A key with no row names nothing (rather than the previous player's value).
    if (!rows || rows->count() == 0) return std::string();
    return valueOf(dynamic_cast<Dictionary*>(rows->objectAtIndex(0)), column);
}

void roster::showOwnClub(ScreenLayer* page, const std::string& userKey) {
    if (auto* own = dynamic_cast<PlayerSystem*>(page)) own->UserMyPlayerKey(userKey);
}
