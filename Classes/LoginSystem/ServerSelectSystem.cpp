/*
 * Shows the servers as a scrolling list and starts the game on the one chosen. Rows are built
 * once, when the layout has loaded, from the shared m_servArray, whose entry 0 is the current
 * server; row r therefore stands for entry r + 1 here and in the UDP list. Tapping a row stores
 * that server in the settings and the globals, then continues exactly like the enter button. From
 * there ifLogined decides between sending the enter request and opening team creation.
 */
#include "LoginSystem/ServerSelectSystem.h"
#include "Log.h"
#include "LoginSystem/AccountProtocol.h"
#include "LoginSystem/EnterGameProtocol.h"
#include "LoginSystem/EnterGameTexts.h"
#include "LoginSystem/LoginScreenParts.h"
#include "LoginSystem/SelectPlayerStarSystem.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include "SceneFit.h"
#include "UserDefault.h"
#include <cmath>

using namespace eng;

ServerSelectSystem* ServerSelectSystem::create() { return createNode<ServerSelectSystem>(); }

Scene* ServerSelectSystem::ShowServerSelectSystem() {
    return sceneWithFittedScreen(
        showScreen<ServerSelectSystem, ServerSelectSystemLoader>("ServerSelectSystem", kLayoutFile));
}

ServerSelectSystem::ServerSelectSystem()
    : ScreenLayer(ScreenKind::Dialog), m_ui(this, kMessageZ), m_reply(this, &m_ui, ReplyHandler::Form::SharedFlag) {
    addMember("TestSprite", m_pTestSprite);
    addMember("serverLabel", m_pServerLabel);
    addMenuSelector("AnnouncementMenuAction", ENG_MENU(ServerSelectSystem::AnnouncementMenuAction));
    addMenuSelector("ServerSelectMenuAction", ENG_MENU(ServerSelectSystem::ServerSelectMenuAction));
    SpriteFrameCache::shared().addSpriteFramesWithFile(kSheet);
    setOwnSpriteSheets({kSheet});

    m_reply.notices(entergame::texts::notices()).noReplyText(entergame::texts::kBusy);
    expectEnterGame(m_reply, &m_ui, entergame::texts::kBusy);
}

// m_rows is null if the layout was never loaded. The socket client is detached so that it does not
// keep a delegate that no longer exists.
ServerSelectSystem::~ServerSelectSystem() {
    if (m_rows) m_rows->release();
    releaseSocketDelegate(this);
}

void ServerSelectSystem::onLayoutLoaded() {
    addLoginLogo(this, kLogoFile, kLogoZ);
    if (m_pTestSprite) m_pTestSprite->setVisible(false);
    m_rows = Array::create();
    // Array::create gives no lasting ownership, so the array is retained here, before buildList
    // fills it, and released in the destructor.
    m_rows->retain();
    if (m_pServerLabel) m_pServerLabel->setString(global_serverName);
    buildList();
}

void ServerSelectSystem::buildList() {
    // Entry 0 is the current server and has no row. No list yet (no login reply in this
    // run): no rows, and the enter button still enters on the current server.
    const size_t n = m_servArray ? m_servArray->count() : 0;
    // The count is unsigned: without the test, an empty list would wrap round to a huge number of
    // rows.
    const size_t m = n > 0 ? n - 1 : 0;
    // The hidden layout sprite still supplies the row size. Without it the size is zero and the
    // pitch shrinks to the gap alone.
    const Size row = m_pTestSprite ? m_pTestSprite->getContentSize() : Size();
    const float pitch = row.height + kRowGap;
    const float contentHeight = static_cast<float>(m) * pitch;

    Layer* rowsLayer = Layer::create();
    for (size_t r = 0; r < m; ++r) {
        // An entry that is not a dictionary still gets a row, with an empty name, so that row
        // numbers keep matching entry numbers. pickRow ignores a tap on it.
        auto* entry = dynamic_cast<Dictionary*>(m_servArray->objectAtIndex(r + 1));
        Sprite* box = Sprite::create(kRowImage);
        // y grows upwards, so the first server needs the highest position. With 3 rows the centres
        // lie at 2.4, 1.4 and 0.4 pitches, within a content height of 3 pitches.
        box->setPosition(Point(row.width / 2, (static_cast<float>(m - r) - 0.6f) * pitch));
        LabelTTF* name = LabelTTF::create(entry ? entry->valueForKey("n")->getString() : std::string(),
                                          LabelTTF::kDefaultFontName, kRowFontSize);
        name->setColor(Color3B(0, 0, 0));
        const Size boxSize = box->getContentSize();
        name->setPosition(Point(boxSize.width / 2, boxSize.height / 2));
        box->addChild(name);
        rowsLayer->addChild(box);
        m_rows->addObject(box);
    }
    rowsLayer->setContentSize(Size(kListWidth, contentHeight));
    rowsLayer->setPosition(Point(0, 0));

    m_list = ScrollView::create(Size(kListWidth, kListHeight), rowsLayer);
    m_list->setBounceable(true);
    m_list->setContentSize(Size(kListWidth, contentHeight));
    m_list->setDirection(ScrollDirection::Vertical);
    m_list->setPosition(Point(kListX, kListY));
    m_list->setAnchorPoint(Point(0, 0));
    // Lines up the top of the content with the top of the view, so the list opens at the first
    // row. Content twice as high as the view starts at minus one view height; with no rows the
    // offset is the full view height.
    m_list->setContentOffset(Point(0, kListHeight - contentHeight));
    addChild(m_list);
}

// Suits the anchor-relative point from convertToNodeSpaceAR: the rectangle reaches half the
// picture size to either side of zero.
Rect ServerSelectSystem::AtlasRect(Sprite* row) {
    const Size s = row->getTextureRect().size;
    return Rect(-s.width / 2, -s.height / 2, s.width, s.height);
}

bool ServerSelectSystem::onTouchBegan(Touch* touch, Event*) {
    m_touchStart = touch->getLocation();
    return true;
}

void ServerSelectSystem::onTouchMoved(Touch*, Event*) {}

void ServerSelectSystem::onTouchEnded(Touch* touch, Event*) {
    const Point end = touch->getLocation();
    // A touch that moved this far vertically was a scroll, not a choice. Sideways movement is not
    // counted, as the list does not scroll that way.
    if (std::fabs(end.y - m_touchStart.y) >= kDragThreshold) return;
    if (!m_rows || !m_list) return;
    // Only rows the player can see: a row scrolled out of the list lies under other parts
    // of the screen.
    if (!m_list->getViewRect().containsPoint(end)) return;
    for (size_t r = 0; r < m_rows->count(); ++r) {
        auto* row = static_cast<Sprite*>(m_rows->objectAtIndex(r));
        if (AtlasRect(row).containsPoint(row->convertToNodeSpaceAR(end))) {
            pickRow(r);
            return;
        }
    }
}

// Settings and globals must be complete before the last call, which may send the enter request at
// once. The UDP port comes from a separate list with the same numbering; if its entry is missing,
// the pick goes on and the stored UDP port keeps its earlier value.
void ServerSelectSystem::pickRow(size_t r) {
    auto* entry = m_servArray ? dynamic_cast<Dictionary*>(m_servArray->objectAtIndex(r + 1)) : nullptr;
    if (!entry) return;
    auto* udp = m_servUdpArray ? dynamic_cast<Dictionary*>(m_servUdpArray->objectAtIndex(r + 1)) : nullptr;

    UserDefault& settings = UserDefault::shared();
    settings.setStringForKey(kGameServerHostSetting, entry->valueForKey("ip")->getString());
    settings.setStringForKey(kGameServerPortSetting, entry->valueForKey("p")->getString());
    if (udp) settings.setStringForKey(kGameServerUdpPortSetting, udp->valueForKey("p")->getString());
    else eng::log("server list: no UDP port for server %zu", r + 1);
    // One write for the values set above.
    settings.flush();

    global_serverName = entry->valueForKey("n")->getString();
    global_serverKey = entry->valueForKey("k")->getString();
    global_serverIP = entry->valueForKey("ip")->getString();
    global_serverPort = entry->valueForKey("p")->getString();
    if (m_pServerLabel) m_pServerLabel->setString(global_serverName);
    replaceToEnterGameView();
}

void ServerSelectSystem::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }

void ServerSelectSystem::callSocketNoReply() { m_reply.callSocketNoReply(); }

void ServerSelectSystem::AnnouncementMenuAction(Ref*) { playClickSound(); }

void ServerSelectSystem::ServerSelectMenuAction(Ref*) {
    playClickSound();
    replaceToEnterGameView();
}

void ServerSelectSystem::replaceToEnterGameView() { LoginCallBack(); }

// The common end of a row tap and the enter button. RegisterSystem clears ifLogined after a
// registration, so a fresh account goes to team creation whichever server it picks.
void ServerSelectSystem::LoginCallBack() {
    if (ifLogined) LoginAction();
    else replaceSceneWithTileFade(SelectPlayerStarSystem::ShowSelectPlayerStarSystem());
}

// The outcome arrives through callSocketFinished or callSocketNoReply, and the handlers set up by
// expectEnterGame in the constructor take it from there.
void ServerSelectSystem::LoginAction() {
    enterGameRequest().send(this);
    m_reply.sent();
}
