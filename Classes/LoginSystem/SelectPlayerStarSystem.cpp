/*
 * Builds the badge strip and the club name box, then turns the player's choices into a club
 * creation request. Dragging or tapping moves the strip, and the badge that comes to rest in the
 * lit window becomes the choice. The name is a local draw, a server draw or typed text, whichever
 * came last. Both choices wait in m_clubName and m_badgePicture until LoginAction sends them; a
 * "zh" reply then loads the profile and opens the main city.
 */
#include "LoginSystem/SelectPlayerStarSystem.h"
#include "Clock.h"
#include "LoginSystem/EnterGameProtocol.h"
#include "LoginSystem/SelectPlayerStarSystemTexts.h"
#include "Pages.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include "SceneFit.h"
#include "EditBoxKit.h"
#include <cmath>
#include <cstdlib>

using namespace eng;
namespace texts = teamcreation::texts;

namespace {

// Badge numbers start at 1, so badge 7 gives "team_7.png". The same string is the sprite frame
// name on the strip and the "ti" value sent to the server.
std::string badgeName(int badge) { return "team_" + std::to_string(badge) + ".png"; }

}  // namespace

SelectPlayerStarSystem* SelectPlayerStarSystem::create() { return createNode<SelectPlayerStarSystem>(); }

Scene* SelectPlayerStarSystem::ShowSelectPlayerStarSystem() {
    return sceneWithFittedScreen(
        showScreen<SelectPlayerStarSystem, SelectPlayerStarSystemLoader>("SelectPlayerStarSystem", kLayoutFile));
}

// A dialog as far as the base goes: the back key does nothing here and leaving posts no
// notification.
SelectPlayerStarSystem::SelectPlayerStarSystem()
    : ScreenLayer(ScreenKind::Dialog), m_ui(this, 0), m_reply(this, &m_ui, ReplyHandler::Form::SharedFlag) {
    addMember("huoqiuSprite", m_pHuoqiuSprite);
    addMember("scrollLayer", m_pScrollLayer);
    addMember("inputTeamNameSprite", m_pInputTeamNameSprite);
    addMenuSelector("MakeANameAction", ENG_MENU(SelectPlayerStarSystem::MakeANameAction));
    addMenuSelector("EnterTheGameAction", ENG_MENU(SelectPlayerStarSystem::EnterTheGameAction));

    m_reply.resolverName("ResolveTheSocketAction").noReplyText(texts::kBusy);
    // The "cq" request is answered by "zh", the profile, and not by a key of its own; "gun"
    // answers the name draw under the same key it was asked with.
    m_reply.expectDictionary("zh", [this](Dictionary* p, Dictionary*) { enterGame(p); })
        .expectDictionary("gun", [this](Dictionary* p, Dictionary*) { takeRandomName(p); })
        .failureTexts("cqf", texts::kCreateRefusals, texts::kCreateOther)
        .failureTexts("zhf", {{1, texts::kBusy}})
        .failureTexts("gunf", {{2, texts::kBusy}})
        .failureTexts("lisf", {}, texts::kLoginRefused)
        .notices(texts::notices());
}

SelectPlayerStarSystem::~SelectPlayerStarSystem() {
    // The client keeps its last delegate: don't leave it pointing here.
    MySocket* client = MySocket::sharedDirector();
    // Cleared only while it still points here: another screen may have become the delegate before
    // this one is destroyed, and its replies must not be cut off.
    if (client->m_pDelegate == static_cast<MySocketDelegate*>(this)) client->m_pDelegate = nullptr;
    // These pointers stay null if the layout was never loaded, hence the tests. Each release gives
    // back the reference taken in onLayoutLoaded or buildStrip.
    if (m_frames) m_frames->release();
    if (m_highlights) m_highlights->release();
    if (m_pStrip) m_pStrip->release();
    // The badges stay loaded: the main city shows the club's badge from the same sheet.
    SpriteFrameCache::shared().removeSpriteFramesFromFile(kEffectSheet);
}

void SelectPlayerStarSystem::onLayoutLoaded() {
    SpriteFrameCache::shared().addSpriteFramesWithFile(kEffectSheet);
    SpriteFrameCache::shared().addSpriteFramesWithFile(kTeamSheet);
    if (m_pScrollLayer) m_pScrollLayer->setOpacity(0);
    // Both arrays must exist before buildStrip fills them. The reference that comes with new is
    // held until the destructor.
    m_frames = new Array();
    m_highlights = new Array();

    buildNameBox();
    buildStrip();
    // Asked for last, since the reply writes into the edit box that buildNameBox adds.
    suijiName();
}

void SelectPlayerStarSystem::buildNameBox() {
    kit::EditBoxLook look;
    look.background = kNameBoxPicture;
    look.backgroundIsFrame = true;
    look.narrower = 10;
    look.fontColor = Color3B(0, 0, 0);
    look.maxLength = kNameMaxChars;
    look.touchPriority = kTouchPriority;
    EditBox* box = kit::addEditBox(this, m_pInputTeamNameSprite, this, look, {kNameBoxTag, ""});

    // A local name stands in the box until the server's draw arrives, so there is one to send even
    // without that reply. The remainder runs from 0 to 9999 and is not padded: 42 gives the prefix
    // followed by "42".
    srand48(static_cast<long>(WallClock::now()));
    m_clubName = texts::kNamePrefix + std::to_string(lrand48() % 10000);
    box->setText(m_clubName);
    m_badgePicture = badgeName(1);
}

void SelectPlayerStarSystem::buildStrip() {
    if (!m_pScrollLayer) return;
    // Position and size are read before the layer is changed below: the origin is later given to
    // the scroll view, and the layout width limits how wide that view may be.
    const Point origin = m_pScrollLayer->getPosition();
    const Size layout = m_pScrollLayer->getContentSize();
    const float height = layout.height;
    m_pScrollLayer->setPosition(Point(0, 0));

    float w = 0;
    float lastX = 0;
    for (int k = 1; k <= kBadges; ++k) {
        Sprite* frame = Sprite::createWithSpriteFrameName(kFrameName);
        // The first frame's width sets the scale for the whole strip. At 287 units, badge 1 is
        // centred at 1.67 * 287 = 479.29 and each further badge 0.9 * 287 = 258.3 to the right,
        // which is kBadgeSpacing. Another frame width would put the strip out of step with that
        // constant and with the lit window.
        if (k == 1) w = frame->getContentSize().width;
        const float x = 1.67f * w + static_cast<float>(k - 1) * 0.9f * w;
        lastX = x;
        frame->setPosition(Point(x, 0.5f * height));
        m_pScrollLayer->addChild(frame);
        m_frames->addObject(frame);

        Sprite* light = Sprite::createWithSpriteFrameName(kHighlightName);
        light->setPosition(Point(x, 0.5f * height));
        light->setVisible(k == 1);
        m_pScrollLayer->addChild(light);
        // Frames and highlights are added in step, so badge k is at index k - 1 in both arrays.
        // frameSprite and highlightSprite depend on this.
        m_highlights->addObject(light);

        Sprite* picture = Sprite::createWithSpriteFrameName(badgeName(k));
        picture->setPosition(Point(x, 0.4f * height));
        picture->setScale(2.0f);
        picture->setAnchorPoint(Point(0.5f, 0.5f));
        m_pScrollLayer->addChild(picture);
    }
    m_pScrollLayer->setAnchorPoint(Point(0, 0));
    // The extra width after the last centre leaves room to scroll the last badges towards the lit
    // window.
    m_pScrollLayer->setContentSize(Size(lastX + 1.4f * w, height));

    // The strip layer moves from the screen into the view; the binding keeps it alive.
    m_pScrollLayer->removeFromParentAndCleanup(true);
    m_pStrip = ScrollView::create(Size(std::min(lastX + 0.4f * w, layout.width), height), m_pScrollLayer);
    // Own reference besides the one from addChild, so the pointer stays valid for the touch and
    // timer methods until the destructor releases it.
    m_pStrip->retain();
    // The view reports the end of a move through CScrollView_MoveEnd, which leads to adjust.
    m_pStrip->m_pCallback = this;
    m_pStrip->setBounceable(true);
    m_pStrip->setContentSize(m_pScrollLayer->getContentSize());
    m_pStrip->setDirection(ScrollDirection::Horizontal);
    m_pStrip->setPosition(origin);
    m_pStrip->setAnchorPoint(Point(0, 0));
    // Registered after the screen, the view sees each touch first and lets it through.
    addChild(m_pStrip);
}

Sprite* SelectPlayerStarSystem::frameSprite(int badge) const {
    return m_frames && badge >= 1 ? dynamic_cast<Sprite*>(m_frames->objectAtIndex(badge - 1)) : nullptr;
}

Sprite* SelectPlayerStarSystem::highlightSprite(int badge) const {
    return m_highlights && badge >= 1 ? dynamic_cast<Sprite*>(m_highlights->objectAtIndex(badge - 1)) : nullptr;
}

float SelectPlayerStarSystem::badgeX(int badge) const {
    Sprite* frame = frameSprite(badge);
    return frame ? frame->getPositionX() : 0;
}

// Centred on zero to suit convertToNodeSpaceAR, which measures from the anchor point. With the
// anchor in the middle, a frame 287 wide is hit from -143.5 to 143.5.
Rect SelectPlayerStarSystem::AtlasRect(Sprite* frame) {
    const Size s = frame->getTextureRect().size;
    return Rect(-s.width / 2, -s.height / 2, s.width, s.height);
}

// Returning true claims the touch, without which onTouchEnded would not be called for it.
bool SelectPlayerStarSystem::onTouchBegan(Touch* touch, Event*) {
    m_touchStart = touch->getLocation();
    return true;
}

void SelectPlayerStarSystem::onTouchMoved(Touch*, Event*) {}

void SelectPlayerStarSystem::onTouchEnded(Touch* touch, Event*) {
    const Point end = touch->getLocation();
    // Only x counts: the strip moves sideways.
    if (std::fabs(end.x - m_touchStart.x) >= kTapSlop || !m_pStrip) return;
    for (int k = 1; k <= kBadges; ++k) {
        Sprite* frame = frameSprite(k);
        if (!frame || !AtlasRect(frame).containsPoint(frame->convertToNodeSpaceAR(end))) continue;
        const Point offset = m_pStrip->getContentOffset();
        // Badge k is brought to the place badge 1 has at offset 0. For badge 5 the target is -4 *
        // 258.3 = -1033.2.
        m_pStrip->setContentOffsetInDuration(Point(static_cast<float>(-(k - 1) * kBadgeSpacing), offset.y),
                                             kTapMoveSeconds);
        // The light waits as long as the move takes, because setLightBright works from the offset
        // the strip has at that moment.
        scheduleOnce(ENG_SCHEDULE(SelectPlayerStarSystem::setLightBright), kTapMoveSeconds);
        return;
    }
}

void SelectPlayerStarSystem::CScrollView_MoveEnd() { adjust(); }

// fmod keeps the sign of the offset, so a strip moved left gives r between -258.3 and 0, and the
// nearer badge is chosen by comparing r with half the spacing. Offset -600 leaves r = -83.4 and
// goes back to -516.6, badge 3. Offset -700 leaves r = -183.4, past -129.15, and goes on to
// -774.9, badge 4.
void SelectPlayerStarSystem::adjust() {
    if (!m_pStrip) return;
    const Point offset = m_pStrip->getContentOffset();
    const float r = static_cast<float>(std::fmod(static_cast<double>(offset.x), kBadgeSpacing));
    if (r < 0) {
        const float spacing = static_cast<float>(kBadgeSpacing);
        const float target = r < -spacing / 2 ? offset.x - (r + spacing) : offset.x - r;
        const float seconds = (r + spacing) / kSnapSpeed;
        m_pStrip->setContentOffsetInDuration(Point(target, offset.y), seconds);
        scheduleOnce(ENG_SCHEDULE(SelectPlayerStarSystem::setLightBright), seconds);
        return;
    }
    // At or before the start: the first badge, at once.
    for (int k = 1; k <= kBadges; ++k)
        if (Sprite* light = highlightSprite(k)) light->setVisible(k == 1);
    m_badgePicture = badgeName(1);
}

void SelectPlayerStarSystem::setLightBright(float) {
    unschedule(ENG_SCHEDULE(SelectPlayerStarSystem::setLightBright));
    if (!m_pStrip) return;
    const float offset = m_pStrip->getContentOffset().x;
    for (int k = 1; k <= kBadges; ++k) {
        Sprite* light = highlightSprite(k);
        if (!light) continue;
        light->setVisible(false);
        // The badge centre as seen in the view. At offset -516.6 badge 3 is at 995.89 - 516.6 =
        // 479.29, inside 351 to 609. The window is 258 wide, just under the spacing of 258.3, so
        // two badges cannot be lit together; if none falls inside, the earlier choice stays.
        const float centre = offset + badgeX(k);
        if (kLitLeft < centre && centre < kLitRight) {
            light->setVisible(true);
            m_badgePicture = badgeName(k);
        }
    }
}

// The name box is the one edit box using this delegate, so its tag is not checked.
void SelectPlayerStarSystem::editBoxTextChanged(EditBox*, const std::string& text) { m_clubName = text; }

void SelectPlayerStarSystem::MakeANameAction(Ref*) {
    playClickSound();
    suijiName();
}

void SelectPlayerStarSystem::EnterTheGameAction(Ref*) {
    playClickSound();
    LoginAction();
}

void SelectPlayerStarSystem::suijiName() {
    GameRequest("ml", "gun").withoutUserKey().send(this);
    m_reply.sent();
}

// Sends the state as it stands: the name last typed or drawn, and the badge last lit. The server
// key is the one ServerSelectSystem::pickRow stores when a row is tapped.
void SelectPlayerStarSystem::LoginAction() {
    // The server checks the name; it goes out as typed, escaped by the JSON writer.
    GameRequest("ml", "cq")
        .withoutUserKey()
        .add("ai", global_LoginName)
        .add("n", m_clubName)
        .add("ti", m_badgePicture)
        .add("fbk", "")
        .add("bk1", "")
        .add("bk2", "")
        .add("bk3", "")
        .add("bk4", "")
        .add("bk5", "")
        .add("tbk1", "")
        .add("tbk2", "")
        .add("sk", global_serverKey)
        .addNumber("ty", 1)
        .add("oid", "")
        .add("mac", "")
        .send(this);
    m_reply.sent();
}

void SelectPlayerStarSystem::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }

void SelectPlayerStarSystem::callSocketNoReply() { m_reply.callSocketNoReply(); }

void SelectPlayerStarSystem::ResolveTheSocketAction(float) { m_reply.resolve(); }

// Replaces the name in the field and in the box together, including one the player has typed
// meanwhile. The box is found by the tag given in buildNameBox.
void SelectPlayerStarSystem::takeRandomName(Dictionary* p) {
    m_clubName = p->valueForKey("un")->getString();
    if (auto* box = dynamic_cast<EditBox*>(getChildByTag(kNameBoxTag))) box->setText(m_clubName);
}

void SelectPlayerStarSystem::enterGame(Dictionary* profile) {
    // Applied before the next line builds the main city scene.
    applyEnterGameProfile(profile);
    replaceSceneWithTileFade(pages::scene("MainCityLayer"));
}
