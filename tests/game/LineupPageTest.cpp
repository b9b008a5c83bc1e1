// The lineup page over its real layout, opened from the main city, with real touches, the
// virtual clock and the stand-in game server answering from its world.
#include "CityOpen.h"
#include "DepthFlags.h"
#include "LoginFixture.h"
#include "MainCityFixtureClub.h"
#include "MainCityLayer/MainCityLayer.h"
#include "MainCityLayer/PlayerUpgrade/DevelopmentPages.h"
#include "MainCityLayer/card/CardProp.h"
#include "NotificationCenter.h"
#include "PlayerSystem/PlayerInformation.h"
#include "QuitBox/QuitBox.h"
#include "PlayerState.h"
#include "SetLineupSystem/SetLineupSystem.h"
#include "Sprite.h"
#include <cmath>

using namespace logintest;
using eng::Point;
using eng::TestHost;

namespace {

bool shows(eng::Sprite* s, const std::string& frame) {
    return s && s->isFrameDisplayed(eng::SpriteFrameCache::shared().spriteFrameByName(frame));
}

struct Opener : SetLineupSystemDelegate {
    int calls = 0;
    void afterSetLineupSystemDelegate() override { ++calls; }
};

}  // namespace

class LineupPageTest : public LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        openGameDatabase();
        eng::UserDefault::shared().setStringForKey(kGameServerHostSetting, "127.0.0.1");
        eng::UserDefault::shared().setStringForKey(kGameServerPortSetting, std::to_string(m_game->port()));
        ASSERT_EQ(m_world->registerChannelAccount("coach", "x", standin::AccountServer::kChannel, &m_account_id),
                  standin::World::RegisterResult::Ok);
        ASSERT_EQ(m_world->createClub(m_account_id, "灌篮高手", "team_1.png"), standin::World::ClubResult::Ok);
        m_world->editClub(m_account_id, [](standin::World::Club& c) {
            c.tutorialStep = 20;
            c.gold = 1000;
        });
        signIn();
    }

    // The stored server address and the player state as entering the game leaves them.
    void signIn() {
        if (!global_pDB) openGameDatabase();
        eng::UserDefault::shared().setStringForKey(kGameServerHostSetting, "127.0.0.1");
        eng::UserDefault::shared().setStringForKey(kGameServerPortSetting, std::to_string(m_game->port()));
        enterAs(m_account_id);
        setFixtureClub();
        global_isMusicFlag = true;
        tibuweiNum = 3;
        lockPlayerNum = 4;
        costForLockPlayerSeat = "4-150|5-200|6-300|7-400";
    }

    standin::World::Club club() const { return *m_world->clubOf(m_account_id); }
    // A roster player's stars and level, as the world holds them for the next load.
    void setPlayer(size_t i, int stars, int level) {
        m_world->editClub(m_account_id, [=](standin::World::Club& c) {
            c.roster.at(i).stars = stars;
            c.roster.at(i).level = level;
        });
    }
    std::string rosterKey(size_t i) const { return club().roster.at(i).playerKey; }

    // The main city, its lineup button, and the page after its first load.
    SetLineupSystem* openFromCity() { return citytest::openFromCity<SetLineupSystem>(*m_game, "DownMenu1", 0.2, &m_city); }
    // A fresh world, signed in again, and the page opened from the city.
    SetLineupSystem* reopen() {
        restart();
        signIn();
        return openFromCity();
    }

    // An opener other than the main city: a plain running scene, with the head pictures the
    // main city leaves loaded.
    static eng::Node* plainScene() {
        eng::Director::shared()->runWithScene(eng::Scene::create());
        TestHost::advanceFrames(1);
        for (const char* sheet : {"head portrait.plist", "head portrait1.plist", "head portrait2.plist",
                                  "head portrait3.plist", "head portrait4.plist", "head portrait5.plist",
                                  "head portrait6.plist", "head portrait7.plist", "head portrait8.plist"})
            eng::SpriteFrameCache::shared().addSpriteFramesWithFile(sheet);
        return eng::Director::shared()->getRunningScene();
    }


    static void drag(const Point& from, const Point& to) { TestHost::drag(from, to, 4); }
    static std::vector<PlayerInformation*> popups() { return TestHost::findAllOfKind<PlayerInformation>(); }
    static void tapBox(const char* button) {
        auto boxes = TestHost::findAllOfKind<MyMessageBox>();
        ASSERT_FALSE(boxes.empty());
        ASSERT_TRUE(TestHost::tapNode(TestHost::findByName(button, boxes.back())));
    }
    template <class Page>
    static Page* developmentPage() {
        auto pages = TestHost::findAllOfKind<Page>();
        return pages.empty() ? nullptr : pages[0];
    }
    static Point centre(eng::Node* n) { return TestHost::screenCentre(n); }

    int m_account_id = 0;
    MainCityLayer* m_city = nullptr;
};

TEST_F(LineupPageTest, OpensFromTheCityAndShowsWhatTheWorldHolds) {
    SetLineupSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getParent(), m_city);
    EXPECT_EQ(page->getZOrder(), 9);
    EXPECT_TRUE(global_bIsZhanRongLayerOpen);
    EXPECT_TRUE(global_bIsFirstLayerOpen);
    EXPECT_FALSE(m_city->refreshEnabled());
    ASSERT_EQ(sent("slp").size(), 1u);
    EXPECT_EQ(sent("slp")[0].line, "[{\"k\":\"ml\",\"c\":\"slp\",\"uk\":\"" + global_UserKey.getString() + "\",\"sin\":\"" +
                                       global_sin.getString() + "\",\"ln\":\"" + global_ln.getString() + "\"}]");
    EXPECT_FALSE(page->isBusyShown());

    // All four quarters, the first shown.
    lineup::LineupModel& m = page->model();
    for (int q = 1; q <= 4; ++q) {
        ASSERT_EQ(m.court(q).size(), 5u) << q;
        EXPECT_EQ(m.court(q)[0].at("playerkey"), rosterKey(0));
        EXPECT_EQ(m.bench(q).size(), 2u);
    }
    EXPECT_EQ(page->curQuarter(), 1);
    EXPECT_TRUE(TestHost::isShown(TestHost::findByName("nodeBackGroundSprite1")));
    EXPECT_FALSE(TestHost::isShown(TestHost::findByName("nodeBackGroundSprite2")));

    // Court heads from the player table.
    const char* const pos[] = {"C", "PF", "PG", "SF", "SG"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(pos[i]);
        auto row = gametest::rawRows(global_pDB, "SELECT p_images, p_suggestlocation FROM zq_basketballer WHERE key='" +
                                                     rosterKey(i) + "'");
        ASSERT_EQ(row.size(), 1u);
        EXPECT_TRUE(TestHost::isShown(page->courtHead(i)));
        EXPECT_TRUE(shows(dynamic_cast<eng::Sprite*>(TestHost::findByName(std::string(pos[i]) + "_Player")),
                          row[0][0] + ".png"));
        EXPECT_EQ(TestHost::textOf(TestHost::findByName(std::string("positionLabel_") + pos[i])), row[0][1]);
        EXPECT_EQ(TestHost::textOf(TestHost::findByName(std::string("levelLabel_") + pos[i])), "Lv.1");
        EXPECT_FLOAT_EQ(TestHost::findByName(std::string(pos[i]) + "_greenSprite")->getScaleX(), 1.0f);
    }
    // The strip: 3 open seats + 4 locked; 2 filled, 1 "+", 4 locks, the next seat's price.
    ASSERT_EQ(page->stripCells().size(), 7u);
    EXPECT_EQ(page->openCells().size(), 1u);
    EXPECT_EQ(page->openCells()[0], page->stripCells()[2]);
    ASSERT_EQ(page->lockedCells().size(), 4u);
    EXPECT_EQ(page->lockedCells()[0], page->stripCells()[3]);
    EXPECT_TRUE(shows(page->lockedCells()[1], "lineup_player_lock.png"));
    auto prices = TestHost::findAllOfKind<eng::LabelAtlas>(page->lockedCells()[0]);
    ASSERT_EQ(prices.size(), 1u);
    EXPECT_EQ(prices[0]->getString(), "150");
    EXPECT_TRUE(TestHost::findAllOfKind<eng::LabelAtlas>(page->lockedCells()[1]).empty());
    const std::string benchKey = m.bench(1)[0].at("tibukey");
    auto benchRow = gametest::rawRows(global_pDB, "SELECT p_images FROM zq_basketballer WHERE key='" + benchKey + "'");
    bool headShown = false;
    for (eng::Sprite* s : TestHost::findAllOfKind<eng::Sprite>(page->stripCells()[0]))
        headShown = headShown || shows(s, benchRow[0][0] + ".png");
    EXPECT_TRUE(headShown);

    // The power displays: the quarter's sum in green, the match's in yellow.
    EXPECT_GT(m.m_nowCapacity, 0);
    EXPECT_EQ(m.m_totalCapacity > m.m_nowCapacity, true);
    const std::string now = std::to_string(m.m_nowCapacity);
    for (size_t d = 0; d < 7; ++d) {
        auto* pic = dynamic_cast<eng::Sprite*>(TestHost::findByName("nowCapacityNum" + std::to_string(d + 1)));
        EXPECT_EQ(pic->isVisible(), d < now.size());
        if (d < now.size()) {
            EXPECT_TRUE(shows(pic, std::string("greenNum_") + now[d] + ".png"));
        }
    }
    // The plate grows 0.14 a digit, to 1 at six digits.
    EXPECT_FLOAT_EQ(TestHost::findByName("nowButtomFrame")->getScaleX(), 1 + 0.14f * (static_cast<float>(now.size()) - 6));
    // The loaded tactic is selected; owned tactics' buttons are enabled.
    EXPECT_TRUE(TestHost::isShown(TestHost::findByName("greenSprite1")));
    EXPECT_TRUE(dynamic_cast<eng::MenuItem*>(TestHost::findByName("TacticalMenu2"))->isEnabled());
    EXPECT_FALSE(dynamic_cast<eng::MenuItem*>(TestHost::findByName("TacticalMenu3"))->isEnabled());

    // Nothing changed: closing sends nothing and the city's timer runs again.
    ASSERT_TRUE(TestHost::tapNamed("closeMenu"));
    TestHost::advanceFrames(1);
    EXPECT_TRUE(sent("ulp").empty());
    EXPECT_TRUE(TestHost::findAllOfKind<SetLineupSystem>().empty());
    EXPECT_TRUE(m_city->refreshEnabled());
    EXPECT_FALSE(global_bIsFirstLayerOpen);
}

TEST_F(LineupPageTest, TheLoadGoesOutATenthOfASecondAfterTheLayoutWithTheBusySignUntilThen) {
    eng::Director::shared()->runWithScene(MainCityLayer::ShowMainCityLayer());
    TestHost::advanceSeconds(1.5);
    m_game->kit().clearRecords();
    ASSERT_TRUE(TestHost::tapNamed("DownMenu1"));
    auto pages = TestHost::findAllOfKind<SetLineupSystem>();
    ASSERT_EQ(pages.size(), 1u);
    TestHost::advanceSeconds(0.05);
    EXPECT_TRUE(sent("slp").empty());
    EXPECT_TRUE(pages[0]->isBusyShown());
    TestHost::advanceSeconds(0.1);
    EXPECT_EQ(sent("slp").size(), 1u);
    TestHost::advanceSeconds(0.1);  // the resolver's next tick takes the reply
    EXPECT_FALSE(pages[0]->isBusyShown());
}

TEST_F(LineupPageTest, DragsSwapInTheShownQuarterAndTheSaveComesBack) {
    SetLineupSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    lineup::LineupModel& m = page->model();
    const std::string pf = rosterKey(1), sf = rosterKey(3), c = rosterKey(0);

    // The PF head onto SF's spot: the two change places in quarter 1 only.
    drag(centre(page->courtHead(1)), page->courtHome(3));
    EXPECT_EQ(m.court(1)[1].at("playerkey"), sf);
    EXPECT_EQ(m.court(1)[3].at("playerkey"), pf);
    EXPECT_EQ(m.court(2)[1].at("playerkey"), pf);
    EXPECT_TRUE(page->lineupChanged());
    EXPECT_EQ(page->courtHead(1)->getPosition(), page->courtHome(1)) << "the heads go home";
    EXPECT_TRUE(TestHost::findAllOfKind<CCardProp>().empty()) << "a drop is no tap";

    // Bench cell 0 onto C's spot.
    const std::string b0 = m.bench(1)[0].at("tibukey");
    drag(centre(page->stripCells()[0]), page->courtHome(0));
    EXPECT_EQ(m.court(1)[0].at("playerkey"), b0);
    EXPECT_EQ(m.bench(1)[0].at("tibukey"), c);
    EXPECT_EQ(page->dragState(), 0);

    // The C head (now b0) down onto bench cell 1: b0 sits there, cell 1's player plays C.
    const std::string b1 = m.bench(1)[1].at("tibukey");
    const Point cellTarget(page->stripCells()[1]->getPosition().x + page->stripView()->getPosition().x,
                           page->stripView()->getPosition().y + page->stripCells()[1]->getContentSize().height / 2);
    drag(centre(page->courtHead(0)), cellTarget);
    EXPECT_EQ(m.court(1)[0].at("playerkey"), b1);
    EXPECT_EQ(m.bench(1)[1].at("tibukey"), b0);
    EXPECT_EQ(m.bench(1)[0].at("tibukey"), c);

    // Closing saves all four quarters, and the page goes on the reply. (The best tactic may
    // have changed with the moves.)
    const std::string q1 = m.m_curTactic[0] + "|FSZS01-" + b1 + "|" + sf + "|" + rosterKey(2) + "|" + pf + "|" + rosterKey(4);
    ASSERT_TRUE(TestHost::tapNamed("closeMenu"));
    TestHost::advanceSeconds(0.2);
    auto saves = sent("ulp");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].text("fp"), q1);
    EXPECT_EQ(saves[0].text("sp"), "JGZS01|FSZS01-" + c + "|" + pf + "|" + rosterKey(2) + "|" + sf + "|" + rosterKey(4));
    EXPECT_EQ(saves[0].line.find("\"c\":\"ulp\",\"fp\""), 11u) << saves[0].line;
    EXPECT_TRUE(TestHost::findAllOfKind<SetLineupSystem>().empty());
    auto stored = m_world->lineupOf(m_account_id);
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)[0].court[0], b1);
    EXPECT_EQ((*stored)[1].court[0], c);

    // The next load shows the saved lineup.
    ASSERT_TRUE(TestHost::tapNamed("DownMenu1"));
    TestHost::advanceSeconds(0.2);
    auto pages = TestHost::findAllOfKind<SetLineupSystem>();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0]->model().court(1)[0].at("playerkey"), b1);
    EXPECT_EQ(pages[0]->model().court(1)[3].at("playerkey"), pf);
}

TEST_F(LineupPageTest, ScrollsTapsAndTheSeatPurchase) {
    SetLineupSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    lineup::LineupModel& m = page->model();
    auto* moving = dynamic_cast<eng::Sprite*>(TestHost::findByName("scorllMoveSprite"));
    const std::string b0 = m.bench(1)[0].at("tibukey");

    // 20 right and 5 down from a bench cell: a scroll, the picture stays hidden, nothing drops.
    const Point start = centre(page->stripCells()[0]);
    TestHost::touchDown(start);
    EXPECT_EQ(page->dragState(), 16);
    EXPECT_TRUE(TestHost::isShown(TestHost::findByName("LightSpriteC")) ||
                TestHost::isShown(TestHost::findByName("LightSpritePF")) ||
                TestHost::isShown(TestHost::findByName("LightSpritePG")) ||
                TestHost::isShown(TestHost::findByName("LightSpriteSF")) ||
                TestHost::isShown(TestHost::findByName("LightSpriteSG")));
    TestHost::touchMove(start + Point(20, -5));
    EXPECT_FALSE(moving->isVisible());
    TestHost::touchUp(start + Point(20, -5));
    EXPECT_EQ(m.bench(1)[0].at("tibukey"), b0);
    EXPECT_FALSE(page->lineupChanged());
    // 20 to the left is a drag: the picture follows the finger.
    TestHost::touchDown(start);
    TestHost::touchMove(start + Point(-20, 0));
    EXPECT_TRUE(moving->isVisible());
    EXPECT_EQ(moving->getPosition(), start + Point(-20, 0));
    TestHost::touchUp(start + Point(-20, 0));
    EXPECT_FALSE(moving->isVisible());
    EXPECT_TRUE(TestHost::findAllOfKind<CCardProp>().empty()) << "20 sideways is no tap";
    // Only more than 15 to the right and less than 15 up is a scroll (signed: far down too).
    const std::pair<Point, bool> moves[] = {{Point(20, 20), false}, {Point(20, 15), false}, {Point(20, 14), true},
                                            {Point(20, -40), true}, {Point(15, 0), false}, {Point(16, 0), true}};
    for (const auto& [move, scroll] : moves) {
        SCOPED_TRACE(std::to_string(move.x) + "," + std::to_string(move.y));
        TestHost::advanceSeconds(1);  // a scroll's bounce settles
        const Point cell = centre(page->stripCells()[0]);
        const Point whole(std::floor(cell.x), std::floor(cell.y));  // so that 15 is exactly 15
        TestHost::touchDown(whole);
        ASSERT_EQ(page->dragState(), 16);
        TestHost::touchMove(whole + move);
        EXPECT_EQ(moving->isVisible(), !scroll);
        TestHost::touchUp(whole + move);
        EXPECT_EQ(m.bench(1)[0].at("tibukey"), b0);
    }
    EXPECT_TRUE(TestHost::findAllOfKind<CCardProp>().empty());

    // A tap on the open seat opens the card bag (exactly 15 sideways does not).
    const Point open = centre(page->openCells()[0]);
    TestHost::touchDown(open);
    TestHost::touchUp(open + Point(15, 0));
    EXPECT_TRUE(TestHost::findAllOfKind<CCardProp>().empty());
    TestHost::touchDown(open);
    TestHost::touchUp(open + Point(14, 0));
    auto bags = TestHost::findAllOfKind<CCardProp>();
    ASSERT_EQ(bags.size(), 1u);
    EXPECT_FALSE(bags[0]->postsTimerRestart());
    EXPECT_EQ(bags[0]->getParent(), page);
    EXPECT_EQ(bags[0]->m_pDelegate, page);
    EXPECT_TRUE(global_bIsSecondLayerOpen);
    // Its close reports back: the lineup is loaded again.
    TestHost::advanceSeconds(0.3);
    for (MyMessageBox* b : TestHost::findAllOfKind<MyMessageBox>()) b->middleSureMenuAction(nullptr);
    TestHost::advanceFrames(1);
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("back", bags[0])));
    TestHost::advanceSeconds(0.3);
    EXPECT_TRUE(TestHost::findAllOfKind<CCardProp>().empty());
    EXPECT_EQ(sent("slp").size(), 2u);

    // A tap on a locked seat asks for the price; OK buys it.
    TestHost::tap(centre(page->lockedCells()[2]));
    EXPECT_EQ(messages(),
              std::vector<std::string>{"您当前拥有3个替补席,开启下一个替补席需要花费150金币,是否确认?"});
    auto* box = TestHost::findAllOfKind<MyMessageBox>().front();
    EXPECT_EQ(box->getKind(), 2);
    box->sureMenuAction(nullptr);
    TestHost::advanceSeconds(0.2);
    ASSERT_EQ(sent("abv").size(), 1u);
    EXPECT_EQ(tibuweiNum, 4);
    EXPECT_EQ(lockPlayerNum, 3);
    EXPECT_EQ(club().gold, 1000 - 150);
    EXPECT_EQ(messages(), std::vector<std::string>{"您购买了一个席位  "});
    EXPECT_EQ(m.m_stripSize, 7) << "the strip keeps its loaded size";
    EXPECT_EQ(page->lockedCells().size(), 3u);
    EXPECT_EQ(page->openCells().size(), 2u);
}

// A refused seat purchase changes no count; a refused save keeps the page open, and keeps the
// moves marked as changed so that the next close asks again instead of dropping them.
TEST_F(LineupPageTest, RefusedPurchasesAndSavesShowTheirTexts) {
    struct Case {
        const char* command;
        int number;
        std::vector<std::string> texts;
    } cases[] = {{"abv", 1, {"网络繁忙,请您重试...\t"}}, {"abv", 2, {"网络繁忙,请您重试...\t"}},
                 {"abv", 3, {"金币不足  "}},                {"abv", 4, {"已经达到最大数量位置  "}},
                 {"abv", 5, {}},                           {"ulp", 1, {"  网络繁忙,请您重试...  "}},
                 {"ulp", 3, {"  网络繁忙,请您重试...  "}},   {"ulp", 4, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.number));
        restart();
        signIn();
        SetLineupSystem* page = openFromCity();
        ASSERT_NE(page, nullptr);
        scriptGame(c.command, standin::Reply::failure(c.command, c.number));
        const bool save = std::string(c.command) == "ulp";
        if (save) {
            drag(centre(page->courtHead(1)), page->courtHome(3));
            ASSERT_TRUE(page->lineupChanged());
            ASSERT_TRUE(TestHost::tapNamed("closeMenu"));
        } else {
            TestHost::tap(centre(page->lockedCells()[0]));
            auto boxes = TestHost::findAllOfKind<MyMessageBox>();
            ASSERT_EQ(boxes.size(), 1u);
            boxes[0]->sureMenuAction(nullptr);
        }
        TestHost::advanceSeconds(0.2);
        ASSERT_EQ(sent(c.command).size(), 1u);
        EXPECT_EQ(messages(), c.texts);
        EXPECT_FALSE(page->isBusyShown());
        EXPECT_EQ(tibuweiNum, 3);
        EXPECT_EQ(lockPlayerNum, 4);
        ASSERT_EQ(TestHost::findAllOfKind<SetLineupSystem>().size(), 1u);
        EXPECT_EQ(page->lineupChanged(), save);
    }
}

// Each quarter's save string comes from its own quarter.
TEST_F(LineupPageTest, TheSaveSendsEachQuarterFromItsOwnCourt) {
    standin::World::Lineup l;
    for (int q = 0; q < 4; ++q) {
        l[q].attack = q % 2 ? "JGZS02" : "JGZS01";
        for (int i = 0; i < 5; ++i) l[q].court[i] = rosterKey((i + q) % 5);
    }
    ASSERT_EQ(m_world->saveLineup(m_account_id, l), standin::World::LineupResult::Ok);
    SetLineupSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(TestHost::tapNamed("TacticalMenu2"));  // quarter 1 changes to JGZS02
    ASSERT_TRUE(TestHost::tapNamed("closeMenu"));
    TestHost::advanceSeconds(0.2);
    auto saves = sent("ulp");
    ASSERT_EQ(saves.size(), 1u);
    auto quarter = [&](const char* attack, int q) {
        std::string s = std::string(attack) + "|FSZS01-";
        for (int i = 0; i < 5; ++i) s += (i ? "|" : "") + rosterKey((i + q) % 5);
        return s;
    };
    EXPECT_EQ(saves[0].text("fp"), quarter("JGZS02", 0));
    EXPECT_EQ(saves[0].text("sp"), quarter("JGZS02", 1));
    EXPECT_EQ(saves[0].text("tp"), quarter("JGZS01", 2));
    EXPECT_EQ(saves[0].text("fop"), quarter("JGZS02", 3));
}

TEST_F(LineupPageTest, AHeldHeadFollowsTheFingerThroughTheLetterbox) {
    TestHost::reset(1280, 720);
    signIn();
    SetLineupSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    TestHost::touchDown(centre(page->courtHead(2)));
    EXPECT_EQ(page->dragState(), 13);
    TestHost::touchMove(Point(640, 360));
    EXPECT_EQ(page->courtHead(2)->getPosition(), Point(480, 320));
    TestHost::touchUp(Point(640, 360));
    EXPECT_EQ(page->courtHead(2)->getPosition(), page->courtHome(2));
}

TEST_F(LineupPageTest, ATacticChangeAloneSavesAndChangingItBackDoesNot) {
    SetLineupSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(TestHost::tapNamed("TacticalMenu2"));
    EXPECT_EQ(page->model().m_curTactic[0], "JGZS02");
    EXPECT_TRUE(TestHost::isShown(TestHost::findByName("greenSprite2")));
    EXPECT_FALSE(TestHost::isShown(TestHost::findByName("greenSprite1")));
    ASSERT_TRUE(TestHost::tapNamed("TacticalMenu1"));
    ASSERT_TRUE(TestHost::tapNamed("closeMenu"));
    TestHost::advanceSeconds(0.2);
    EXPECT_TRUE(sent("ulp").empty());

    // The back key is the close button: it saves too.
    page = nullptr;
    ASSERT_TRUE(TestHost::tapNamed("DownMenu1"));
    TestHost::advanceSeconds(0.2);
    ASSERT_TRUE(TestHost::tapNamed("TacticalMenu2"));
    TestHost::pressBack();
    TestHost::advanceSeconds(0.2);
    EXPECT_TRUE(TestHost::findAllOfKind<QuitBox>().empty()) << "the city under the page ignores the key";
    ASSERT_EQ(sent("ulp").size(), 1u);
    EXPECT_EQ(m_world->lineupOf(m_account_id)->at(0).attack, "JGZS02");
}

// The result window and the quarter strength page open the page the same way: with
// iswinMatch 2 (and the strength page with its quarter and itself as the delegate).
TEST_F(LineupPageTest, OpenersFromOtherPagesGetTheirFlagsAndTheirCallBack) {
    for (bool strength : {false, true}) {
        SCOPED_TRACE(strength ? "strength page" : "result window");
        restart();
        signIn();
        eng::Node* opener = plainScene();
        Opener delegate;
        global_bIsThirdLayerOpen = true;
        iswinMatch = 2;
        SetLineupSystem* page = SetLineupSystem::ShowSetLineupSystem();
        ASSERT_NE(page, nullptr);
        if (strength) {
            page->jumpToTheSubNodeWithNodeIndex(3);
            page->m_delegate = &delegate;
            page->m_delegateEnabled = true;
        }
        opener->addChild(page, 9);
        TestHost::advanceSeconds(0.2);
        EXPECT_EQ(page->curQuarter(), strength ? 3 : 1);
        EXPECT_TRUE(TestHost::isShown(TestHost::findByName(strength ? "nodeBackGroundSprite3" : "nodeBackGroundSprite1")));
        const size_t posted = TestHost::notificationsPosted().size();
        ASSERT_TRUE(TestHost::tapNamed("closeMenu"));
        TestHost::advanceFrames(1);
        EXPECT_EQ(delegate.calls, strength ? 1 : 0);
        EXPECT_EQ(iswinMatch, 1);
        EXPECT_EQ(TestHost::notificationsPosted().size(), posted) << "no timer restart";
        EXPECT_FALSE(global_bIsZhanRongLayerOpen);
    }
}

TEST_F(LineupPageTest, TutorialStepThreeLeadsToAnOpenSeatOnly) {
    beginnerGuideFlag = 3;
    SetLineupSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->guideOverlay(), nullptr);
    EXPECT_EQ(page->guideOverlay()->getName(), "guideArrow");
    EXPECT_EQ(page->guideOverlay()->getPosition(), Point(75, 80));
    EXPECT_FALSE(dynamic_cast<eng::MenuItem*>(TestHost::findByName("closeMenu"))->isEnabled());
    EXPECT_FALSE(page->stripView()->isTouchEnabled());
    // Moves are ignored; a locked seat asks nothing; tabs 2 to 4 and the back key do nothing.
    const Point head = centre(page->courtHead(0));
    TestHost::touchDown(head);
    TestHost::touchMove(head + Point(0, -60));
    EXPECT_EQ(page->courtHead(0)->getPosition(), page->courtHome(0));
    TestHost::touchUp(head + Point(0, -60));
    EXPECT_TRUE(TestHost::findAllOfKind<PlayerInformation>().empty()) << "no popup at this step";
    TestHost::tap(centre(page->lockedCells()[0]));
    EXPECT_TRUE(messages().empty());
    page->secondNodeAction(nullptr);
    EXPECT_EQ(page->curQuarter(), 1);
    TestHost::pressBack();
    EXPECT_EQ(TestHost::findAllOfKind<SetLineupSystem>().size(), 1u);
    // The open seat: the guide goes and the card bag opens.
    TestHost::tap(centre(page->openCells()[0]));
    EXPECT_EQ(page->guideOverlay(), nullptr);
    EXPECT_EQ(TestHost::findAllOfKind<CCardProp>().size(), 1u);
}

TEST_F(LineupPageTest, TutorialStepFourDragsSavesReportsAndCloses) {
    beginnerGuideFlag = 4;
    m_world->editClub(m_account_id, [](standin::World::Club& c) { c.tutorialStep = 4; });
    SetLineupSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->guideOverlay(), nullptr);
    EXPECT_EQ(page->guideOverlay()->getName(), "dragArrow");
    EXPECT_FALSE(dynamic_cast<eng::MenuItem*>(TestHost::findByName("closeMenu"))->isEnabled());
    // Taps are off: a tap on an open seat opens nothing.
    TestHost::tap(centre(page->openCells()[0]));
    EXPECT_TRUE(TestHost::findAllOfKind<CCardProp>().empty());

    // The first release shows the message panel, hit or not.
    drag(centre(page->courtHead(1)), page->courtHome(3));
    ASSERT_NE(page->guideOverlay(), nullptr);
    EXPECT_EQ(page->guideOverlay()->getName(), "guideMsgPanel");
    EXPECT_EQ(TestHost::textOf(page->guideOverlay()->getChildByTag(1)),
              "出场顺序已经发生变化,\n 点击返回按钮将自动保存您的阵容 ");
    eng::Node* panel = page->guideOverlay();
    // The next touch dismisses it and points at the close button.
    TestHost::tap(Point(480, 600));
    EXPECT_NE(page->guideOverlay(), panel);
    ASSERT_NE(page->guideOverlay(), nullptr);
    EXPECT_EQ(page->guideOverlay()->getName(), "guideArrow");
    EXPECT_TRUE(dynamic_cast<eng::MenuItem*>(TestHost::findByName("closeMenu"))->isEnabled());
    EXPECT_TRUE(page->lineupChanged());
    // A second release shows no panel again.
    drag(centre(page->courtHead(0)), centre(page->courtHead(0)) + Point(0, 40));
    EXPECT_EQ(page->guideOverlay()->getName(), "guideArrow");
    EXPECT_TRUE(TestHost::findAllOfKind<PlayerInformation>().empty()) << "taps stay off: no popup";

    ASSERT_TRUE(TestHost::tapNamed("closeMenu"));
    TestHost::advanceSeconds(0.5);
    EXPECT_EQ(commands(gameRequests()), (std::vector<std::string>{"slp", "ulp", "nwm"}));
    EXPECT_EQ(sent("nwm")[0].text("nh"), "5");
    EXPECT_EQ(beginnerGuideFlag, 5);
    EXPECT_EQ(club().tutorialStep, 5);
    EXPECT_TRUE(TestHost::findAllOfKind<SetLineupSystem>().empty());
}

// A save the server refuses or never answers keeps the moves, however the tactics are tapped
// after it: the next close asks, OK saves again and cancel leaves without saving. The player
// is never held on the page by a server that keeps refusing.
TEST_F(LineupPageTest, ARefusedSaveKeepsTheMovesAndTheNextCloseAsks) {
    const char* const busy = "  网络繁忙,请您重试...  ";
    struct Case {
        const char* name;
        standin::Reply reply;
        std::vector<std::string> told;  // the refusal's own box
        bool leave;                     // cancel: leave without saving; else OK: save again
    } cases[] = {
        {"refused", standin::Reply::failure("ulp", 2), {busy}, true},
        {"refused, a number with no box", standin::Reply::failure("ulp", 9), {}, false},
        {"no reply", standin::Reply::none(), {busy}, true},
        {"no reply, saved again", standin::Reply::none(), {busy}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        signIn();
        SetLineupSystem* page = openFromCity();
        ASSERT_NE(page, nullptr);
        // The earlier cases may have saved a swap: the player on SF's spot now, whoever he is.
        const std::string sf = page->model().court(1)[3].at("playerkey");
        drag(centre(page->courtHead(1)), page->courtHome(3));
        ASSERT_EQ(page->model().court(1)[1].at("playerkey"), sf);
        scriptGame("ulp", c.reply);
        ASSERT_TRUE(TestHost::tapNamed("closeMenu"));
        TestHost::advanceSeconds(0.2);
        ASSERT_EQ(sent("ulp").size(), 1u);
        EXPECT_EQ(messages(), c.told);
        ASSERT_EQ(TestHost::findAllOfKind<SetLineupSystem>().size(), 1u);
        for (MyMessageBox* box : TestHost::findAllOfKind<MyMessageBox>()) box->middleSureMenuAction(nullptr);
        TestHost::advanceFrames(1);
        // A tactic tapped away and back: the moves are still unsaved.
        ASSERT_TRUE(TestHost::tapNamed("TacticalMenu2"));
        ASSERT_TRUE(TestHost::tapNamed("TacticalMenu1"));
        ASSERT_TRUE(TestHost::tapNamed("closeMenu"));
        TestHost::advanceFrames(1);
        auto boxes = TestHost::findAllOfKind<MyMessageBox>();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0]->getKind(), 2);
        EXPECT_EQ(boxes[0]->getMessageText(), "  阵容保存失败,是否重新保存？  ");
        EXPECT_EQ(sent("ulp").size(), 1u) << "the close asks before it sends";
        ASSERT_TRUE(TestHost::tapNode(TestHost::findByName(c.leave ? "cancelMenu" : "sureMenu", boxes[0])));
        TestHost::advanceSeconds(0.2);
        EXPECT_TRUE(TestHost::findAllOfKind<SetLineupSystem>().empty());
        EXPECT_EQ(sent("ulp").size(), c.leave ? 1u : 2u);
        auto stored = m_world->lineupOf(m_account_id);
        EXPECT_EQ(stored && (*stored)[0].court[1] == sf, !c.leave);
    }
}

TEST_F(LineupPageTest, BadRepliesEndTheWaitWithoutACrash) {
    struct Case {
        const char* name;
        standin::Reply reply;
        std::vector<std::string> messages;
    } cases[] = {
        {"not JSON", standin::Reply::text("[{\"c\":\"slp\",\"p\":"), {}},
        {"p a text", standin::Reply::text("[{\"c\":\"slp\",\"p\":\"x\"}]"), {}},
        {"n an object, numbers for texts",
         standin::Reply::text("[{\"c\":\"slp\",\"p\":{\"kc\":5,\"n\":{\"bkc\":\"a\"},\"zsk\":[1]}}]"), {}},
        {"missing keys", standin::Reply::text("[{\"c\":\"slp\",\"p\":{\"n\":[{},{\"bkc\":\"a|b\"}]}}]"), {}},
        {"huge counts", standin::Reply::text("[{\"c\":\"slp\",\"p\":{\"kc\":\"2147483647\",\"n\":[]}}]"), {}},
        {"an empty reply", standin::Reply::none(), {"  网络繁忙,请您重试...  "}},
        {"failure 1", standin::Reply::failure("slp", 1), {"  网络繁忙,请您重试...  "}},
        {"a failure", standin::Reply::failure("slp", 2), {"  网络繁忙,请您重试...  "}},
        {"failure 3", standin::Reply::failure("slp", 3), {"  网络繁忙,请您重试...  "}},
        {"failure 4", standin::Reply::failure("slp", 4), {}},
        {"another failure", standin::Reply::failure("slp", 9), {}},
        {"perr", standin::Reply::notice("perr"), {"  网络繁忙,请重试  "}},
        {"restart", standin::Reply::notice("restart"), {"  服务器已重新启动,本次通信失败,请重新登陆  "}},
        {"gbbif", standin::Reply::notice("gbbif"), {"  网络繁忙,请您重试...  "}},
        {"tonly", standin::Reply::notice("tonly"), {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        signIn();
        scriptGame("slp", c.reply);
        SetLineupSystem* page = openFromCity();
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->isBusyShown());
        EXPECT_FALSE(page->replies().isResolverScheduled());
        EXPECT_FALSE(m_socketFlag);
        EXPECT_EQ(messages(), c.messages);
        EXPECT_LE(page->stripCells().size(), static_cast<size_t>(SetLineupSystem::kMaxStripCells));
        // The page still closes (nothing counts as changed).
        for (MyMessageBox* box : TestHost::findAllOfKind<MyMessageBox>()) box->middleSureMenuAction(nullptr);
        TestHost::advanceFrames(1);
        ASSERT_TRUE(TestHost::tapNamed("closeMenu"));
        TestHost::advanceFrames(1);
        EXPECT_TRUE(TestHost::findAllOfKind<SetLineupSystem>().empty());
        EXPECT_TRUE(sent("ulp").empty());
    }
}

TEST_F(LineupPageTest, TapsOnPlayersOpenTheirPopupAndItsPagesReloadTheLineup) {
    // A player at the level cap of his stars, whom the popup lets star up.
    setPlayer(2, 1, 20);
    SetLineupSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    lineup::LineupModel& m = page->model();

    // A court head held and released in place: that player's popup, without the reserve
    // button, with the values the lineup holds; closing it reloads nothing.
    TestHost::tap(centre(page->courtHead(1)));
    ASSERT_EQ(popups().size(), 1u);
    PlayerInformation* popup = popups()[0];
    EXPECT_EQ(popup->getParent(), page);
    EXPECT_EQ(popup->getZOrder(), 9);
    EXPECT_EQ(popup->playerKey(), rosterKey(1));
    EXPECT_EQ(popup->m_pDelegate, static_cast<PlayerInformationDelegate*>(page));
    EXPECT_FALSE(TestHost::isShown(TestHost::findByName("chubeiMenu", popup)));
    const lineup::Entry pf = m.court(1)[1];
    EXPECT_EQ(TestHost::textOf(TestHost::findByName("LevelLabel", popup)), "Lv." + pf.at("playerLevel"));
    EXPECT_EQ(TestHost::textOf(TestHost::findByName("tacticLabel", popup)), pf.at("zdl"));
    eng::Dictionary* record = PlayerInformation::playerRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->valueForKey("ysc")->getString(), pf.at("backGroundColor"));
    EXPECT_EQ(record->valueForKey("djz")->getString(), pf.at("djz"));
    EXPECT_EQ(record->valueForKey("ys")->getString(), pf.at("ys"));
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("backMenu", popup)));
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(sent("slp").size(), 1u);

    // A filled bench cell: the popup keeps its reserve button; taking the player off closes
    // it and the lineup is loaded again.
    const std::string b1 = m.bench(1)[1].at("tibukey");
    TestHost::tap(centre(page->stripCells()[1]));
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0]->playerKey(), b1);
    EXPECT_TRUE(TestHost::isShown(TestHost::findByName("chubeiMenu", popups()[0])));
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("chubeiMenu", popups()[0])));
    TestHost::advanceSeconds(0.2);
    ASSERT_EQ(sent("bcp").size(), 1u);
    EXPECT_EQ(sent("bcp")[0].text("bk"), b1);
    tapBox("middleSureMenu");
    TestHost::advanceSeconds(0.2);
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(sent("slp").size(), 2u);
    EXPECT_EQ(TestHost::findAllOfKind<SetLineupSystem>().size(), 1u);

    // Level up: the popup hands the player to the level-up page over the lineup, whose close
    // reloads the lineup.
    const std::string c = m.court(1)[0].at("playerkey");
    TestHost::tap(centre(page->courtHead(0)));
    ASSERT_EQ(popups().size(), 1u);
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("shengjiMenu", popups()[0])));
    TestHost::advanceFrames(1);
    EXPECT_TRUE(popups().empty());
    CPlayerUpgrade* upgrade = developmentPage<CPlayerUpgrade>();
    ASSERT_NE(upgrade, nullptr);
    EXPECT_EQ(upgrade->getParent(), page);
    EXPECT_EQ(upgrade->getZOrder(), 9);
    EXPECT_EQ(upgrade->targetKey(), c);
    EXPECT_EQ(upgrade->m_pDelegate, static_cast<CPlayerUpgradeDelegate*>(page));
    EXPECT_FALSE(upgrade->postsTimerRestart());
    EXPECT_TRUE(global_bIsSecondLayerOpen);
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("back", upgrade)));
    TestHost::advanceSeconds(0.2);
    EXPECT_EQ(developmentPage<CPlayerUpgrade>(), nullptr);
    EXPECT_EQ(sent("slp").size(), 3u);

    // Star up, for the player at his cap; the promotion page's back key reloads too (the
    // lineup under it leaves the key to it).
    global_bIsSecondLayerOpen = false;
    TestHost::tap(centre(page->courtHead(2)));
    ASSERT_EQ(popups().size(), 1u);
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("shengxingMenu", popups()[0])));
    TestHost::advanceFrames(1);
    CPlayerPromoteStep* promote = developmentPage<CPlayerPromoteStep>();
    ASSERT_NE(promote, nullptr);
    EXPECT_EQ(promote->targetKey(), rosterKey(2));
    EXPECT_EQ(promote->m_pDelegate, static_cast<CPlayerPromoteStepDelegate*>(page));
    EXPECT_TRUE(global_bIsSecondLayerOpen);
    TestHost::pressBack();
    TestHost::advanceSeconds(0.2);
    EXPECT_EQ(developmentPage<CPlayerPromoteStep>(), nullptr);
    EXPECT_EQ(sent("slp").size(), 4u);
    EXPECT_EQ(TestHost::findAllOfKind<SetLineupSystem>().size(), 1u);
}

TEST_F(LineupPageTest, APopupKnowsOfUnsavedChangesAndADropOpensNone) {
    SetLineupSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    // A head dragged straight down over nothing: no drop, so the release is a tap on it.
    drag(centre(page->courtHead(4)), centre(page->courtHead(4)) + Point(5, -60));
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0]->playerKey(), rosterKey(4));
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("backMenu", popups()[0])));
    EXPECT_FALSE(page->lineupChanged());

    // Only a tactic changed: the popup still asks before leaving the lineup unsaved.
    ASSERT_TRUE(TestHost::tapNamed("TacticalMenu2"));
    TestHost::tap(centre(page->courtHead(0)));
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_TRUE(page->lineupChanged());
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("shengjiMenu", popups()[0])));
    EXPECT_EQ(messages(), std::vector<std::string>{"阵容安排尚未保存,是否继续? "});
    tapBox("cancelMenu");
    TestHost::advanceFrames(1);
    EXPECT_TRUE(popups().empty());

    // A successful drop is no tap, however little it moved sideways: the C head straight down
    // onto bench cell 0's target (when the layout puts one within reach of it).
    const Point home = page->courtHome(0);
    eng::Sprite* cell = page->stripCells()[0];
    const Point target(cell->getPosition().x + page->stripView()->getPosition().x,
                       page->stripView()->getPosition().y + cell->getContentSize().height / 2);
    const float half = page->courtHead(0)->getTextureRect().size.width / 2;
    const Point start = centre(page->courtHead(0));
    const float endX = std::clamp(target.x, start.x - 14, start.x + 14);
    if (std::fabs(endX - target.x) < half - 1) {
        const std::string benchKey = page->model().bench(1)[0].at("tibukey");
        drag(start, Point(endX, target.y));
        EXPECT_EQ(page->model().court(1)[0].at("playerkey"), benchKey);
        EXPECT_TRUE(popups().empty());
    }
    EXPECT_EQ(home, page->courtHead(0)->getPosition());
}

// The depth flags a player tap sets, whether or not a popup follows.
TEST_F(LineupPageTest, APlayerTapSetsTheDepthFlagOfThePageUnderneath) {
    SetLineupSystem* page = nullptr;
    depthtest::check(
        {
            {"strength page", {true, false, false, false}, {false, true, false}},
            {"training hall", {false, true, false, false}, {}},
            {"training hall's result", {false, true, false, true}, {false, true, false}},
            {"career road's result", {false, false, true, true}, {false, false, true}},
            {"career road", {false, false, true, false}, {}},
        },
        [&] { return (page = reopen()) != nullptr; },
        [&] {
            TestHost::tap(centre(page->courtHead(0)));
            EXPECT_EQ(popups().size(), 1u);
        });
}

// The card bag from the open seat takes the depth of the page the lineup page was opened over.
TEST_F(LineupPageTest, AnOpenSeatTapSetsTheDepthFlagOfThePageUnderneath) {
    SetLineupSystem* page = nullptr;
    depthtest::check(
        {
            {"main city", {}, {true, false, false}},
            {"strength page", {true, false, false, false}, {false, true, false}},
            {"training hall", {false, true, false, false}, {false, true, false}},
            {"career road", {false, false, true, false}, {false, false, true}},
            {"training hall over the career road", {false, true, true, false}, {false, true, false}},
            {"strength page over the career road", {true, false, true, false}, {false, false, true}},
        },
        [&] { return (page = reopen()) != nullptr && !page->openCells().empty(); },
        [&] {
            TestHost::tap(centre(page->openCells()[0]));
            EXPECT_EQ(TestHost::findAllOfKind<CCardProp>().size(), 1u);
        });
}

TEST_F(LineupPageTest, TheBenchShowsEachGainAndAHeldPlayerHisComparison) {
    // A strong bench player, so that some cell has a gain to show.
    setPlayer(5, 4, 60);
    SetLineupSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    lineup::LineupModel& m = page->model();
    static const std::pair<const char*, int> kCodes[] = {{"C", 1}, {"PF", 2}, {"SF", 3}, {"PG", 4}, {"SG", 5}};
    auto positions = [](const std::string& key) {
        auto rows = gametest::rawRows(global_pDB, "SELECT p_suggestlocation FROM zq_basketballer WHERE key='" + key + "'");
        return rows.empty() ? std::vector<std::string>{} : lineup::cut(rows[0][0], '/');
    };
    auto suits = [&](const std::string& key, const char* pos) {
        for (const std::string& p : positions(key))
            if (p == pos) return true;
        return false;
    };

    // The badge: the largest gain over the holders of the player's positions, when above 0.
    int badges = 0;
    for (size_t i = 0; i < m.bench(1).size(); ++i) {
        SCOPED_TRACE(i);
        const std::string key = m.bench(1)[i].at("tibukey");
        int best = 0;
        for (const auto& [pos, code] : kCodes)
            if (suits(key, pos)) best = std::max(best, m.gainOver(key, code).value_or(0));
        eng::Sprite* cell = page->stripCells()[i];
        eng::LabelAtlas* badge = nullptr;
        for (eng::LabelAtlas* l : TestHost::findAllOfKind<eng::LabelAtlas>(cell))
            if (l->getName() == "gainBadge") badge = l;
        int pluses = 0;
        for (eng::Sprite* s : TestHost::findAllOfKind<eng::Sprite>(cell)) pluses += shows(s, "playerGreenPlus.png");
        if (best <= 0) {
            EXPECT_EQ(badge, nullptr);
            EXPECT_EQ(pluses, 0);
            continue;
        }
        ++badges;
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->getString(), std::to_string(best));
        EXPECT_EQ(badge->getZOrder(), 18);
        EXPECT_FLOAT_EQ(badge->getPosition().x, 0.18f * cell->getContentSize().width);
        EXPECT_FLOAT_EQ(badge->getScale(), 0.85f);
        EXPECT_EQ(pluses, 1);
    }
    EXPECT_GE(badges, 1);

    // Held, a bench player's gain or loss shows over each position that suits him, in green
    // or red; the others stay hidden; the release hides them all.
    static const std::pair<const char*, const char*> kNodes[] = {
        {"C", "C"}, {"PF", "pf"}, {"SF", "sf"}, {"PG", "pg"}, {"SG", "sg"}};
    for (size_t i = 0; i < m.bench(1).size(); ++i) {
        SCOPED_TRACE(i);
        const std::string key = m.bench(1)[i].at("tibukey");
        const Point at = centre(page->stripCells()[i]);
        TestHost::touchDown(at);
        for (size_t k = 0; k < 5; ++k) {
            SCOPED_TRACE(kCodes[k].first);
            const std::string pos = kCodes[k].first;
            eng::Node* sign = TestHost::findByName(std::string("plusSign_") + kNodes[k].second, page);
            eng::Node* light = TestHost::findByName("LightSprite" + pos, page);
            if (!suits(key, kCodes[k].first)) {
                EXPECT_FALSE(sign->isVisible());
                EXPECT_FALSE(light->isVisible());
                continue;
            }
            EXPECT_TRUE(light->isVisible());
            const int gain = m.gainOver(key, kCodes[k].second).value();
            EXPECT_TRUE(sign->isVisible());
            EXPECT_TRUE(shows(dynamic_cast<eng::Sprite*>(sign), gain >= 0 ? "playerGreenPlus.png" : "playerRedMinus.png"));
            const std::vector<int> digits = lineup::digitsOf(gain >= 0 ? gain : -gain);
            for (size_t d = 0; d < 6; ++d) {
                auto* pic = dynamic_cast<eng::Sprite*>(
                    TestHost::findByName("plusNum_" + pos + "_" + std::to_string(d + 1), page));
                ASSERT_NE(pic, nullptr);
                EXPECT_EQ(pic->isVisible(), d < digits.size()) << d;
                if (d < digits.size()) {
                    EXPECT_TRUE(shows(pic, (gain >= 0 ? "playerGreenNum_" : "playerRedNum_") +
                                               std::to_string(digits[d]) + ".png"));
                }
            }
        }
        TestHost::touchUp(at);
        for (const auto& [pos, suffix] : kNodes) {
            EXPECT_FALSE(TestHost::findByName(std::string("plusSign_") + suffix, page)->isVisible());
            EXPECT_FALSE(TestHost::findByName(std::string("LightSprite") + pos, page)->isVisible());
            for (int d = 1; d <= 6; ++d)
                EXPECT_FALSE(TestHost::findByName(std::string("plusNum_") + pos + "_" + std::to_string(d), page)
                                 ->isVisible());
        }
        for (PlayerInformation* p : popups()) p->closeScreen();
    }
}

// The load orders the bench itself; the first tab after it does not order it again, every
// later one does. Opened on quarter 3, the load orders quarter 1's bench only.
TEST_F(LineupPageTest, TheFirstTabSkipsTheReorderAndLaterTabsDoIt) {
    // The second bench player the stronger, so that ordering changes the server's order.
    setPlayer(6, 4, 60);
    eng::Node* opener = plainScene();
    SetLineupSystem* page = SetLineupSystem::ShowSetLineupSystem();
    ASSERT_NE(page, nullptr);
    page->jumpToTheSubNodeWithNodeIndex(3);
    opener->addChild(page, 9);
    TestHost::advanceSeconds(0.2);
    ASSERT_EQ(page->curQuarter(), 3);
    lineup::LineupModel& m = page->model();
    auto keys = [&](int q) {
        std::vector<std::string> out;
        for (const auto& e : m.bench(q)) out.push_back(e.at("tibukey"));
        return out;
    };
    const std::vector<std::string> served{rosterKey(5), rosterKey(6)};
    const std::vector<std::string> ordered = keys(1);
    ASSERT_NE(ordered, served) << "the load orders the quarter it stands on";
    EXPECT_EQ(keys(3), served) << "the first tab left quarter 3 as served";
    const std::string cellHead = [&] {
        auto row = gametest::rawRows(global_pDB, "SELECT p_images FROM zq_basketballer WHERE key='" + served[0] + "'");
        return row[0][0] + ".png";
    }();
    bool drawn = false;
    for (eng::Sprite* s : TestHost::findAllOfKind<eng::Sprite>(page->stripCells()[0])) drawn = drawn || shows(s, cellHead);
    EXPECT_TRUE(drawn);

    // The same tab again orders it, and the quarter's power is summed anew.
    page->thirdNodeAction(nullptr);
    EXPECT_EQ(keys(3), ordered);
    const int now = m.m_nowCapacity;
    m.m_nowCapacity = -1;
    page->thirdNodeAction(nullptr);
    EXPECT_EQ(m.m_nowCapacity, now);
}
