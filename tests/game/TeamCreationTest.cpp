// Team creation against the real game server: the badge strip (taps, drags and the snap on
// the scroll view's end-of-fling callback), the name box, the random name, the create command
// on the wire, its reply into the player state and the main city, and every failure text.
#include "AccountScreenFixture.h"
#include "LoginSystem/SelectPlayerStarSystem.h"
#include "MainCityLayer/MainCityLayer.h"
#include "Sprite.h"
#include <cmath>
#include <cstdlib>

using namespace eng;
using standin::Json;
using standin::Reply;

namespace {

// Frame width in canvas units. The strip's layout is checked against multiples of it: the first
// centre at 1.67 widths (479.29), 1.4 widths (401.8) of content after the last centre, and the
// 258.3 spacing, which equals 0.9 widths.
constexpr float kFrameWidth = 287;
const float kBadge1X = 1.67f * kFrameWidth;

// Reseeds the process-wide generator and takes one draw from it. The screen can only show the same
// name if it seeds again from the same clock, since this call has already used up the first
// number. std::to_string does not pad, so a draw of 7 gives "经理7".
std::string defaultNameFor(double clock) {
    srand48(static_cast<long>(clock));
    return "经理" + std::to_string(lrand48() % 10000);
}

}  // namespace

// Drives the screen in two ways: through touches, as a player would, and by setting the strip's
// offset directly and then making the screen's own calls. Badge k rests in the middle at offset
// -(k - 1) * 258.3, which is the rule most offset expectations here are built on.
class TeamCreationTest : public AccountScreenTest {
protected:
    // The screen on the stage after its random name came back.
    SelectPlayerStarSystem* open() {
        // Running the scene sends the random-name request; resolve() lets its reply arrive. Tests
        // that start here therefore have one "gun" request on record already and a server name in
        // the box.
        run(SelectPlayerStarSystem::ShowSelectPlayerStarSystem());
        resolve();
        auto* s = onStage<SelectPlayerStarSystem>();
        // A fatal assertion cannot be used in a function that returns a value, so a missing screen
        // is only recorded here and each caller has to stop on null itself.
        EXPECT_NE(s, nullptr);
        return s;
    }
    // Returns the number of the lit badge, or 0 when none is lit. More than one visible highlight
    // fails the test, and the highest number is returned then.
    int litBadge(SelectPlayerStarSystem* s) const {
        int lit = 0, count = 0;
        for (int k = 1; k <= SelectPlayerStarSystem::kBadges; ++k)
            if (s->highlightSprite(k)->isVisible()) {
                lit = k;
                ++count;
            }
        EXPECT_LE(count, 1);
        return lit;
    }
    static std::string badge(int k) { return "team_" + std::to_string(k) + ".png"; }
    // Puts the strip where a drag would have left it.
    static void placeStrip(SelectPlayerStarSystem* s, float offsetX) {
        // Setting the offset moves the badges but leaves the highlight and the chosen picture
        // alone. Call setLightBright(0) or flingEnds() afterwards when the choice has to follow
        // the strip.
        s->strip()->setContentOffset(Point(offsetX, 0));
    }
    // The view's end-of-fling callback, as it makes it.
    static void flingEnds(SelectPlayerStarSystem* s) {
        // The cast turns the screen into the callback base, so that both sides compare as the same
        // pointer type. The check also keeps the next line from calling through a callback that is
        // not this screen.
        ASSERT_EQ(s->strip()->m_pCallback, static_cast<CScrollView_CallBack*>(s));
        s->strip()->m_pCallback->CScrollView_MoveEnd();
    }
    // The point depends on the strip's current offset, so it must be asked for after the strip has
    // been placed and not kept across a move.
    static Point onBadge(SelectPlayerStarSystem* s, int k) { return TestHost::screenCentre(s->frameSprite(k)); }
};

TEST_F(TeamCreationTest, OpensWithTheFirstBadgeLitADefaultNameAndAsksTheServerForAName) {
    loginWithoutClub();
    // The default name comes from the clock, "经理" and a number below 10000 without zeros
    // in front.
    for (double clock : {1767225600.0, 1767225601.0, 1767312345.0}) {
        WallClock::set(clock);
        // Worked out before the scene is built, because this helper disturbs the shared generator.
        // Doing it afterwards would not show that the screen seeds for itself.
        const std::string expected = defaultNameFor(clock);
        Scene* scene = SelectPlayerStarSystem::ShowSelectPlayerStarSystem();
        auto* s = TestHost::findAllOfKind<SelectPlayerStarSystem>(scene).front();
        EXPECT_EQ(s->clubName(), expected);
        EXPECT_EQ(TestHost::textOf(s->getChildByTag(SelectPlayerStarSystem::kNameBoxTag)), expected);
        const int number = std::atoi(expected.substr(std::string("经理").size()).c_str());
        EXPECT_EQ(expected, "经理" + std::to_string(number));
        EXPECT_LT(number, 10000);
    }
    // Starts the request record afresh, so that the single "gun" expected below belongs to the
    // screen that is put on the stage next.
    m_game->kit().clearRecords();

    run(SelectPlayerStarSystem::ShowSelectPlayerStarSystem());
    auto* s = onStage<SelectPlayerStarSystem>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(busyShown());
    auto gun = gameRequests("gun");
    ASSERT_EQ(gun.size(), 1u);
    // The whole line is compared as text, so field order, the session values and the closing
    // newline all count, not just the parsed content.
    EXPECT_EQ(gun[0].raw, "[{\"k\":\"ml\",\"c\":\"gun\",\"sin\":\"" + global_sin.getString() + "\",\"ln\":\"" +
                              global_ln.getString() + "\"}]\n");
    resolve();
    EXPECT_FALSE(busyShown());
    const auto names = standin::GameServer::defaultClubNames();
    EXPECT_NE(std::find(names.begin(), names.end(), s->clubName()), names.end()) << s->clubName();
    EXPECT_EQ(TestHost::textOf(s->getChildByTag(SelectPlayerStarSystem::kNameBoxTag)), s->clubName());

    // The strip: 53 badges 258.3 apart from the middle of the canvas, the first one lit.
    EXPECT_EQ(litBadge(s), 1);
    EXPECT_EQ(s->badgePicture(), "team_1.png");
    // Three sprites for each badge, 159 for the 53.
    EXPECT_EQ(TestHost::findAllOfKind<Sprite>(s->strip()).size(), 3u * SelectPlayerStarSystem::kBadges);
    for (int k : {1, 2, 17, 53}) {
        // Badge 17 is expected at 479.29 + 16 * 258.3 = 4612.09 and badge 53 at 479.29 + 52 *
        // 258.3 = 13910.89.
        EXPECT_NEAR(s->badgeX(k), kBadge1X + (k - 1) * 258.3f, 1e-2) << k;
        // The strip's lower edge is at 260 and its view is 280 high, which puts the centres at
        // 400.
        EXPECT_NEAR(TestHost::screenCentre(s->frameSprite(k)).y, 260 + 140, 1e-3);
    }
    EXPECT_EQ(s->frameSprite(1)->getDisplayName(), "badge_badge_bg1.png");
    EXPECT_EQ(s->highlightSprite(1)->getDisplayName(), "badge_badge_bg.png");
    const float end = s->badgeX(53);
    EXPECT_EQ(s->strip()->getViewSize(), Size(960, 280));
    EXPECT_NEAR(s->strip()->getContentSize().width, end + 1.4f * kFrameWidth, 1e-2);
    EXPECT_EQ(s->strip()->getPosition(), Point(0, 260));
    EXPECT_EQ(s->strip()->getDirection(), ScrollDirection::Horizontal);
    EXPECT_TRUE(s->strip()->isBounceable());
    auto* layer = dynamic_cast<LayerColor*>(s->strip()->getContainer());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getName(), "scrollLayer");
    EXPECT_EQ(layer->getOpacity(), 0);

    // The name box sits on its placeholder, ten units narrower.
    auto* name = box(SelectPlayerStarSystem::kNameBoxTag);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getParent(), s);
    EXPECT_EQ(name->getContentSize(), Size(300, 56));
    EXPECT_EQ(name->getPosition(), Point(500, 190));
    EXPECT_EQ(name->getMaxLength(), 12);
    EXPECT_EQ(name->getFontSize(), 0);
    EXPECT_EQ(name->getFontColor(), Color3B(0, 0, 0));
    EXPECT_EQ(name->getReturnType(), KeyboardReturnType::Done);
    EXPECT_EQ(name->getTouchPriority(), -128);
    EXPECT_EQ(name->getDelegate(), static_cast<EditBoxDelegate*>(s));
    EXPECT_TRUE(SpriteFrameCache::shared().isSheetLoaded("huoqiu1.plist"));
}

TEST_F(TeamCreationTest, CreatingTheClubSendsCqAndItsReplyFillsThePlayerStateAndEntersTheMainCity) {
    const int account = loginWithoutClub("player01");
    SelectPlayerStarSystem* s = open();
    ASSERT_NE(s, nullptr);
    // Kept to show at the end that creating a club adds no key to the stored settings and removes
    // none.
    const std::vector<std::string> settingsBefore = UserDefault::shared().keys();

    // The quote and the backslash must be escaped in the JSON that goes out, yet come back
    // unescaped in global_UserName.
    const std::string typed = "湖人\"王朝\\";
    retype(box(SelectPlayerStarSystem::kNameBoxTag), typed);
    EXPECT_EQ(s->clubName(), typed);
    TestHost::tap(onBadge(s, 2));
    // A tapped badge is chosen only when the strip's 0.4 s move is over. Pressing the button
    // earlier would send the previous picture.
    TestHost::advanceSeconds(0.4);
    EXPECT_EQ(s->badgePicture(), "team_2.png");

    // The click sound is counted only while this flag is on, and the record is cleared so that
    // just the button's click is in it.
    global_isMusicFlag = true;
    SoundEngine::shared().clearRecord();
    tapNamed("EnterTheGameMenu");
    EXPECT_EQ(clicks(), 1);
    auto cq = gameRequests("cq");
    ASSERT_EQ(cq.size(), 1u);
    EXPECT_EQ(cq[0].raw, "[{\"k\":\"ml\",\"c\":\"cq\",\"ai\":\"player01\",\"n\":\"湖人\\\"王朝\\\\\",\"ti\":\"team_2.png\","
                         "\"fbk\":\"\",\"bk1\":\"\",\"bk2\":\"\",\"bk3\":\"\",\"bk4\":\"\",\"bk5\":\"\",\"tbk1\":\"\","
                         "\"tbk2\":\"\",\"sk\":\"s1\",\"ty\":1,\"oid\":\"\",\"mac\":\"\",\"sin\":\"" +
                             global_sin.getString() + "\",\"ln\":\"" + global_ln.getString() + "\"}]\n");
    EXPECT_TRUE(busyShown());

    resolve();
    auto club = m_world->clubOf(account);
    // The server's own club record is the reference for the player state below, so the checks do
    // not depend on starting values written into the test.
    ASSERT_TRUE(club.has_value());
    keepSecret(club->userKey);
    EXPECT_EQ(global_UserKey.getString(), club->userKey);
    EXPECT_EQ(global_UserName, typed);
    EXPECT_EQ(global_TeamLogo, "team_2.png");
    EXPECT_EQ(global_UserLevel, std::to_string(club->level));
    EXPECT_EQ(beginnerGuideFlag, club->tutorialStep);
    EXPECT_EQ(tibuweiNum, club->benchSeats);
    EXPECT_EQ(global_GoldCoins, std::to_string(club->gold));
    EXPECT_FALSE(m_socketFlag);
    EXPECT_FALSE(busyShown());

    fadeOver();
    EXPECT_EQ(scenes(), std::vector<std::string>{"MainCityLayer"});
    // The sheet checks come one frame after the transition; the badge screen's sheet must be gone
    // by then and the city's loaded.
    TestHost::advanceFrames(1);
    EXPECT_FALSE(SpriteFrameCache::shared().isSheetLoaded("huoqiu1.plist"));
    EXPECT_TRUE(SpriteFrameCache::shared().isSheetLoaded("team.plist"));
    EXPECT_EQ(UserDefault::shared().keys(), settingsBefore);
    EXPECT_EQ(global_LoginName, "player01");
}

TEST_F(TeamCreationTest, EachFailureShowsItsOwnTextAndLeavesTheChoiceAsItWas) {
    loginWithoutClub();
    SelectPlayerStarSystem* s = open();
    ASSERT_NE(s, nullptr);
    retype(box(SelectPlayerStarSystem::kNameBoxTag), "快船");
    TestHost::tap(onBadge(s, 3));
    TestHost::advanceSeconds(0.4);
    ASSERT_EQ(s->badgePicture(), "team_3.png");
    const Point strip = s->strip()->getContentOffset();

    // Differs from the text for an unknown "cq" code in its spaces: two in front and four behind
    // here, against none and one. The exact text thus tells which handler answered.
    const std::string busy = "  网络繁忙,请您重试...    ";
    // One scripted answer to a "cq" request and the message texts it must bring up; an empty list
    // means the reply passes without a message.
    struct Case {
        const char* what;
        Reply reply;
        std::vector<std::string> shown;
    };
    // Every reply here answers a "cq", though many carry another command. The command inside the
    // reply picks the text, not the request that was sent: "gun" with code 2 shows the busy text,
    // with code 1 nothing.
    const std::vector<Case> cases = {
        {"created already", Reply::failure("cq", 1), {"角色已创建 "}},
        {"sensitive words", Reply::failure("cq", 3), {"名称涉及到敏感词语 "}},
        {"name taken", Reply::failure("cq", 4), {"球队名称重复 "}},
        {"name too long", Reply::failure("cq", 5), {"名字不能大于10个字符 "}},
        {"name empty", Reply::failure("cq", 6), {"账号和用户名不能为空 "}},
        {"another code", Reply::failure("cq", 2), {"网络繁忙,请您重试... "}},
        {"a code of our server", Reply::failure("cq", 7), {"网络繁忙,请您重试... "}},
        {"no code", Reply::elements({Json{{"c", "cqf"}, {"p", Json::object()}}}), {"网络繁忙,请您重试... "}},
        {"no team reads as busy", Reply::failure("zh", 1), {busy}},
        {"enter-game busy", Reply::failure("zh", 2), {}},
        {"random name busy", Reply::failure("gun", 2), {busy}},
        {"random name other", Reply::failure("gun", 1), {}},
        {"login refused", Reply::failure("lis", 1), {"用户名或密码错误  "}},
        {"perr", Reply::notice("perr"), {"  网络繁忙,请重试    "}},
        {"restart", Reply::notice("restart"), {"  服务器已重新启动,本次通信失败,请重新登陆    "}},
        {"tonly is not for this screen", Reply::notice("tonly"), {}},
        {"a command nobody asked for", Reply::element("abo", Json::object()), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The script serves a single request, so each pass has to set its own before the button is
        // tapped.
        m_game->kit().scriptOnce("cq", c.reply);
        tapNamed("EnterTheGameMenu");
        EXPECT_TRUE(busyShown());
        resolve();
        // The reply ends the wait whatever it held.
        expectReplyEnded(s, c.shown);
        EXPECT_EQ(s->clubName(), "快船");
        EXPECT_EQ(s->badgePicture(), "team_3.png");
        EXPECT_EQ(litBadge(s), 3);
        EXPECT_EQ(s->strip()->getContentOffset(), strip);
        EXPECT_EQ(onStage<SelectPlayerStarSystem>(), s);
        // Messages left open would be counted in the next case.
        closeMessages();
        EXPECT_TRUE(messages().empty());
    }
    // One request for each tap: no failure makes the screen send the command again by itself.
    EXPECT_EQ(gameRequests("cq").size(), cases.size());
}

TEST_F(TeamCreationTest, TheNameGoesOutAsTypedAndTheServerJudgesIt) {
    // A second account that already owns "火箭队", so that the last case meets a real duplicate on
    // the server. The id comes back through the pointer argument.
    const int other = [&] {
        int id = 0;
        m_world->registerAccount("rival001", accountPasswordDigest("whatever1"), "account", &id);
        m_world->createClub(id, "火箭队", "team_9.png");
        return id;
    }();
    ASSERT_TRUE(m_world->clubOf(other).has_value());
    loginWithoutClub();
    SelectPlayerStarSystem* s = open();
    ASSERT_NE(s, nullptr);

    struct Case {
        std::string typed;
        std::string sent;  // the box keeps at most 12 characters
        std::string shown;
    };
    // Two limits apply in turn. The box cuts at 12 characters and the server refuses more than 10,
    // so 11 characters go out whole and are refused, while 15 letters go out as 12 and are refused
    // too. Both count characters, not bytes.
    const std::vector<Case> cases = {
        {"", "", "账号和用户名不能为空 "},
        {"一二三四五六七八九十壹", "一二三四五六七八九十壹", "名字不能大于10个字符 "},
        {"abcdefghijklmno", "abcdefghijkl", "名字不能大于10个字符 "},
        {"一二三四五六七八九十壹贰叁肆", "一二三四五六七八九十壹贰", "名字不能大于10个字符 "},
        {"官方球队", "官方球队", "名称涉及到敏感词语 "},
        {"火箭队", "火箭队", "球队名称重复 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        retype(box(SelectPlayerStarSystem::kNameBoxTag), c.typed);
        EXPECT_EQ(TestHost::textOf(box(SelectPlayerStarSystem::kNameBoxTag)), c.sent);
        tapNamed("EnterTheGameMenu");
        auto cq = gameRequests("cq");
        ASSERT_FALSE(cq.empty());
        // Requests pile up over the cases, so the last one is the one just sent.
        EXPECT_EQ(cq.back().text("n"), c.sent);
        resolve();
        EXPECT_EQ(messages(), std::vector<std::string>{c.shown});
        closeMessages();
    }
    // Ten characters, Chinese or not, are taken.
    retype(box(SelectPlayerStarSystem::kNameBoxTag), "一二三四五六七八九十");
    tapNamed("EnterTheGameMenu");
    resolve();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(global_UserName, "一二三四五六七八九十");
    keepSecret(global_UserKey.getString());
}

TEST_F(TeamCreationTest, ARandomNameReplacesWhatWasTyped) {
    loginWithoutClub();
    SelectPlayerStarSystem* s = open();
    ASSERT_NE(s, nullptr);
    for (bool music : {false, true}) {
        SCOPED_TRACE(music ? "music on" : "music off");
        global_isMusicFlag = music;
        SoundEngine::shared().clearRecord();
        // Typing first makes sure the name seen afterwards can only come from the reply.
        retype(box(SelectPlayerStarSystem::kNameBoxTag), "我的球队");
        EXPECT_EQ(s->clubName(), "我的球队");
        // The two passes get different names, so a name left from the first pass cannot satisfy
        // the second.
        m_game->kit().scriptOnce("gun", Reply::element("gun", Json{{"un", music ? "闪电侠" : "雷霆"}}));
        tapNamed("MakeANameMenu");
        EXPECT_EQ(clicks(), music ? 1 : 0);
        EXPECT_TRUE(busyShown());
        resolve();
        const std::string drawn = music ? "闪电侠" : "雷霆";
        EXPECT_EQ(s->clubName(), drawn);
        EXPECT_EQ(TestHost::textOf(box(SelectPlayerStarSystem::kNameBoxTag)), drawn);
        EXPECT_FALSE(busyShown());
    }
    auto gun = gameRequests("gun");
    // One request from opening the screen and two from the button, all with identical text.
    ASSERT_EQ(gun.size(), 3u);
    EXPECT_EQ(gun[1].raw, gun[0].raw);
    EXPECT_EQ(gun[2].raw, gun[0].raw);
}

TEST_F(TeamCreationTest, ATapOnAFrameBringsItsBadgeToTheMiddleAndLightsIt) {
    loginWithoutClub();
    SelectPlayerStarSystem* s = open();
    ASSERT_NE(s, nullptr);

    TestHost::tap(onBadge(s, 2));
    // The 0.4 s move takes 24 frames at 60 a second. One frame before its end the old badge is
    // still lit and chosen, because the choice changes on arrival and not on the tap.
    TestHost::advanceFrames(23);
    EXPECT_EQ(litBadge(s), 1);
    EXPECT_EQ(s->badgePicture(), "team_1.png");
    TestHost::advanceFrames(1);  // 0.4 s
    EXPECT_NEAR(s->strip()->getContentOffset().x, -258.3f, 1e-3);
    EXPECT_EQ(litBadge(s), 2);
    EXPECT_EQ(s->badgePicture(), "team_2.png");

    // Badge 17, one place right of the middle, goes to -16 × 258.3.
    placeStrip(s, -16 * 258.3f + 258.3f);
    TestHost::tap(onBadge(s, 17));
    TestHost::advanceSeconds(0.4);
    EXPECT_NEAR(s->strip()->getContentOffset().x, -4132.8f, 1e-2);
    EXPECT_EQ(litBadge(s), 17);
    EXPECT_EQ(s->badgePicture(), "team_17.png");

    // Only the sideways travel between down and up decides a tap.
    struct Case {
        Point move;
        bool tap;
    };
    // Less than 10 units sideways, in either direction, is a tap; exactly 10 is not. The vertical
    // travel of 40 or 30 changes nothing.
    const std::vector<Case> cases = {
        {Point(9, 0), true}, {Point(-9, 0), true}, {Point(10, 0), false},
        {Point(-10, 0), false}, {Point(0, 40), true}, {Point(9.9f, -30), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.move.x) + ", " + std::to_string(c.move.y));
        placeStrip(s, 0);
        // At offset 0 the callback lights badge 1 at once, which undoes the choice of the previous
        // case without waiting for a move.
        flingEnds(s);  // back to badge 1
        ASSERT_EQ(litBadge(s), 1);
        const Point at = onBadge(s, 2);
        TestHost::touchDown(at);
        TestHost::touchUp(at + c.move);
        TestHost::advanceSeconds(0.4);
        EXPECT_EQ(litBadge(s), c.tap ? 2 : 1);
        EXPECT_EQ(s->badgePicture(), c.tap ? "team_2.png" : "team_1.png");
        EXPECT_NEAR(s->strip()->getContentOffset().x, c.tap ? -258.3f : 0.0f, 1e-3);
    }

    // Off the frames nothing is chosen; neither does the name box or a button count.
    placeStrip(s, 0);
    flingEnds(s);
    // The first point lies above the strip, which spans 260 to 540. The second is inside its view,
    // two units above the lower edge, but not on a frame.
    TestHost::tap(Point(480, 600));
    TestHost::tap(Point(480, 262));
    TestHost::advanceSeconds(0.4);
    EXPECT_EQ(s->strip()->getContentOffset().x, 0);
    EXPECT_EQ(litBadge(s), 1);
}

TEST_F(TeamCreationTest, WhenAFlingEndsTheStripSnapsToTheNearestBadge) {
    loginWithoutClub();
    SelectPlayerStarSystem* s = open();
    ASSERT_NE(s, nullptr);
    const float d = 258.3f;
    struct Case {
        const char* what;
        float offset;
        float target;
        int frames;  // the move's time, rounded up to whole frames
        int lit;
    };
    // The remainder is the offset beyond the last whole spacing. Half a spacing is 129.15, so 129
    // goes back and 130 goes on. The times fit (258.3 - remainder) / 600 s in both directions, so
    // a remainder of 1 takes longest: 257.3 / 600 = 0.429 s, or 26 frames. Offset -60 * 258.3 lies
    // beyond badge 53, which rests at -52 * 258.3, so nothing is lit there.
    const std::vector<Case> cases = {
        {"remainder -100 goes back 100 in 0.264 s", -3 * d - 100, -3 * d, 16, 4},
        {"remainder -200 goes on 58.3 in 0.097 s", -3 * d - 200, -4 * d, 6, 5},
        {"remainder -129 goes back", -3 * d - 129, -3 * d, 13, 4},
        {"remainder -130 goes on", -3 * d - 130, -4 * d, 13, 5},
        {"remainder -1 goes back", -10 * d - 1, -10 * d, 26, 11},
        {"past the far end", -60 * d - 50, -60 * d, 21, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Start from badge 2, so that a snap that lights nothing keeps it.
        placeStrip(s, -d);
        s->setLightBright(0);
        ASSERT_EQ(litBadge(s), 2);

        placeStrip(s, c.offset);
        flingEnds(s);
        // Stopping one frame short pins the duration from both sides: the strip must still be off
        // its target and badge 2 still lit, and a single further frame must finish both.
        TestHost::advanceFrames(c.frames - 1);
        EXPECT_EQ(litBadge(s), 2);
        EXPECT_GT(std::fabs(s->strip()->getContentOffset().x - c.target), 1e-3);
        TestHost::advanceFrames(1);
        EXPECT_NEAR(s->strip()->getContentOffset().x, c.target, 2e-3);
        EXPECT_EQ(litBadge(s), c.lit);
        // With nothing lit the picture keeps its last value, here badge 2, so a club can still be
        // created with a valid choice.
        EXPECT_EQ(s->badgePicture(), badge(c.lit ? c.lit : 2));
    }

    // At or before the start: badge 1 at once, without a move.
    for (float offset : {0.0f, 40.0f}) {
        // Lighting badge 5 first makes the jump to badge 1 visible; otherwise the checks could
        // pass on an old state.
        placeStrip(s, -4 * d);
        s->setLightBright(0);
        ASSERT_EQ(litBadge(s), 5);
        placeStrip(s, offset);
        flingEnds(s);
        EXPECT_EQ(litBadge(s), 1);
        EXPECT_EQ(s->badgePicture(), "team_1.png");
        EXPECT_FALSE(s->strip()->isAnimatingOffset());
    }
}

TEST_F(TeamCreationTest, ADraggedStripComesToRestOnABadgeAndChoosesIt) {
    loginWithoutClub();
    SelectPlayerStarSystem* s = open();
    ASSERT_NE(s, nullptr);
    for (float distance : {300.0f, 700.0f, 1234.0f}) {
        SCOPED_TRACE(distance);
        // Each drag goes on from where the last one came to rest, so the offset has to fall every
        // time.
        const float before = s->strip()->getContentOffset().x;
        TestHost::drag(Point(900, 400), Point(900 - distance, 400), 12);
        // Long enough for the glide and the snap after it; the next two checks confirm that both
        // have finished.
        TestHost::advanceSeconds(3);
        EXPECT_FALSE(s->strip()->isDecelerating());
        EXPECT_FALSE(s->strip()->isAnimatingOffset());
        const float offset = s->strip()->getContentOffset().x;
        EXPECT_LT(offset, before);
        const float steps = -offset / 258.3f;
        EXPECT_NEAR(steps, std::round(steps), 1e-4);
        // A strip resting at -774.9 is three spacings along, which makes badge 4 the expected one.
        const int expected = static_cast<int>(std::round(steps)) + 1;
        EXPECT_EQ(litBadge(s), expected);
        EXPECT_EQ(s->badgePicture(), badge(expected));
        EXPECT_NEAR(onBadge(s, expected).x, kBadge1X, 1e-2);
    }
    // Dragged back past the start, the first badge.
    placeStrip(s, -258.3f);
    // Lights badge 2 first, so that badge 1 at the end is a result of the drag.
    s->setLightBright(0);
    TestHost::drag(Point(100, 400), Point(900, 400), 4);
    TestHost::advanceSeconds(3);
    EXPECT_EQ(litBadge(s), 1);
    EXPECT_EQ(s->badgePicture(), "team_1.png");
}

TEST_F(TeamCreationTest, OnlyACentreStrictlyInsideTheWindowIsLit) {
    loginWithoutClub();
    SelectPlayerStarSystem* s = open();
    ASSERT_NE(s, nullptr);
    struct Case {
        float centre;  // of badge 2, on the canvas
        int lit;
    };
    // The window is 258 wide and the badges 258.3 apart: between windows lies a gap.
    const std::vector<Case> cases = {{351.2f, 2}, {608.9f, 2}, {350.9f, 0}, {609.2f, 0}, {480, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.centre);
        placeStrip(s, 0);
        s->setLightBright(0);
        ASSERT_EQ(litBadge(s), 1);
        // Offset that brings badge 2 to the wanted centre: for 351.2 it is 351.2 - 737.59 =
        // -386.39.
        placeStrip(s, c.centre - s->badgeX(2));
        s->setLightBright(0);
        EXPECT_EQ(litBadge(s), c.lit);
        // When the strip stops in the gap the highlight goes out, but the picture chosen before
        // stays.
        EXPECT_EQ(s->badgePicture(), c.lit ? "team_2.png" : "team_1.png");
    }
}

TEST_F(TeamCreationTest, TheBackKeyDoesNothing) {
    loginWithoutClub();
    SelectPlayerStarSystem* s = open();
    ASSERT_NE(s, nullptr);
    // Counts requests of every command, so anything the back key might send would show up at the
    // end.
    const size_t sent = m_game->kit().requests().size();
    // The key is tried at several guide steps, since the flag is global and could otherwise hide a
    // dependence on it.
    for (int step : {0, 7, 9}) {
        beginnerGuideFlag = step;
        TestHost::pressBack();
        TestHost::advanceSeconds(0.6);
        EXPECT_EQ(onStage<SelectPlayerStarSystem>(), s);
        EXPECT_EQ(scenes(), std::vector<std::string>{"SelectPlayerStarSystem"});
        EXPECT_TRUE(messages().empty());
    }
    EXPECT_EQ(m_game->kit().requests().size(), sent);
}
