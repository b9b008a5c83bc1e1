/*
 * Drives the career map page from the server's "gci" reply. The reply sets how many cities are
 * cleared and the stage reached in the current one, and the card strip is then rebuilt from those
 * two numbers. Touches either count as a drag, which snaps to a city when the scroll ends, or as a
 * tap, which scrolls to a card or opens its stage page. The lit index, the room key and the browse
 * flag link the two: lighting a card sets them and a tap reads them. When the stage page reports
 * back, outside two tutorial steps, "gci" is sent again and the strip is rebuilt.
 */
#include "CreerRoadSystem/CreerRoadSystem.h"
#include "PageKit.h"
#include "Pages.h"
#include "CreerRoadSystem/CreerRoadRules.h"
#include "CreerRoadSystem/CreerRoadSystemTexts.h"
#include "ActionsInterval.h"
#include "DBLookup.h"
#include "Director.h"
#include "Log.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include <cmath>
#include "TutorialSteps.h"

using namespace eng;
namespace texts = career::texts;

namespace {

const char* const kFont = "Helvetica-Bold";


// Outlives the page, since cityNames() is static; refilled whenever the layout loads.
std::vector<std::string> g_cityNames;

}  // namespace

CreerRoadSystem* CreerRoadSystem::create() { return createNode<CreerRoadSystem>(); }

CreerRoadSystem* CreerRoadSystem::ShowCreerRoadSystem() {
    return showScreen<CreerRoadSystem, CreerRoadSystemLoader>("CreerRoadSystem", kLayoutFile);
}

const std::vector<std::string>& CreerRoadSystem::cityNames() { return g_cityNames; }

CreerRoadSystem::CreerRoadSystem() : ScreenLayer(ScreenKind::Page), m_ui(this, kPageZ), m_reply(this, &m_ui) {
    holdFlagWhileAlive(&global_bIsCreerRoadLayerOpen);
    setLayerDepthFlag(&global_bIsFirstLayerOpen);
    for (const char* sheet : {"huoqiu1.plist", "career1.plist", "career.plist"})
        SpriteFrameCache::shared().addSpriteFramesWithFile(sheet);
    setOwnSpriteSheets({"huoqiu1.plist", "career1.plist", "career.plist"});
    addMember("closeMenu", m_closeMenu);
    addMember("lingjiangMenu", m_lingjiangMenu);
    addMember("scrollLayer", m_scrollLayer);
    addMember("downSprite", m_downSprite);
    addMember("huoqiuSprite", m_huoqiuSprite);
    addMember("beginnerGuideSprite1", m_guideSprite1);
    addMember("beginnerGuideSprite2", m_guideSprite2);
    addMenuSelector("EnterTheGameAction", ENG_MENU(CreerRoadSystem::EnterTheGameAction));
    addMenuSelector("GetTheGiftAction", ENG_MENU(CreerRoadSystem::GetTheGiftAction));
    addMenuSelector("BackMenuAction", ENG_MENU(CreerRoadSystem::BackMenuAction));
    setUpReplies();
}

// Balances the retains taken in onLayoutLoaded and CreerRoadSystemInit. The scroll view is null if
// the layout was never loaded.
CreerRoadSystem::~CreerRoadSystem() {
    if (m_scrollView) m_scrollView->release();
    for (Sprite* s : m_cards) s->release();
    for (Sprite* s : m_highlights) s->release();
}

void CreerRoadSystem::setUpReplies() {
    m_reply.notices(texts::notices())
        .noReplyText(texts::kBusy)
        .defaultFailureText(std::string())
        .failureTexts("gcif", texts::kCareerFailures, texts::kBusy)
        .failureTexts("gcbf", texts::kGiftFailures, texts::kGiftBusy)
        .expectDictionary("gci", [this](Dictionary* p, Dictionary*) { onCareer(p); })
        .expectDictionary("gcb", [this](Dictionary* p, Dictionary*) { onGift(p); })
        .expectDictionary("nwm", [this](Dictionary* p, Dictionary*) { onTutorialReported(p); });
}

void CreerRoadSystem::onLayoutLoaded() {
    if (m_scrollLayer) {
        // Kept now because CreerRoadSystemInit later overwrites the layer's content size and
        // position, and the view still needs the layout's own width and place.
        m_layoutWidth = m_scrollLayer->getContentSize().width;
        m_layoutPosition = m_scrollLayer->getPosition();
    }
    m_scrollView = ScrollView::create(Size(m_layoutWidth, m_scrollLayer ? m_scrollLayer->getContentSize().height : 0));
    m_scrollView->retain();
    addChild(m_scrollView);
    for (Sprite* s : {m_guideSprite1, m_guideSprite2})
        if (s) s->setVisible(false);
    if (m_scrollLayer) m_scrollLayer->setOpacity(0);
    // Without the clear, opening the page a second time would append the names again.
    g_cityNames.clear();
    // The query asks for no order, so card k simply takes the k-th name the run delivers.
    DBLookupState::of<CreerRoadSystem>().forEachRow(DBQuery("zq_promotion_match_room").column("name"),
                                                    [](const DBRow& row) {
                                                        for (int i = 0; i < row.columnCount(); ++i)
                                                            g_cityNames.push_back(row.value(i));
                                                    });
    m_ui.startBusy();
    scheduleOnce(ENG_SCHEDULE(CreerRoadSystem::initData), 0.1f);
}

bool CreerRoadSystem::backKeyAllowed() { return !global_bIsBattling; }

void CreerRoadSystem::initData(float) {
    m_ui.stopBusy();
    getTheCreerRoadAction();
    for (Sprite* s : {m_guideSprite1, m_guideSprite2})
        if (s) reorderChild(s, 9);
}

void CreerRoadSystem::getTheCreerRoadAction() { m_reply.send(GameRequest("ml", "gci")); }

void CreerRoadSystem::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }
void CreerRoadSystem::callSocketNoReply() { m_reply.callSocketNoReply(); }

void CreerRoadSystem::showMessage(const std::string& s) { m_ui.showMessage(s); }

// ---- replies ----

void CreerRoadSystem::onCareer(Dictionary* p) {
    // In the guided match the player must tap a card: both buttons are held and the arrow takes
    // the place of the guide sprite. The tap in onTouchEnded gives the close button back.
    if (tutorial::guidedMatch()) {
        for (MenuItem* m : {m_closeMenu, m_lingjiangMenu})
            if (m) m->setEnabled(false);
        if (m_guideSprite1) {
            m_guideSprite1->setVisible(false);
            m_guideArrow.show(this, m_guideSprite1->getPosition() + Point(-10, 60));
        }
    }
    // A field absent from the reply leaves the value known so far.
    if (p->objectForKey("ul")) global_UserLevel = kit::leaf(p, "ul");
    if (p->objectForKey("tl")) global_UserCurentPhysicalStrength = kit::leaf(p, "tl");
    if (p->objectForKey("tgnpc")) global_GetFinishReward.setString(kit::leaf(p, "tgnpc"));
    // The server's counts place the strip: held to the road's cities and a city's slots.
    if (std::optional<int> v = eng::intLeaf(p, "gk", std::nullopt)) m_cleared = std::clamp(*v, 0, career::kCities);
    if (std::optional<int> v = eng::intLeaf(p, "ulq", std::nullopt)) m_currentStage = std::clamp(*v, 0, career::kNextCitySlot);
    m_zone = m_currentStage;
    // Must follow the lines above, because the rebuild reads m_cleared and m_currentStage.
    CreerRoadSystemInit();
    if (tutorial::lastPanel()) m_reply.send(GameRequest("ml", "nwm").add("nh", "8"));
}

void CreerRoadSystem::onGift(Dictionary* p) {
    // The lambda's auto return type makes a copy of the string. That matters because lookupValue
    // returns a reference to a shared last value, which the next lookup or reset changes, while
    // giftText may use several names together.
    auto name = [](const char* table, const char* column, const std::string& key) {
        return DBLookupState::of<CreerRoadSystem>().lookupValue(DBQuery(table).column(column).where("key", key), column);
    };
    // An unknown key leaves the last value: look it up afresh for each line.
    auto fresh = [&](const char* table, const char* column, const std::string& key) {
        DBLookupState& db = DBLookupState::of<CreerRoadSystem>();
        db.reset();
        return name(table, column, key);
    };
    showMessage(career::giftText(kit::leaf(p, "ik"), kit::leaf(p, "pk"), kit::leaf(p, "t"), kit::leaf(p, "e"), kit::leaf(p, "g"), fresh));
}

void CreerRoadSystem::onTutorialReported(Dictionary* p) {
    if (m_closeMenu) m_closeMenu->setEnabled(true);
    if (std::optional<int> step = eng::intLeaf(p, "nh", std::nullopt)) beginnerGuideFlag = *step;
}

// ---- the strip ----

void CreerRoadSystem::CreerRoadSystemInit() {
    if (!m_scrollLayer || !m_scrollView) return;
    // Drops this page's own references and empties the vectors before the layer lets its children
    // go, so no pointer to an old card is left behind.
    for (Sprite* s : m_cards) s->release();
    for (Sprite* s : m_highlights) s->release();
    m_cards.clear();
    m_highlights.clear();
    m_scrollLayer->removeAllChildrenWithCleanup(true);
    m_scrollLayer->setPosition(Point(0, 0));
    // The key returns to the first city even when another card is lit, which is why a tap on the
    // current city sets the key itself before opening.
    m_roomKey = career::cityKey(1);

    const int cities = career::cityCount(beginnerGuideFlag);
    SpriteFrame* cardFrame = SpriteFrameCache::shared().spriteFrameByName(kCardFrame);
    const float w = cardFrame ? cardFrame->getRect().size.width : 530;
    const float H = m_scrollLayer->getContentSize().height;
    float x = 0;
    for (int k = 0; k < cities; ++k) {
        // With a width of 530 the first card's centre is at about 464.9 and the next ones follow
        // at steps of about 460.9, so card 2 sits at about 1386.6.
        x = w / 1.14f + static_cast<float>(k) * w / 1.15f;
        Sprite* card = Sprite::createWithSpriteFrameName(kCardFrame);
        card->setPosition(Point(x, 0.5f * H));
        card->setAnchorPoint(Point(0.5f, 0.5f));
        m_scrollLayer->addChild(card);
        // The vectors hold bare pointers that touches and lighting use later, so the page keeps a
        // reference of its own beside the layer's.
        card->retain();
        m_cards.push_back(card);
        Sprite* light = Sprite::createWithSpriteFrameName(kHighlightFrame);
        light->setPosition(Point(x, 0.5f * H));
        light->setVisible(k == m_cleared);
        m_scrollLayer->addChild(light);
        light->retain();
        m_highlights.push_back(light);
        // The number is not padded: k = 0 gives "sy001.png" and k = 9 gives "sy0010.png".
        Sprite* city = Sprite::createWithSpriteFrameName("sy00" + std::to_string(k + 1) + ".png");
        city->setPosition(Point(x, 0.4f * H));
        city->setScale(1.1f);
        city->setAnchorPoint(Point(0.5f, 0.5f));
        m_scrollLayer->addChild(city);
        if (k > m_cleared) {
            Sprite* lock = Sprite::createWithSpriteFrameName("career_lock.png");
            lock->setPosition(Point(x, 0.5f * H));
            m_scrollLayer->addChild(lock, 9);
        }
        if (k < m_cleared) {
            LabelTTF* done = LabelTTF::create("已通关", kFont, 24);
            done->setPosition(Point(x, 0.65f * H));
            m_scrollLayer->addChild(done, 4);
        }
        // A database with fewer names than cards leaves the remaining labels empty.
        const std::string name = static_cast<std::size_t>(k) < g_cityNames.size() ? g_cityNames[static_cast<std::size_t>(k)] : "";
        LabelTTF* label = LabelTTF::create(name, kFont, 20);
        label->setPosition(Point(x, 0.2f * H));
        m_scrollLayer->addChild(label, 4);
    }
    // Can be one past the last card when all shown cities are cleared; a tap then takes the
    // scrolling path first.
    m_lit = m_cleared;

    m_scrollLayer->setAnchorPoint(Point(0, 0));
    // x still holds the last card's centre, so the strip ends one card width beyond it.
    m_scrollLayer->setContentSize(Size(x + w, H));
    m_scrollView->setContainer(m_scrollLayer);
    m_scrollView->setBounceable(!tutorial::firstMatch() && !tutorial::firstScout() && !tutorial::secondMatch());
    m_scrollView->setViewSize(Size(m_layoutWidth, H));
    m_scrollView->m_pCallback = this;
    m_scrollView->setDirection(ScrollDirection::Horizontal);
    m_scrollView->stopAllActions();
    // Starts the view at the window's right edge; the move below slides it to its layout place in
    // 0.2 seconds.
    m_scrollView->setPosition(Point(Director::shared()->getWinSize().width, m_layoutPosition.y));
    m_scrollView->setAnchorPoint(Point(0, 0));
    m_scrollView->runAction(MoveTo::create(0.2f, m_layoutPosition));
    // Shifts by one card step per cleared city, so the current card appears where card 0 stands at
    // offset 0. With width 530 and 2 cleared, the offset is about -921.7 and card 2 shows at
    // 1386.6 - 921.7 = 464.9.
    m_scrollView->setContentOffset(Point(-(w / 1.15f) * static_cast<float>(m_cleared), 0));
}

// Decides from the scroll offset which card is lit and moves m_lit and m_roomKey to it. If no card
// qualifies, both keep their old values. The first card does not set m_browse here; adjust and the
// timer after a tap do that.
void CreerRoadSystem::setLightBright() {
    const float ox = m_scrollView->getContentOffset().x;
    for (std::size_t k = 0; k < m_highlights.size(); ++k) {
        const bool shown = career::highlightShown(ox, m_highlights[k]->getPositionX());
        m_highlights[k]->setVisible(shown);
        if (!shown) continue;
        m_lit = static_cast<int>(k);
        m_roomKey = career::cityKey(m_lit + 1);
        if (k != 0) m_browse = true;
    }
}

void CreerRoadSystem::scrollTo(float x, float seconds) {
    m_scrollView->setContentOffsetInDuration(Point(x, m_scrollView->getContentOffset().y), seconds);
    // Lighting reads the offset, so it waits until the scroll has had its full time.
    scheduleOnce("setLightBright", [this](float) { setLightBright(); }, seconds);
}

// Settles the strip after a drag. At the start there is nothing to scroll to, so the first city is
// lit and its key set directly; otherwise the strip glides to the snap position and scrollTo does
// the lighting.
void CreerRoadSystem::adjust() {
    const career::Snap s = career::snapFor(m_scrollView->getContentOffset().x);
    if (s.atStart) {
        m_browse = true;
        for (std::size_t k = 0; k < m_highlights.size(); ++k) m_highlights[k]->setVisible(k == 0);
        m_roomKey = career::cityKey(1);
        m_lit = 0;
        return;
    }
    scrollTo(s.targetX, s.seconds);
}

void CreerRoadSystem::CScrollView_MoveEnd() {
    // m_drag begins as true and stays set after a drag until a tap clears it, so a scroll ending
    // after a tap is not snapped again.
    if (m_drag) adjust();
}

// ---- touches ----

bool CreerRoadSystem::onTouchBegan(Touch* touch, Event*) {
    m_touchStart = touch->getLocation();
    return true;
}

void CreerRoadSystem::onTouchEnded(Touch* touch, Event*) {
    if (tutorial::firstScout() || tutorial::lastPanel()) return;
    const Point end = touch->getLocation();
    // Only sideways travel counts: 10 or more is a drag, while 9 is a tap however far the finger
    // moved vertically.
    if (std::fabs(end.x - m_touchStart.x) >= kDragDistance) {
        m_drag = true;
        return;
    }
    m_drag = false;
    for (std::size_t n = 0; n < m_cards.size(); ++n) {
        Sprite* card = m_cards[n];
        // The point is relative to the card's anchor, its centre, hence the test against half the
        // width and height.
        const Point p = card->convertToNodeSpaceAR(end);
        const Size size = card->getTextureRect().size;
        if (std::fabs(p.x) > size.width / 2 || std::fabs(p.y) > size.height / 2) continue;
        const int k = static_cast<int>(n);
        if (tutorial::guidedMatch()) {
            if (m_guideSprite1) {
                m_guideSprite1->stopAllActions();
                m_guideSprite1->setVisible(false);
            }
            if (m_closeMenu) m_closeMenu->setEnabled(true);
            m_guideArrow.hide();
        }
        // The tap that starts a scroll does not open the city, since m_lit still names the old
        // card when it is compared below. With 5 cleared and card 5 lit, tapping card 3 scrolls; a
        // second tap after 0.4 seconds finds card 3 lit and m_browse set, and opens it.
        if (k != m_lit) {
            scrollTo(-static_cast<float>(k) * career::kPitch, 0.4f);
            // A city brought to the middle by a tap opens on the next tap, the first city too
            // (the lighting alone would leave the first city shut).
            scheduleOnce("browseAfterTap", [this](float) { m_browse = true; }, 0.4f);
        }
        // A locked city can be brought to the middle but goes no further.
        if (k > m_cleared) return;
        // The current city opens at the stage reached; a cleared one passes -1 instead of a stage.
        m_zone = k == m_cleared ? m_currentStage : -1;
        if (k != m_lit) return;
        if (k == m_cleared) {
            m_browse = false;
            m_roomKey = career::cityKey(k + 1);
            showSubPage();
            // Stays 0 until the next rebuild, lighting or snap sets it again.
            m_lit = 0;
        } else if (m_browse) {
            m_browse = false;
            showSubPage();
            m_lit = 0;
        }
        return;
    }
}

// ---- the stage page ----

CreerRoadSub* CreerRoadSystem::subPage() const { return dynamic_cast<CreerRoadSub*>(getChildByTag(CreerRoadSub::kTag)); }

// The page gets its city and delegate before it is shown, and the tag lets subPage and the
// removals below find it.
void CreerRoadSystem::openCity(int zone, const std::string& roomKey) {
    CreerRoadSub* page = CreerRoadSub::ShowCreerRoadSub();
    if (!page) return;
    page->CreerRoadSubInit(zone, roomKey);
    page->m_delegate = this;
    pages::Opener by{this, &global_bIsSecondLayerOpen, true};
    by.tag = CreerRoadSub::kTag;
    pages::open(page, by, kSubPageZ);
}

void CreerRoadSystem::showSubPage() { openCity(m_zone, m_roomKey); }

void CreerRoadSystem::afterCreerRoadSubFinish() {
    // At these two tutorial steps the strip is left as it is and the arrow points to the close
    // button.
    if (tutorial::firstScout() || tutorial::lastPanel()) {
        if (m_closeMenu) m_guideArrow.show(this, m_closeMenu->getPosition());
        return;
    }
    getTheCreerRoadAction();
}

// n counts from 1, so n + 1 is the following city: from city 3 this opens city 4. The old page
// goes first because both carry the same tag.
void CreerRoadSystem::afterNextDelegate(int n) {
    removeChildByTag(CreerRoadSub::kTag);
    m_zone = career::zoneForNextCity(n, m_cleared, m_currentStage);
    openCity(m_zone, career::cityKey(n + 1));
}

// Here n counts from 0, so n + 1 is the same city again: index 2 reopens city 3, now at its
// passage to the next city.
void CreerRoadSystem::afterGetRewardDelegate(int n) {
    removeChildByTag(CreerRoadSub::kTag);
    m_zone = career::kNextCitySlot;
    openCity(m_zone, career::cityKey(n + 1));
}

void CreerRoadSystem::afterBeginnerGuideSystemFinish() {
    if (!tutorial::firstMatch()) return;
    for (MenuItem* m : {m_closeMenu, m_lingjiangMenu})
        if (m) m->setEnabled(false);
    if (m_guideSprite1) {
        m_guideSprite1->setVisible(false);
        m_guideArrow.show(this, m_guideSprite1->getPosition());
    }
}

// ---- buttons ----

void CreerRoadSystem::EnterTheGameAction(Ref*) { playClickSound(); }

void CreerRoadSystem::GetTheGiftAction(Ref*) {
    playClickSound();
    m_reply.send(GameRequest("ml", "gcb"));
}

void CreerRoadSystem::BackMenuAction(Ref*) {
    stopAllActions();
    ScreenLayer::closeScreen();
}
