// The card picker through real touches: its lists for both callers and modes, paging by
// swipes, the pick rules and confirmations, pre-selection and the one hand-back.
#include "DevelopmentFixture.h"

using eng::TestHost;
using logintest::commands;
using logintest::messages;

namespace {

// Seven own players, the first being developed.
std::vector<standin::Json> sevenPlayers() {
    std::vector<standin::Json> out;
    // The grade is 10 - i, so it falls from 9 for qy0001 to 3 for qy0007 and sorting by grade
    // leaves the keys in rising order. The last two arguments are one star and level 10.
    for (int i = 1; i <= 7; ++i) out.push_back(DevelopmentTest::own("qy000" + std::to_string(i), 10 - i, 1, 10));
    return out;
}

}  // namespace

// Adds nothing to its base, which supplies the scripted replies, the picker helpers and the
// m_picks recorder. The roster and cards have to be scripted before openPicker, because the picker
// sends its requests as it opens.
class CardPickerTest : public DevelopmentTest {};

TEST_F(CardPickerTest, LevelUpMaterialsPagesPicksAndTheFloor) {
    scriptRoster(sevenPlayers());
    // Two coach cards, two instances of one player card (the repeat of 12 collapses).
    scriptCards({{"dj0002", "31", "1"}, {"dj0004", "32", "1"}, {"kp0019", "11", "1"}, {"kp0019", "12", "2"}});
    // The first number is the caller, 5 for levelling up and 11 for promotion; the second is the
    // mode, 10 for picking materials and 9 for picking one player. Then comes the player being
    // developed, who is left out of the materials.
    CBeSwallowedPage* p = openPicker(5, 10, "qy0001", {}, false);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(commands(gameRequests()), (std::vector<std::string>{"gbbi", "upp"}));
    const standin::Request gbbi = sent("gbbi").at(0);
    EXPECT_EQ(CardTest::keysOf(gbbi), (std::vector<std::string>{"k", "c", "uk", "ouk", "sin", "ln"}));
    EXPECT_EQ(gbbi.text("ouk"), club().userKey);
    EXPECT_FLOAT_EQ(global_fJJXS, 0.2f);
    EXPECT_EQ(global_nJJJC, 15);
    // Coach cards by experience, player cards, then the six other players by grade.
    EXPECT_EQ(tileNames(p), (std::vector<std::string>{"9:32", "9:31", "8:12", "8:11", "7:qy0002", "7:qy0003"}));
    // Two coach cards, two player cards and six players make 10 entries; at six to a page that is
    // two pages, the second holding four.
    EXPECT_EQ(p->pageCount(), 2);
    EXPECT_EQ(label("holdcard", p), "10");
    EXPECT_EQ(label("selctNum", p), "0");

    // A move of 110 points neither turns the page nor picks; 121 does, and wraps both ways.
    TestHost::drag(TestHost::screenCentre(tile(p, 0)->getBackGroundSprite()),
                   TestHost::screenCentre(tile(p, 0)->getBackGroundSprite()) + eng::Point(-110, 0), 4);
    EXPECT_EQ(p->page(), 0);
    EXPECT_EQ(p->pickedCount(), 0);
    swipe(-121);
    EXPECT_EQ(p->page(), 1);
    EXPECT_EQ(tileNames(p), (std::vector<std::string>{"7:qy0004", "7:qy0005", "7:qy0006", "7:qy0007"}));
    swipe(-121);
    EXPECT_EQ(p->page(), 0);
    swipe(121);
    EXPECT_EQ(p->page(), 1);
    swipe(121);
    EXPECT_EQ(p->page(), 0);

    // Seven own players: two may go (7 - 2 = 5 stay), the third is refused.
    for (size_t i = 0; i < 6; ++i) ASSERT_TRUE(tapTile(p, i));
    EXPECT_EQ(p->pickedCount(), 6);
    EXPECT_EQ(label("selctNum", p), "6");
    swipe(-121);
    // This would be the seventh pick and also the third player. The message is the one about six
    // picks, so that limit is checked before the floor of five players.
    ASSERT_TRUE(tapTile(p, 0));
    EXPECT_EQ(messages(), std::vector<std::string>{"选中不得超过6人!"});
    closeBoxes();
    // Unpicked: the first coach card and the second player.
    swipe(121);
    // Tapping a picked tile takes it back: 9:32 and qy0003 go, and 6 - 2 = 4 remain.
    ASSERT_TRUE(tapTile(p, 0));
    ASSERT_TRUE(tapTile(p, 5));
    EXPECT_EQ(p->pickedCount(), 4);
    EXPECT_EQ(label("selctNum", p), "4");
    swipe(-121);
    ASSERT_TRUE(tapTile(p, 0));  // qy0004 takes his place: 7 - 2 = 5 stay
    // Five are picked now, so the limit of six no longer answers first and the floor gets its say.
    // The refused tap leaves the count at 5.
    ASSERT_TRUE(tapTile(p, 1));  // 7 - 3 would leave 4
    EXPECT_EQ(messages(), std::vector<std::string>{"场上球员不得少于5人!  "});
    EXPECT_EQ(p->pickedCount(), 5);
    closeBoxes();

    // Players and a b- card: asked first; its OK hands the picks back once.
    ASSERT_TRUE(TestHost::tapNamed("OK"));
    EXPECT_EQ(messages(), std::vector<std::string>{" 吞噬球员中包含B级以上和在比赛阵容中的球员,是否吞噬?  "});
    EXPECT_EQ(m_picks.calls, 0);
    ASSERT_TRUE(tapBox("sureMenu"));
    // One more frame runs before counting, so a second hand-back in it would show as 2.
    TestHost::advanceFrames(1);
    EXPECT_EQ(m_picks.calls, 1);
    // Picks come back sorted by kind. Cards are named by their instance ids, 12 and 11, not by the
    // kp0019 key they share, and follow the order of the list.
    EXPECT_EQ(m_picks.players, (std::vector<std::string>{"qy0002", "qy0004"}));
    EXPECT_EQ(m_picks.cards, (std::vector<std::string>{"12", "11"}));
    EXPECT_EQ(m_picks.coaches, std::vector<std::string>{"31"});
    EXPECT_TRUE(pickers().empty());
}

TEST_F(CardPickerTest, TheConfirmationFollowsWhatIsPicked) {
    struct Case {
        std::vector<size_t> taps;  // tiles of page 1: coach 0, card q7 1, card q6 2, players 3-
        const char* text;          // empty: handed back at once
    } cases[] = {
        {{3}, " 吞噬球员中包含在比赛阵容中的球员,是否吞噬? "},
        {{1}, " 吞噬球员中包含B级以上的球员,是否吞噬?  "},
        {{0, 2}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        scriptRoster(sevenPlayers());
        // The two player cards stand on either side of the grade rule: the one of quality 7 brings
        // up the question, the one of quality 6 does not, even together with a coach card.
        scriptCards({{"dj0004", "32", "1"}, {"kp0019", "11", "1"}, {"kp0016", "21", "1"}});
        // The recorder belongs to the fixture and outlives a case, so it starts afresh here.
        m_picks = PickRecorder();
        CBeSwallowedPage* p = openPicker(5, 10, "qy0001");
        ASSERT_NE(p, nullptr);
        // Tile 3 is qy0002, of grade 8, yet the question speaks only of the line-up: the wording
        // about grade comes from picked cards, not from own players.
        for (size_t i : c.taps) ASSERT_TRUE(tapTile(p, i));
        ASSERT_TRUE(TestHost::tapNamed("OK"));
        if (*c.text) {
            EXPECT_EQ(messages(), std::vector<std::string>{c.text});
            // Its cancel keeps the picker and hands nothing back.
            ASSERT_TRUE(tapBox("cancelMenu"));
            EXPECT_EQ(m_picks.calls, 0);
            EXPECT_EQ(pickers().size(), 1u);
            // A cancelled question leaves the picker open, so the case has to remove it; after a
            // hand-back the picker has already gone.
            p->removeFromParentAndCleanup(true);
        } else {
            EXPECT_EQ(m_picks.calls, 1);
            EXPECT_TRUE(pickers().empty());
        }
        TestHost::advanceFrames(1);
    }
}

TEST_F(CardPickerTest, PromotionSplitsBandsAndTakesTwo) {
    // A grade-8 target: grades 7 and 9 are offered, 6 and 10 are last and refused.
    scriptRoster({own("qy0022", 8, 2, 40), own("qy0023", 8, 1, 5), own("qy0010", 4, 1, 5), own("qy0001", 1, 1, 1),
                  own("qy0002", 1, 1, 1), own("qy0003", 1, 1, 1), own("qy0004", 2, 1, 1)});
    scriptCards({{"kp0019", "1", "1"}, {"kp0016", "2", "1"}, {"kp0025", "3", "1"}, {"kp0028", "4", "1"}});
    CBeSwallowedPage* p = openPicker(11, 10, "qy0022", {}, false);
    ASSERT_NE(p, nullptr);
    // Usable entries come first, cards before players, and the refused ones follow in the same
    // order. Within each run the higher grade leads, so card 3 stands before card 1. qy0023 shares
    // the target's grade 8 and is usable; qy0010, of grade 4, is not.
    EXPECT_EQ(tileNames(p), (std::vector<std::string>{"8:3", "8:1", "7:qy0023", "8:4", "8:2", "7:qy0010"}));
    EXPECT_EQ(label("gongzi", tile(p, 0)), "可用于提升 ");
    EXPECT_EQ(label("gongzi", tile(p, 3)), "天赋不符 ");
    EXPECT_FALSE(tile(p, 3)->getIsTouchable());
    // The tap itself succeeds, but the refused tile ignores it and nothing is picked.
    ASSERT_TRUE(tapTile(p, 3));
    EXPECT_EQ(p->pickedCount(), 0);
    ASSERT_TRUE(tapTile(p, 0));
    // Promotion needs exactly two: OK with one pick brings a message, and so does a third pick
    // further down.
    ASSERT_TRUE(TestHost::tapNamed("OK"));
    EXPECT_EQ(messages(), std::vector<std::string>{"  您需要选择2个球员哦 !  "});
    closeBoxes();
    ASSERT_TRUE(tapTile(p, 1));
    ASSERT_TRUE(tapTile(p, 2));
    EXPECT_EQ(messages(), std::vector<std::string>{"选中不得超过2人!"});
    closeBoxes();
    // Card 1 is a kp0019, which makes the level-up caller ask first. Promotion hands the two picks
    // back at once.
    ASSERT_TRUE(TestHost::tapNamed("OK"));
    EXPECT_EQ(m_picks.calls, 1);
    EXPECT_EQ(m_picks.cards, (std::vector<std::string>{"3", "1"}));
}

TEST_F(CardPickerTest, PlayerModeOffersNoFiveStarsNorTheExcludedAndHandsBackOnATap) {
    scriptRoster({own("qy0030", 10, 5, 99), own("qy0031", 11, 3, 60), own("qy0032", 11, 3, 50), own("qy0033", 11, 2, 40)});
    // In player mode the list of keys names players to leave out; in materials mode it names
    // earlier picks to show again. qy0030 is missing as well, for his five stars.
    CBeSwallowedPage* p = openPicker(11, 9, nullptr, {"qy0033"});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(commands(gameRequests()), std::vector<std::string>{"gbbi"});
    EXPECT_EQ(tileNames(p), (std::vector<std::string>{"7:qy0031", "7:qy0032"}));
    // The label sets the level against the cap, which is 60 at three stars. Only a player who has
    // reached it can be chosen: 60/60 passes, 50/60 does not.
    EXPECT_EQ(label("gongzi", tile(p, 0)), "60/60  可以升星");
    EXPECT_EQ(label("gongzi", tile(p, 1)), "50/60  等级不足");
    // Fixed text in player mode: it reads 1/1 before anything is tapped, and even over an empty
    // list.
    EXPECT_EQ(label("selctNum", p), "1/1");
    // Below his cap: not touchable.
    ASSERT_TRUE(tapTile(p, 1));
    EXPECT_EQ(m_picks.calls, 0);
    // One tap is the whole choice here: it hands the player back and closes the picker without OK.
    ASSERT_TRUE(tapTile(p, 0));
    EXPECT_EQ(m_picks.calls, 1);
    EXPECT_EQ(m_picks.players, std::vector<std::string>{"qy0031"});
    EXPECT_TRUE(pickers().empty());
}

TEST_F(CardPickerTest, ReturningShowsEarlierPicksWhereverTheyFall) {
    scriptRoster(sevenPlayers());
    scriptCards({{"dj0002", "31", "1"}, {"dj0004", "32", "1"}, {"kp0019", "11", "1"}});
    // qy0006 stands on page 2, card 11 on page 1; an unknown id is dropped.
    CBeSwallowedPage* p = openPicker(5, 10, "qy0001", {"qy0006", "11", "nope"});
    ASSERT_NE(p, nullptr);
    // Picks are matched against the whole list as the picker opens, so qy0006 counts before his
    // page is shown. Of three ids, the unknown one is dropped and 2 remain.
    EXPECT_EQ(p->pickedCount(), 2);
    EXPECT_EQ(label("selctNum", p), "2");
    EXPECT_TRUE(tile(p, 2)->getIsSelected());
    EXPECT_FALSE(tile(p, 0)->getIsSelected());
    swipe(-121);
    // Three cards and three players fill page 1, so page 2 starts at qy0005 and qy0006 is its
    // second tile.
    ASSERT_EQ(tileNames(p)[1], "7:qy0006");
    EXPECT_TRUE(tile(p, 1)->getIsSelected());
    // Back in materials mode hands nothing back.
    ASSERT_TRUE(TestHost::tapNamed("back"));
    EXPECT_EQ(m_picks.calls, 0);
    EXPECT_TRUE(pickers().empty());
}

TEST_F(CardPickerTest, PlayerModeBackHandsTheTargetBackAndAnEmptyListSaysSo) {
    scriptRoster({own("qy0001", 3, 1, 10), own("qy0002", 3, 1, 10)});
    CBeSwallowedPage* p = openPicker(5, 9, "qy0002");
    ASSERT_NE(p, nullptr);
    // In player mode the current target stays in the list and is already selected.
    EXPECT_TRUE(tile(p, 1)->getIsSelected());
    ASSERT_TRUE(TestHost::tapNamed("back"));
    EXPECT_EQ(m_picks.calls, 1);
    // Leaving by back returns the player the picker was opened with, so the caller keeps its
    // target. Materials mode returns nothing.
    EXPECT_EQ(m_picks.players, std::vector<std::string>{"qy0002"});

    scriptRoster({});
    scriptCards({});
    p = openPicker(5, 10, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(label("haveno", p), " 没有可吞噬的球员!  ");
    EXPECT_TRUE(TestHost::isShown(TestHost::findByName("haveno", p)));
    p->removeFromParentAndCleanup(true);
    scriptRoster({});
    p = openPicker(5, 9, nullptr);
    EXPECT_EQ(label("selctNum", p), "1/1");
    EXPECT_TRUE(TestHost::isShown(TestHost::findByName("haveno", p)));
}

TEST_F(CardPickerTest, FailuresAndNotices) {
    struct Case {
        const char* command;
        standin::Reply reply;
        const char* text;
    } cases[] = {
        {"gbbi", standin::Reply::failure("gbbi", 2), " 网络繁忙,请您重试... "},
        {"gbbi", standin::Reply::failure("gbbi", 1), ""},
        {"upp", standin::Reply::failure("upp", 1), " 网络繁忙, 请您重试... "},
        {"upp", standin::Reply::failure("upp", 2), " 网络繁忙,请您重试... "},
        {"gbbi", standin::Reply::notice("perr"), "网络繁忙,请重试! "},
        {"gbbi", standin::Reply::notice("restart"), "服务器已重新启动,即将退到登录界面,本次通信失败 ! "},
        {"gbbi", standin::Reply::notice("tonly"), " 您的账号已在别的地点登陆! "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case makes one command fail. The same code can mean different things: 1 is silent
        // for gbbi but brings a message for upp.
        scriptGame(c.command, c.reply);
        CBeSwallowedPage* p = openPicker(5, 10, nullptr);
        ASSERT_NE(p, nullptr);
        // The whole list of messages is compared, so an empty text demands that no box appears,
        // and a second box would fail the other cases.
        EXPECT_EQ(messages(), *c.text ? std::vector<std::string>{c.text} : std::vector<std::string>{});
        // A failed request still leaves an open picker, only without tiles, so the case removes it
        // itself before the next one opens.
        EXPECT_EQ(p->tiles()->count(), 0u);
        p->removeFromParentAndCleanup(true);
        TestHost::advanceFrames(1);
    }
}
