// The friend list, its tiles, the search popup and the actions popup over the main city,
// driven by touches on the virtual clock against the stand-in world's friend lists.
#include "SocialFixture.h"
#include "PageProbe.h"
#include "MainCityLayer/Friend/CAddNewFriend.h"
#include "MainCityLayer/Friend/CFriend.h"
#include "MainCityLayer/Friend/CFriendSub.h"
#include "MainCityLayer/Friend/CFriendSubInfo.h"
#include "MainCityLayer/Friend/FriendPaging.h"
#include "FightingSystem/FightingSystem.h"
#include "PlayerSystem/PlayerSystem.h"

using eng::TestHost;
using pagetest::text;
using pagetest::shown;
using logintest::messages;

namespace {


struct Recorder : CFriendSubInfoDelegate {
    std::vector<std::string> calls;
    void callDeleteFriendFinished(const std::string& k, const std::string& n) override { calls.push_back("delete(" + k + "," + n + ")"); }
    void callPlayerPage(const std::string& k, const std::string& n) override { calls.push_back("player(" + k + "," + n + ")"); }
    void callZhandouliPage(const std::string& k, const std::string& n) override { calls.push_back("strength(" + k + "," + n + ")"); }
};

}  // namespace

// The helpers split the work in a fixed order: befriend() fills the world, openFriends() loads the
// first page from it, and swipe(), openActions(), openSearch() and search() then act on the open
// page. Helpers that return a pointer give nullptr on failure, so callers assert on it before use.
class FriendTest : public SocialTest {
protected:
    // Friends made in the world before the page opens, in this order.
    std::vector<Club> befriend(int n) {
        // Index i in the result is also the position in the list: with six tiles a page,
        // friends[1] is the second tile of page 1 and friends[6] the first tile of page 2.
        std::vector<Club> out;
        for (int i = 0; i < n; ++i) {
            out.push_back(addClub("好友" + std::to_string(i + 1), "team_" + std::to_string(i + 3) + ".png"));
            // Non-fatal on purpose: the ASSERT macros need a function returning void, and this one
            // returns the vector.
            EXPECT_EQ(m_world->addFriend(m_me.account, out.back().name), standin::World::FriendResult::Ok);
        }
        return out;
    }
    // Opened over the main city as a page is; the first list is in once this returns.
    CFriend* openFriends() {
        MainCityLayer* city = openCity();
        if (!city) return nullptr;
        // Set by hand because the page is created directly here. Closing it with its back button
        // is expected to clear the flag again, a check that would mean nothing if the flag were
        // false from the start.
        global_bIsFirstLayerOpen = true;
        CFriend* page = CFriend::ShowFriendPage();
        if (!page) return nullptr;
        city->addChild(page, 9);
        // Virtual time, long enough for the first "gfl" reply to be handled and the busy indicator
        // to go. Tests may touch the list as soon as this returns.
        TestHost::advanceSeconds(0.3);
        return page;
    }
    // The page number on the wire counts from one, while currentPage() counts from zero:
    // gflLine(2) goes with currentPage() == 1.
    std::string gflLine(int page) const { return wire("ml", "gfl", uk() + ",\"pn\":\"" + std::to_string(page) + "\""); }
    // A negative dx drags left and asks for the next page, a positive one for the previous. The
    // wait at the end lets the reply rebuild the tiles before the caller looks at them.
    void swipe(CFriend* page, float dx) {
        // The start is shifted against the direction of travel so that the drag crosses the
        // centre: dx = -300 runs from 200 right of it to 100 left of it, dx = 300 the other way
        // round.
        const eng::Point c = TestHost::screenCentre(page->listView());
        // Start off the tiles' buttons, in the list's gap between the columns.
        const eng::Point from(c.x + (dx < 0 ? 200 : -200), c.y);
        TestHost::drag(from, eng::Point(from.x + dx, from.y), 8);
        TestHost::advanceSeconds(0.3);
    }
    // Neither the index nor the type is checked here, so i must be below tiles()->count().
    CFriendSub* tile(CFriend* page, size_t i) { return static_cast<CFriendSub*>(page->tiles()->objectAtIndex(i)); }
    CFriendSubInfo* openActions(CFriend* page, size_t i) {
        // The lookup is limited to the one tile's subtree, since each friend tile has a node of
        // this name.
        EXPECT_TRUE(TestHost::tapNode(TestHost::findByName("magnifying", tile(page, i))));
        auto popups = TestHost::findAllOfKind<CFriendSubInfo>();
        // Two popups count as a failure just like none, so a press that opened the popup twice is
        // caught by the caller's assert.
        return popups.size() == 1 ? popups[0] : nullptr;
    }
    CAddNewFriend* openSearch() {
        EXPECT_TRUE(TestHost::tapNamed("addFriendButton"));
        auto popups = TestHost::findAllOfKind<CAddNewFriend>();
        return popups.size() == 1 ? popups[0] : nullptr;
    }
    // Works for repeated searches on the same popup. The tap must come first: the keyboard calls
    // below take no box argument and so depend on this box having the focus.
    void search(CAddNewFriend* popup, const std::string& name) {
        EXPECT_TRUE(TestHost::tapNode(popup->nameBox()));
        // Deletes until there is nothing left to delete. Without this a second search would append
        // its name to the first one's.
        while (eng::EditBox::deleteBackward()) {
        }
        eng::EditBox::typeText(name);
        eng::EditBox::hideKeyboard();
        EXPECT_TRUE(TestHost::tapNamed("searchButton"));
        TestHost::advanceSeconds(0.2);
    }
    // Reads the world's own record and not the screen, so a test can tell what the server stored
    // from what the client shows.
    std::vector<std::string> friendNames(const Club& c) {
        std::vector<std::string> out;
        for (const auto& f : m_world->friendsOf(c.account)) out.push_back(f.name);
        return out;
    }
};

// Eight friends at six tiles a page give "1/2" and a full first page. The grid is measured against
// the hidden template sprite, whose size sets the spacing of the tiles.
TEST_F(FriendTest, ShowsTheFirstPageAsATwoColumnGridWithTheCounts) {
    std::vector<Club> friends = befriend(8);
    CFriend* page = openFriends();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(sent("gfl").size(), 1u);
    EXPECT_EQ(sent("gfl")[0].line, gflLine(1));
    // The indicator must be gone by now, otherwise it would still cover the page's buttons.
    EXPECT_FALSE(page->isBusyShown());
    EXPECT_EQ(text("friendNum"), "8/20");
    EXPECT_EQ(text("pageNum"), "1/2");
    EXPECT_FALSE(shown("haveno"));
    EXPECT_TRUE(shown("leftArrow"));
    EXPECT_TRUE(shown("rightArrow"));
    EXPECT_GT(TestHost::findByName("leftArrow")->numberOfRunningActions(), 0u);
    EXPECT_FALSE(shown("testChildSprite"));
    EXPECT_TRUE(global_bIsFriendLayerOpen);
    ASSERT_EQ(page->tiles()->count(), 6u);
    // The template is hidden but still in the tree, so it can be found and measured.
    const eng::Size t = TestHost::findByName("testChildSprite")->getContentSize();
    // Positions are in the scroll container's space with y growing upwards, so rows are counted
    // down from the container's height.
    const float h = page->listView()->getContainer()->getContentSize().height;
    // i % 2 is the column and i / 2, an integer division, the row. For i = 3 both are 1: x = 30 +
    // 1.01 widths, y = h - 1.1 heights - 1.2 heights = h - 2.3 heights.
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        CFriendSub* sub = tile(page, i);
        EXPECT_EQ(sub->getParent(), page->listView()->getContainer());
        EXPECT_EQ(text("teamName", sub), friends[i].name);
        EXPECT_EQ(text("teamLV", sub), "等级：1");
        EXPECT_EQ(sub->getFriendKey(), friends[i].key);
        EXPECT_TRUE(shown("magnifying", sub));
        // The same tile class also serves the search result, where these two buttons swap roles:
        // plus shown, magnifying glass hidden.
        EXPECT_FALSE(shown("plusButton", sub));
        EXPECT_FLOAT_EQ(sub->getPositionX(), 30 + (i % 2) * 1.01f * t.width);
        EXPECT_FLOAT_EQ(sub->getPositionY(), h - 1.1f * t.height - (i / 2) * 1.2f * t.height);
    }
}

// With two pages the requests run 1, 2, 1, 2: the opening, a turn forward, a wrap past the end and
// a wrap before the start. That makes the four "gfl" lines counted last.
TEST_F(FriendTest, SwipesTurnThePagesRoundThroughTheScrollView) {
    befriend(8);
    CFriend* page = openFriends();
    ASSERT_NE(page, nullptr);
    // A drag this short must not turn the page, so the request count stays at the one made on
    // opening.
    swipe(page, -119);
    EXPECT_EQ(sent("gfl").size(), 1u);
    swipe(page, -300);
    ASSERT_EQ(sent("gfl").size(), 2u);
    EXPECT_EQ(sent("gfl")[1].line, gflLine(2));
    EXPECT_EQ(page->currentPage(), 1);
    // Eight friends less the six of page 1. The old tiles have to be dropped on a turn, or the
    // count would be 8.
    EXPECT_EQ(page->tiles()->count(), 2u);
    EXPECT_EQ(text("pageNum"), "2/2");
    // Past the last page: the first.
    swipe(page, -300);
    EXPECT_EQ(sent("gfl").back().line, gflLine(1));
    EXPECT_EQ(page->tiles()->count(), 6u);
    // Back before the first: the last.
    swipe(page, 300);
    EXPECT_EQ(sent("gfl").back().line, gflLine(2));
    EXPECT_EQ(text("pageNum"), "2/2");
    EXPECT_EQ(sent("gfl").size(), 4u);
}

// An empty list and a part-filled single page must behave alike when swiped: with no other page to
// go to, not even the current one is requested again.
TEST_F(FriendTest, OnePageOrNoneTurnsNothing) {
    for (int n : {0, 3}) {
        SCOPED_TRACE(n);
        befriend(n);
        CFriend* page = openFriends();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(text("friendNum"), std::to_string(n) + "/20");
        // No friends still reads as one page, not as "1/0".
        EXPECT_EQ(text("pageNum"), "1/1");
        EXPECT_EQ(shown("haveno"), n == 0);
        EXPECT_FALSE(shown("leftArrow"));
        EXPECT_EQ(page->tiles()->count(), static_cast<size_t>(n));
        swipe(page, -300);
        // Expecting exactly one in both rounds depends on restart() having cleared the record of
        // sent lines at the end of the round before.
        EXPECT_EQ(sent("gfl").size(), 1u);
        restart();
        loginAs(m_me);
    }
}

// Both read-only views must belong to the friend whose tile was pressed. The test uses tile 1 for
// the roster and tile 0 for the strength page, so a view stuck on one fixed friend would fail one
// of the halves.
TEST_F(FriendTest, TheActionsPopupOpensTheFriendsRosterAndStrengthReadOnly) {
    std::vector<Club> friends = befriend(2);
    CFriend* page = openFriends();
    ASSERT_NE(page, nullptr);
    CFriendSubInfo* popup = openActions(page, 1);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getParent(), page);
    EXPECT_TRUE(global_bIsSecondLayerOpen);
    EXPECT_EQ(text("teamName", popup), friends[1].name);
    EXPECT_EQ(popup->friendKey(), friends[1].key);
    ASSERT_TRUE(TestHost::tapNamed("playerButton"));
    // The popup's removal and the new page are looked at one frame after the press.
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<CFriendSubInfo>().empty());
    auto rosters = TestHost::findAllOfKind<PlayerSystem>();
    ASSERT_EQ(rosters.size(), 1u);
    EXPECT_EQ(rosters[0]->getParent(), page);
    // This flag marks the roster as somebody else's; the key and the title checked next must then
    // come from the friend and not from the logged-in club.
    EXPECT_TRUE(rosters[0]->isOtherClub());
    EXPECT_EQ(rosters[0]->clubKey(), friends[1].key);
    EXPECT_EQ(text("PlayerSystemTitle", rosters[0]), friends[1].name + "的出场球员 ");
    TestHost::advanceSeconds(0.35);  // past its busy indicator: the friend's roster is in
    // Compared with the world's roster for that key, so showing the player's own roster under the
    // friend's title would be caught when the sizes differ.
    EXPECT_EQ(rosters[0]->players()->count(), m_world->clubWithKey(friends[1].key)->roster.size());
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("closeButton", rosters[0])));
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<PlayerSystem>().empty());

    // Cleared by hand so that the true value checked at the end was set during the second half and
    // is not left over from the first.
    global_bIsSecondLayerOpen = false;
    popup = openActions(page, 0);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(TestHost::tapNamed("zhandouliButton"));
    TestHost::advanceFrames(1);
    auto strength = TestHost::findAllOfKind<FightingSystem>();
    ASSERT_EQ(strength.size(), 1u);
    EXPECT_EQ(strength[0]->getParent(), page);
    EXPECT_EQ(strength[0]->viewedKey(), friends[0].key);
    // The actions popup has handed over to the strength page, which now lies over the list, so the
    // second layer still counts as open.
    EXPECT_TRUE(global_bIsSecondLayerOpen);
}

// Seven friends leave one tile on page 2. Deleting it checks the whole path: request, reply, popup
// closed, page stepped back, list loaded again, and the record gone for both clubs.
TEST_F(FriendTest, DeletingGoesThroughTheServerAndTheOtherSideSeesItGone) {
    std::vector<Club> friends = befriend(7);
    CFriend* page = openFriends();
    ASSERT_NE(page, nullptr);
    swipe(page, -300);
    ASSERT_EQ(page->tiles()->count(), 1u);
    CFriendSubInfo* popup = openActions(page, 0);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(TestHost::tapNamed("deleteButton"));
    ASSERT_EQ(sent("dfs").size(), 1u);
    // The friend is named by key here, whereas adding one sends the name.
    EXPECT_EQ(sent("dfs")[0].line, wire("ml", "dfs", uk() + ",\"fk\":\"" + friends[6].key + "\""));
    // Longer than the other waits because two exchanges follow each other: the "dfs" reply, then
    // the "gfl" it sets off.
    TestHost::advanceSeconds(0.5);
    EXPECT_TRUE(TestHost::findAllOfKind<CFriendSubInfo>().empty());
    EXPECT_FALSE(global_bIsSecondLayerOpen);
    // Gone on both sides; the only tile of page 2 was deleted, so page 1 reloads.
    EXPECT_EQ(friendNames(m_me).size(), 6u);
    EXPECT_TRUE(friendNames(friends[6]).empty());
    EXPECT_EQ(sent("gfl").back().line, gflLine(1));
    EXPECT_EQ(page->currentPage(), 0);
    EXPECT_EQ(text("friendNum"), "6/20");
    EXPECT_EQ(text("pageNum"), "1/1");
    // Asks as the deleted friend, to show that the other club's client would see the change as
    // well. The count arrives as a string, hence "0" in quotes.
    auto other = sendAs(friends[6], GameRequest("ml", "gfl").userKeyHere().add("pn", "1"));
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(other[0])[0]["p"]["fsc"], "0");

    // Deleting a friend that is already gone there: the server's text, the popup stays.
    m_world->removeFriend(m_me.account, friends[0].key);
    popup = openActions(page, 0);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(TestHost::tapNamed("deleteButton"));
    TestHost::advanceSeconds(0.2);
    EXPECT_EQ(messages(), (std::vector<std::string>{" 要删除的好友不存在! "}));
    // The popup stays open after a refusal, unlike after a successful delete.
    EXPECT_EQ(TestHost::findAllOfKind<CFriendSubInfo>().size(), 1u);
}

// Thirteen friends make pages of 6, 6 and 1. After the delete twelve are left, so index 2 no
// longer exists and index 1 is a full page. Three pages are needed to tell stepping back one page
// from jumping to the first.
TEST_F(FriendTest, DeletingTheOnlyTileOfTheThirdPageStepsBackOnePage) {
    befriend(13);
    CFriend* page = openFriends();
    ASSERT_NE(page, nullptr);
    swipe(page, 300);  // round to the last page
    ASSERT_EQ(page->currentPage(), 2);
    ASSERT_EQ(page->tiles()->count(), 1u);
    CFriendSubInfo* popup = openActions(page, 0);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(TestHost::tapNamed("deleteButton"));
    TestHost::advanceSeconds(0.5);
    EXPECT_EQ(sent("gfl").back().line, gflLine(2));
    EXPECT_EQ(page->currentPage(), 1);
    EXPECT_EQ(text("pageNum"), "2/2");
    EXPECT_EQ(page->tiles()->count(), 6u);
}

// With nobody left there is no page worth asking for: the client empties the grid itself, and the
// single "gfl" counted is the one from opening.
TEST_F(FriendTest, DeletingTheOnlyFriendShowsTheEmptyListWithoutAReload) {
    befriend(1);
    CFriend* page = openFriends();
    ASSERT_NE(page, nullptr);
    CFriendSubInfo* popup = openActions(page, 0);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(TestHost::tapNamed("deleteButton"));
    TestHost::advanceSeconds(0.3);
    EXPECT_EQ(sent("dfs").size(), 1u);
    EXPECT_EQ(sent("gfl").size(), 1u);
    EXPECT_TRUE(shown("haveno"));
    EXPECT_EQ(page->tiles()->count(), 0u);
    EXPECT_TRUE(friendNames(m_me).empty());
}

// Follows a friend being added from search to stored record. The found tile sends "afs", the
// success box appears, and confirming that box closes the popup and makes the page load its first
// list again.
TEST_F(FriendTest, TheSearchPopupFindsAClubAndAddsItOnBothSides) {
    Club other = addClub("飞人队", "team_9.png");
    addClub("飞鹰队");
    CFriend* page = openFriends();
    ASSERT_NE(page, nullptr);
    CAddNewFriend* popup = openSearch();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getParent(), page);
    // The page is the popup's delegate, which is how it learns that a friend was added and its
    // list is out of date.
    EXPECT_EQ(popup->m_pDelegate, page);
    EXPECT_TRUE(global_bIsSecondLayerOpen);
    EXPECT_EQ(text("nickName", popup), "灌篮高手");
    eng::EditBox* box = popup->nameBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getMaxLength(), 16);
    EXPECT_EQ(box->getPlaceHolder(), "请输入对方昵称 ");
    EXPECT_FALSE(shown("testChildSprite", popup));

    // A different club is searched for first, so the second search has a tile to replace.
    search(popup, "飞鹰队");
    ASSERT_EQ(sent("qubn").size(), 1u);
    EXPECT_EQ(sent("qubn")[0].line, wire("ml", "qubn", uk() + R"(,"un":"飞鹰队")"));
    ASSERT_NE(popup->resultTile(), nullptr);
    EXPECT_EQ(text("teamName", popup->resultTile()), "飞鹰队");
    // A second search replaces the tile.
    search(popup, "飞人队");
    ASSERT_EQ(TestHost::findAllOfKind<CFriendSub>().size(), 1u);
    CFriendSub* found = popup->resultTile();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getFriendKey(), other.key);
    // The result tile takes the place of the popup's own hidden template sprite.
    EXPECT_EQ(found->getPosition(), TestHost::findByName("testChildSprite", popup)->getPosition());
    EXPECT_TRUE(shown("plusButton", found));
    EXPECT_FALSE(shown("magnifying", found));

    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("plusButton", found)));
    ASSERT_EQ(sent("afs").size(), 1u);
    EXPECT_EQ(sent("afs")[0].line, wire("ml", "afs", uk() + R"(,"fn":"飞人队")"));
    TestHost::advanceSeconds(0.2);
    // The tile goes once the add succeeds, so the same club cannot be added again from it.
    EXPECT_EQ(popup->resultTile(), nullptr);
    EXPECT_EQ(messages(), (std::vector<std::string>{" 成功添加好友! "}));
    MyMessageBox* ok = TestHost::findAllOfKind<MyMessageBox>().at(0);
    EXPECT_EQ(ok->getZOrder(), 10);
    // Counted before the box is confirmed: the one extra "gfl" expected below is then tied to the
    // confirmation and not to the "afs" reply.
    const size_t lists = sent("gfl").size();
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("middleSureMenu", ok)));
    TestHost::advanceSeconds(0.3);
    EXPECT_TRUE(TestHost::findAllOfKind<CAddNewFriend>().empty());
    EXPECT_FALSE(global_bIsSecondLayerOpen);
    ASSERT_EQ(sent("gfl").size(), lists + 1);
    EXPECT_EQ(sent("gfl").back().line, gflLine(1));
    EXPECT_EQ(text("friendNum"), "1/20");
    ASSERT_EQ(page->tiles()->count(), 1u);
    EXPECT_EQ(text("teamName", tile(page, 0)), "飞人队");
    // Stored both ways: the other club's own list has us at its next "gfl".
    EXPECT_EQ(friendNames(m_me), (std::vector<std::string>{"飞人队"}));
    // The other club's reply is read as raw JSON: first message, its "p" object, first entry of
    // "n", the name in "un".
    auto theirs = sendAs(other, GameRequest("ml", "gfl").userKeyHere().add("pn", "1"));
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(theirs[0])[0]["p"]["n"][0]["un"], "灌篮高手");
}

// Covers input limits, refusals of the search, the busy lock and refusals of the add, in one
// popup. The steps build on each other: the last search must leave a result tile, because the add
// cases press its plus button.
TEST_F(FriendTest, TheSearchBoxRules) {
    addClub("飞人队");
    CFriend* page = openFriends();
    ASSERT_NE(page, nullptr);
    CAddNewFriend* popup = openSearch();
    ASSERT_NE(popup, nullptr);
    // Empty: the box says so at the default depth, nothing goes out.
    ASSERT_TRUE(TestHost::tapNamed("searchButton"));
    EXPECT_EQ(messages(), (std::vector<std::string>{"请输入要添加的好友昵称 "}));
    // Unlike the boxes for server replies, which are expected at depth 10.
    EXPECT_EQ(TestHost::findAllOfKind<MyMessageBox>().at(0)->getZOrder(), 0);
    EXPECT_TRUE(sent("qubn").empty());
    // messages() lists the boxes on screen, so each one is removed before the next check or its
    // text would show up there again.
    TestHost::findAllOfKind<MyMessageBox>().at(0)->removeFromParentAndCleanup(true);
    // Sixteen characters, not seventeen.
    ASSERT_TRUE(TestHost::tapNode(popup->nameBox()));
    // Seventeen characters go in and sixteen are taken. The limit counts characters, not bytes:
    // each of these takes three bytes in UTF-8.
    EXPECT_EQ(eng::EditBox::typeText("一二三四五六七八九十一二三四五六七"), 16u);
    eng::EditBox::hideKeyboard();
    // The failures the world gives, and one it never sends.
    struct Case {
        std::string name;
        std::vector<std::string> shown;
    } cases[] = {{"无此队", {" 您要添加的好友不存在! "}}, {"灌篮高手", {" 不能添加自己为好友! "}}};
    for (const Case& c : cases) {
        search(popup, c.name);
        EXPECT_EQ(messages(), c.shown);
        EXPECT_EQ(TestHost::findAllOfKind<MyMessageBox>().at(0)->getZOrder(), 10);
        for (auto* b : TestHost::findAllOfKind<MyMessageBox>()) b->removeFromParentAndCleanup(true);
    }
    // The search's failures the world does not give here, scripted.
    const std::pair<int, const char*> refusals[] = {{2, " 网络繁忙,请您重试... "},
                                                    {4, " 您的好友数量已经到达上限! "},
                                                    {5, " 添加的好友已经在好友列表中!"}};
    // Inside the loop "shown" is the expected text and hides the helper function of that name. The
    // club searched for exists, so without the scripted reply the search would succeed.
    for (const auto& [number, shown] : refusals) {
        SCOPED_TRACE(number);
        m_game->kit().scriptOnce("qubn", standin::Reply::failure("qubn", number));
        search(popup, "飞人队");
        EXPECT_EQ(messages(), (std::vector<std::string>{shown}));
        for (auto* b : TestHost::findAllOfKind<MyMessageBox>()) b->removeFromParentAndCleanup(true);
    }
    // A failure number with no text of its own brings up no box at all.
    m_game->kit().scriptOnce("qubn", standin::Reply::failure("qubn", 7));
    search(popup, "飞人队");
    EXPECT_TRUE(messages().empty());
    // A press while the search is out (its reply not handled yet) sends nothing more.
    const size_t out = sent("qubn").size();
    // No time is advanced between the two presses, so the first reply cannot have been handled
    // when the second press comes. One request more than before proves that the second press was
    // dropped.
    ASSERT_TRUE(TestHost::tapNamed("searchButton"));
    EXPECT_TRUE(popup->isBusy());
    ASSERT_TRUE(TestHost::tapNamed("searchButton"));
    TestHost::advanceSeconds(0.3);
    EXPECT_EQ(sent("qubn").size(), out + 1);
    // The lock must open again with the reply, or the popup could not search a second time.
    EXPECT_FALSE(popup->isBusy());
    ASSERT_NE(popup->resultTile(), nullptr);
    // The found tile's add: each refusal and notice shows its text; the tile stays.
    struct Add {
        standin::Reply reply;
        std::vector<std::string> shown;
    } adds[] = {{standin::Reply::failure("afs", 2), {" 网络繁忙,请您重试... "}},
                {standin::Reply::failure("afs", 3), {" 该用户不存在或您输入的昵称有误! "}},
                {standin::Reply::failure("afs", 4), {" 您的好友数量已经到达上限! "}},
                {standin::Reply::failure("afs", 5), {" 添加的好友已经在好友列表中! "}},
                {standin::Reply::failure("afs", 6), {" 不能添加自己为好友! "}},
                {standin::Reply::failure("afs", 7), {}},
                {standin::Reply::notice("perr"), {" 网络繁忙,请重试! "}},
                {standin::Reply::notice("restart"), {" 服务器已重新启动,即将退到登录界面,本次通信失败! "}},
                {standin::Reply::notice("tonly"), {" 您的账号已在别的地点登陆! "}}};
    // Spaces are part of the compared texts: the "already in the list" text ends with a space
    // here, while the one for the search does not.
    for (const Add& a : adds) {
        // The silent case has an empty vector, so taking its first element for the trace would
        // read out of range.
        SCOPED_TRACE(a.shown.empty() ? "none" : a.shown[0]);
        m_game->kit().scriptOnce("afs", a.reply);
        ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("plusButton", popup->resultTile())));
        TestHost::advanceSeconds(0.2);
        EXPECT_EQ(messages(), a.shown);
        // Fatal, because the next round presses a button on this same tile.
        ASSERT_NE(popup->resultTile(), nullptr);
        for (auto* b : TestHost::findAllOfKind<MyMessageBox>()) b->removeFromParentAndCleanup(true);
    }
    // The scripted replies stood in for the world's own handling, so none of these presses may
    // have stored a friend.
    EXPECT_TRUE(friendNames(m_me).empty());
}

// Seven friends give two pages, which is what makes each swipe send a request that can be answered
// with a failure.
TEST_F(FriendTest, TheListsFailuresAndNoticesShowTheirTexts) {
    befriend(7);
    CFriend* page = openFriends();
    ASSERT_NE(page, nullptr);
    const std::pair<standin::Reply, const char*> cases[] = {
        {standin::Reply::failure("gfl", 2), " 网络繁忙,请您重试... "},
        {standin::Reply::failure("gfl", 3), " 传入的当前页码错误!"},
        {standin::Reply::notice("perr"), "网络繁忙,请重试!"},
        {standin::Reply::notice("restart"), " 服务器已重新启动,即将退到登录界面,本次通信失败! "},
        {standin::Reply::notice("tonly"), " 您的账号已在别的地点登陆! "}};
    for (const auto& [reply, shown] : cases) {
        SCOPED_TRACE(shown);
        // Applies to the next "gfl" alone, so it has to be set before each swipe.
        m_game->kit().scriptOnce("gfl", reply);
        swipe(page, -300);
        EXPECT_EQ(messages(), (std::vector<std::string>{shown}));
        EXPECT_EQ(TestHost::findAllOfKind<MyMessageBox>().at(0)->getZOrder(), 10);
        for (auto* b : TestHost::findAllOfKind<MyMessageBox>()) b->removeFromParentAndCleanup(true);
        EXPECT_EQ(text("friendNum"), "7/20") << "no failure changes the counts";
    }
}

// The list page and the search popup share one sprite sheet. Closing the popup must not unload it
// under the page, while closing the page, its last user here, must.
TEST_F(FriendTest, TheFriendSheetStaysWhileAnyFriendScreenUsesIt) {
    befriend(1);
    CFriend* page = openFriends();
    ASSERT_NE(page, nullptr);
    const char* sheet = "MainCityLayer/Friend/friend.plist";
    CAddNewFriend* popup = openSearch();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("backButton", popup)));
    TestHost::advanceFrames(2);
    EXPECT_TRUE(TestHost::findAllOfKind<CAddNewFriend>().empty());
    EXPECT_TRUE(eng::SpriteFrameCache::shared().isSheetLoaded(sheet));
    // The list still builds its tiles from the sheet.
    swipe(page, -300);
    // The swipe turns nothing with a single friend, so the reload is forced here. It makes the
    // page build fresh tiles, which would fail if the sheet were gone.
    page->callAddFriendFinished();
    TestHost::advanceSeconds(0.3);
    EXPECT_EQ(page->tiles()->count(), 1u);
    EXPECT_EQ(TestHost::missingResources(), 0);
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("backButton", page)));
    TestHost::advanceFrames(2);
    EXPECT_TRUE(TestHost::findAllOfKind<CFriend>().empty());
    EXPECT_FALSE(global_bIsFirstLayerOpen);
    EXPECT_FALSE(global_bIsFriendLayerOpen);
    EXPECT_FALSE(eng::SpriteFrameCache::shared().isSheetLoaded(sheet));
}

// The popup is tried without a friend page, with a recorder as its owner, so what it hands over
// can be seen exactly and no other screen reacts to it.
TEST_F(FriendTest, TheActionsPopupHandsOverExactlyItsKeyAndName) {
    MainCityLayer* city = openCity();
    ASSERT_NE(city, nullptr);
    // Lives on the stack for the whole test, since the popups are given its address.
    Recorder owner;
    // Quotes, a space, "$" and "|" would be changed by any escaping or splitting on the way; they
    // must arrive as they were given.
    const std::string key = "k \"7\"", name = "名字 $|";
    for (const char* button : {"deleteButton", "playerButton", "zhandouliButton", "backButton"}) {
        SCOPED_TRACE(button);
        CFriendSubInfo* popup = CFriendSubInfo::ShowFriendSubInfoPage();
        ASSERT_NE(popup, nullptr);
        popup->initFriendKey(key, name);
        popup->m_pDelegate = &owner;
        city->addChild(popup);
        EXPECT_EQ(text("teamName", popup), name);
        ASSERT_TRUE(TestHost::tapNode(TestHost::findByName(button, popup)));
        TestHost::advanceFrames(1);
        EXPECT_TRUE(TestHost::findAllOfKind<CFriendSubInfo>().empty());
    }
    // Four presses, three calls: the back button closes the popup without telling the owner.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"delete(" + key + "," + name + ")", "player(" + key + "," + name + ")",
                                                      "strength(" + key + "," + name + ")"}));
    // Delete went to the owner as a callback. The popup sends "dfs" itself after
    // setDeletesOnServer(true), which was not called here.
    EXPECT_TRUE(sent("dfs").empty());

    // Hidden for the ladder: the first action cannot be pressed, the others still work.
    CFriendSubInfo* popup = CFriendSubInfo::ShowFriendSubInfoPage();
    popup->initFriendKey(key, name);
    popup->m_pDelegate = &owner;
    popup->setChallengeButtonHide();
    city->addChild(popup);
    EXPECT_FALSE(shown("deleteButton", popup));
    // Touches the screen at the hidden button's position, as a player could. The call count stays
    // at 3 and the popup stays open, so the press did nothing.
    TestHost::tap(TestHost::screenCentre(TestHost::findByName("deleteButton", popup)));
    EXPECT_EQ(owner.calls.size(), 3u);
    EXPECT_EQ(TestHost::findAllOfKind<CFriendSubInfo>().size(), 1u);
    // The back key waits for the end of the tutorial.
    beginnerGuideFlag = 6;
    TestHost::pressBack();
    EXPECT_EQ(TestHost::findAllOfKind<CFriendSubInfo>().size(), 1u);
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("playerButton", popup)));
    EXPECT_EQ(owner.calls.size(), 4u);
    // Without an owner a button only closes.
    popup = CFriendSubInfo::ShowFriendSubInfoPage();
    city->addChild(popup);
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("zhandouliButton", popup)));
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<CFriendSubInfo>().empty());
}

// The popup sends the delete itself here and each reply is scripted. Besides the text, the table
// pins the guide step left afterwards: "nwm" with "9" moves it from 20 to 9, while "x" is no
// number and leaves it at 20.
TEST_F(FriendTest, TheDeleteRepliesShowTheirTexts) {
    MainCityLayer* city = openCity();
    ASSERT_NE(city, nullptr);
    struct Case {
        std::string reply;
        std::vector<std::string> shown;
        int z;
        int guideStep;
    } cases[] = {
        {R"([{"c":"dfsf","p":{"m":"2"}}])", {" 网络繁忙,请您重试... "}, 10, 20},
        {R"([{"c":"dfsf","p":{"m":"4"}}])", {}, 0, 20},
        {R"([{"c":"nwm","p":{"nh":"9"}}])", {}, 0, 9},
        {R"([{"c":"nwm","p":{"nh":"x"}}])", {}, 0, 20},
        {R"([{"c":"nwmf","p":{"m":"2"}}])", {"  网络繁忙,请您重试...  "}, 0, 20},
        {R"({"c":"perr"})", {"网络繁忙,请重试!"}, 10, 20},
        {R"({"c":"tonly"})", {" 您的账号已在别的地点登陆! "}, 10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // Set again for each case, because the "nwm" case changes it and the next one would
        // otherwise start from 9.
        beginnerGuideFlag = 20;
        CFriendSubInfo* popup = CFriendSubInfo::ShowFriendSubInfoPage();
        popup->initFriendKey("k1", "甲");
        // Makes the popup send "dfs" on its own; it has no owner in this test.
        popup->setDeletesOnServer(true);
        city->addChild(popup);
        m_game->kit().scriptOnce("dfs", standin::Reply::text(c.reply));
        ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("deleteButton", popup)));
        TestHost::advanceSeconds(0.2);
        EXPECT_EQ(messages(), c.shown);
        // The depth is compared just where a box is expected, so z in the rows with no text has no
        // effect.
        if (!c.shown.empty()) {
            EXPECT_EQ(TestHost::findAllOfKind<MyMessageBox>().at(0)->getZOrder(), c.z);
        }
        EXPECT_EQ(beginnerGuideFlag, c.guideStep);
        // The popup is still used here and closed by hand below: none of these replies may close
        // it or leave it locked.
        EXPECT_FALSE(popup->isBusy());
        for (auto* b : TestHost::findAllOfKind<MyMessageBox>()) b->removeFromParentAndCleanup(true);
        popup->close();
        TestHost::advanceFrames(1);
    }
}

// Feeds each malformed reply to the list, the search, the add and the delete in turn. Few values
// are checked: the point is that nothing crashes, counts stay in bounds, and the page opens again
// in the next round.
TEST_F(FriendTest, BadRepliesLeaveEveryScreenWorking) {
    befriend(2);
    // The set runs from no reply at all, through broken JSON and wrong types, to well-formed
    // messages with absurd values, such as a page count of 2147483647 or a "fsc" too large for 32
    // bits.
    const std::string bad[] = {
        "",
        "garbage",
        "[",
        "[]",
        "{}",
        "[1,2,3]",
        R"([{"c":"gfl"},{"c":"qubn"},{"c":"afs","p":[]},{"c":"dfs","p":"x"}])",
        R"([{"c":"gfl","p":{"psc":"-5","fsc":"abc","fsx":[],"n":"x"}}])",
        R"([{"c":"gfl","p":{"psc":"2147483647","fsc":"99999999999","fsx":"20","n":[1,null,{},{"utb":"nope.png","un":7}]}}])",
        R"([{"c":"qubn","p":{"utb":"team_1.png"}},{"c":"qubnf","p":{}},{"c":"afsf","p":{"m":"x"}}])",
        R"([{"c":"gflf","p":{"m":"3"}},{"c":"dfsf","p":{"m":null}}])",
    };
    for (const std::string& reply : bad) {
        SCOPED_TRACE(reply);
        CFriend* page = openFriends();
        ASSERT_NE(page, nullptr);
        // The empty string stands for no answer at all, which needs its own kind of reply; the
        // others are sent as raw text.
        auto script = [&](const char* command) {
            if (reply.empty()) m_game->kit().scriptOnce(command, standin::Reply::none());
            else m_game->kit().scriptOnce(command, standin::Reply::text(reply));
        };
        // The list, after a swipe the reply of which is bad.
        script("gfl");
        page->callAddFriendFinished();
        TestHost::advanceSeconds(0.3);
        // Upper bounds, not exact values: what a bad reply leaves on screen may differ, but its
        // numbers must not push the grid or the page count past their limits.
        EXPECT_LE(page->tiles()->count(), friendpaging::kMaxTiles);
        EXPECT_LE(page->pageCount(), friendpaging::kMaxPages);
        // The search popup and its tile (opened by hand: a list without a reply keeps its busy
        // indicator over the add button).
        page->addFriend(nullptr);
        ASSERT_EQ(TestHost::findAllOfKind<CAddNewFriend>().size(), 1u);
        CAddNewFriend* popup = TestHost::findAllOfKind<CAddNewFriend>()[0];
        script("qubn");
        search(popup, "好友1");
        // Depends on the reply: most of them yield no club, and then there is no tile to press.
        if (CFriendSub* found = popup->resultTile()) {
            script("afs");
            TestHost::tapNode(TestHost::findByName("plusButton", found));
            TestHost::advanceSeconds(0.3);
        }
        // The actions popup's delete.
        if (page->tiles()->count() > 0) {
            TestHost::tapNode(TestHost::findByName("magnifying", tile(page, 0)));
            // A loop instead of an assert, so it is fine if the popup did not open.
            for (CFriendSubInfo* info : TestHost::findAllOfKind<CFriendSubInfo>()) {
                script("dfs");
                TestHost::tapNode(TestHost::findByName("deleteButton", info));
                TestHost::advanceSeconds(0.3);
            }
        }
        // Starts the client afresh, so that damage from one reply cannot hide or cause a failure
        // in the next round.
        restart();
        loginAs(m_me);
    }
}

TEST_F(FriendTest, AServerThatNeverAnswersLeavesTheListWaiting) {
    befriend(2);
    CFriend* page = openFriends();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->tiles()->count(), 2u);
    eng::UserDefault::shared().setStringForKey(kGameServerPortSetting, "1");
    // Asks for the list again without a touch, the same entry point the search popup uses after an
    // add.
    page->callAddFriendFinished();
    TestHost::advanceSeconds(0.5);
    // The grid and the counts stay as they were; the wait ends, with the busy notice, so the
    // player can try again.
    EXPECT_EQ(page->tiles()->count(), 2u);
    EXPECT_EQ(text("friendNum"), "2/20");
    EXPECT_FALSE(page->isBusy());
    EXPECT_FALSE(page->isBusyShown());
    EXPECT_EQ(messages().size(), 1u);
    // A second reload is started to show the page is usable again, and the search popup is then
    // opened while that request is still out.
    page->callAddFriendFinished();
    // The popups' own requests end the same way, without a crash.
    page->addFriend(nullptr);
    CAddNewFriend* popup = TestHost::findAllOfKind<CAddNewFriend>().at(0);
    search(popup, "好友1");
    EXPECT_EQ(popup->resultTile(), nullptr);
    // The one "gfl" is from opening the page: the later requests never arrived, so the world has
    // no record of them.
    EXPECT_EQ(sent("gfl").size(), 1u);
    EXPECT_TRUE(sent("qubn").empty());
}
