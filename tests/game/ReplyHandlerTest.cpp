// Taking replies on a screen in a running scene, on the virtual clock: the resolver, the
// flag, the busy indicator, the screen's texts for error numbers and notices, and the
// replies that are of no use.
#include "GameFixture.h"
#include "NetTestServer.h"
#include "ReplyHandler.h"
#include "RequestEnvelope.h"
#include "UserDefault.h"

using nettest::NetTestServer;
using nettest::Reply;

namespace {

// A screen of the usual kind: it owns its reply handler and is its own dialog host, here
// recording what it would show.
class TestScreen : public eng::Layer, public ReplyUi {
public:
    // The screen passes itself twice: first as the node the resolver is scheduled on, then as the
    // ReplyUi that gets the messages and the busy calls. Both pointers refer to the object that
    // owns the handler, so neither can outlive it.
    explicit TestScreen(ReplyHandler::Form form = ReplyHandler::Form::SharedFlag) : reply(this, this, form) {}
    static TestScreen* make(ReplyHandler::Form form = ReplyHandler::Form::SharedFlag) {
        return eng::createNode<TestScreen>(form);
    }
    // Counted in a static because a test that lets the screen delete itself can no longer read a
    // member of it afterwards.
    ~TestScreen() override { ++destroyed; }

    void showMessage(const std::string& text) override { messages.push_back(text); }
    // The calls are counted beside the bool, since the bool alone could not tell one start from
    // two, or a missing stop from a stop that came twice.
    void startBusy() override {
        ++busyStarts;
        busy = true;
    }
    void stopBusy() override {
        ++busyStops;
        busy = false;
    }

    // Declared before the vectors, so it is built before them and destroyed after them.
    ReplyHandler reply;
    std::vector<std::string> messages;
    std::vector<std::string> handled;
    int busyStarts = 0, busyStops = 0;
    bool busy = false;
    static int destroyed;
};
int TestScreen::destroyed = 0;

std::string text(eng::Dictionary* d, const char* key) { return d ? d->valueForKey(key)->getString() : "<none>"; }

}  // namespace

class ReplyHandlerTest : public GameTest {
protected:
    // The base fixture is set up first, then a scene is run, because screens are added to it and
    // their resolvers need its ticks. The host and port settings point game requests at the local
    // server and must be written before a test sends. The static counter is zeroed since it
    // carries over from one test to the next.
    void SetUp() override {
        GameTest::SetUp();
        m_scene = eng::Scene::create();
        eng::Director::shared()->runWithScene(m_scene);
        eng::UserDefault::shared().setStringForKey(kGameServerHostSetting, "127.0.0.1");
        eng::UserDefault::shared().setStringForKey(kGameServerPortSetting, m_server.portText());
        TestScreen::destroyed = 0;
    }

    // A screen on the scene that expects "abo" (an object "p") and "ggn" (a list "p"), with
    // texts for two error numbers of "abof".
    TestScreen* addScreen(ReplyHandler::Form form = ReplyHandler::Form::SharedFlag) {
        // The lambdas below keep the bare pointer s. They are stored in s->reply, a member of the
        // same screen, so they go when it goes.
        TestScreen* s = TestScreen::make(form);
        m_scene->addChild(s);
        // Handlers get "p" first and then the whole element, since "n" stands beside "p" and not
        // inside it. An element {"c":"abo","p":{"x":"2"},"n":[{},{}]} is recorded as "abo x=2
        // n=2", and one without a list "n" ends in "n=-".
        s->reply
            .expectDictionary("abo",
                              [s](eng::Dictionary* p, eng::Dictionary* e) {
                                  auto* n = dynamic_cast<eng::Array*>(e->objectForKey("n"));
                                  s->handled.push_back("abo x=" + text(p, "x") + " n=" +
                                                       (n ? std::to_string(n->count()) : std::string("-")));
                              })
            .expectArray("ggn", [s](eng::Array* p, eng::Dictionary*) { s->handled.push_back("ggn " + std::to_string(p->count())); })
            .failureTexts("abof", {{1, "金币不足"}, {2, "等级不够"}}, "操作失败");
        return s;
    }

    // Replaces the server's script, so the text answers the requests sent from here on, until the
    // next call. A test that wants two different answers calls it before each send.
    void serve(const std::string& reply) { m_server.setScript(nettest::always(reply)); }

    NetTestServer m_server;
    eng::Scene* m_scene = nullptr;
};

// Each row is one reply with the handler calls and messages it must give. Lines are split at CRLF
// and judged one by one: in the last row the cut-off line {"c": is dropped and the good line after
// it still gives "abo x=4 n=-". Rows with both lists empty are replies of no use; they must end
// the wait like the others, without a box.
TEST_F(ReplyHandlerTest, SharedFlagFormHandlesEachReplyOnTheResolversTick) {
    struct Case {
        const char* name;
        std::string reply;
        std::vector<std::string> handled;
        std::vector<std::string> messages;
    } cases[] = {
        {"success", "[{\"c\":\"abo\",\"p\":{\"x\":\"1\"}}]\r\n", {"abo x=1 n=-"}, {}},
        {"success beside other elements, with n", "[{\"c\":\"zzz\",\"p\":{}},{\"c\":\"abo\",\"p\":{\"x\":\"2\"},\"n\":[{},{}]}]\r\n",
         {"abo x=2 n=2"}, {}},
        {"two lines in order", "[{\"c\":\"ggn\",\"p\":[1,2,3]}]\r\n[{\"c\":\"abo\",\"p\":{\"x\":3}}]\r\n", {"ggn 3", "abo x=3 n=-"}, {}},
        {"error 1", "[{\"c\":\"abof\",\"p\":{\"m\":\"1\"}}]\r\n", {}, {"金币不足"}},
        {"error 2 as a number", "[{\"c\":\"abof\",\"p\":{\"m\":2}}]\r\n", {}, {"等级不够"}},
        {"an unknown error number", "[{\"c\":\"abof\",\"p\":{\"m\":\"77\"}}]\r\n", {}, {"操作失败"}},
        {"a failure without a number", "[{\"c\":\"abof\"}]\r\n", {}, {"操作失败"}},
        {"a failure of an expected command without texts", "[{\"c\":\"ggnf\",\"p\":{\"m\":\"1\"}}]\r\n", {}, {}},
        {"perr", "{\"c\":\"perr\"}\r\n", {}, {kNoticeBusyText}},
        {"restart", "{\"c\":\"restart\"}\r\n", {}, {kNoticeRestartText}},
        {"tonly", "{\"c\":\"tonly\"}\r\n", {}, {kNoticeElsewhereText}},
        {"gbbif is no notice here", "{\"c\":\"gbbif\"}\r\n", {}, {}},
        {"unknown command", "[{\"c\":\"qqq\",\"p\":{}}]\r\n", {}, {}},
        {"malformed JSON", "[{\"c\":\"abo\",\"p\":{\"x\":\"1\"}\r\n", {}, {}},
        {"p of the wrong type", "[{\"c\":\"abo\",\"p\":\"x\"}]\r\n[{\"c\":\"ggn\",\"p\":{}}]\r\n", {}, {}},
        {"p missing", "[{\"c\":\"abo\"}]\r\n", {}, {}},
        {"elements that are no objects", "[1,\"abo\",[]]\r\n", {}, {}},
        {"a line that is no object", "42\r\n\"perr\"\r\n", {}, {}},
        {"bad line, then a good one", "{\"c\":\r\n[{\"c\":\"abo\",\"p\":{\"x\":\"4\"}}]\r\n", {"abo x=4 n=-"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh screen for each row, so busyStarts and busyStops begin at 0 and can be compared
        // with exactly 1.
        TestScreen* s = addScreen();
        // Cleared here so that the "reply: " entry looked for below can only come from this row.
        eng::LogCapture::shared().clear();
        serve(c.reply);
        s->reply.send(GameRequest("ml", "abo"));
        // The reply is in; it waits for the resolver.
        EXPECT_TRUE(m_socketFlag);
        EXPECT_TRUE(s->busy);
        EXPECT_TRUE(s->reply.isResolverScheduled());
        // Frames are a sixtieth of a second, so five of them make about 0.083 s, just short of the
        // 0.1 s interval. Nothing may be handled yet, although the reply arrived during send.
        eng::TestHost::advanceFrames(5);
        EXPECT_TRUE(s->handled.empty());
        EXPECT_TRUE(m_socketFlag);
        eng::TestHost::advanceFrames(1);  // 0.1 s
        EXPECT_EQ(s->handled, c.handled);
        EXPECT_EQ(s->messages, c.messages);
        EXPECT_FALSE(m_socketFlag);
        EXPECT_FALSE(s->busy);
        EXPECT_EQ(s->busyStarts, 1);
        EXPECT_EQ(s->busyStops, 1);
        EXPECT_FALSE(s->reply.isResolverScheduled());
        // A row that shows nothing and handles nothing would otherwise look the same as a reply
        // that was lost, so the log has to name it.
        if (c.handled.empty() && c.messages.empty()) {
            EXPECT_TRUE(eng::LogCapture::shared().contains("reply: ")) << "a reply of no use is logged";
        }
        // Nothing further happens.
        eng::TestHost::advanceFrames(12);
        EXPECT_EQ(s->handled.size(), c.handled.size());
        EXPECT_EQ(s->messages.size(), c.messages.size());
        // Takes the finished screen off the scene before the next row adds its own.
        s->removeFromParentAndCleanup(true);
    }
}

// The same ending is asked of the three forms: one busy text, one onNoReply call, and flag,
// indicator and resolver all down. Immediate needs no tick for it, but the six frames do it no
// harm and give the polled forms their 0.1 s.
TEST_F(ReplyHandlerTest, AnExchangeWithNoReplyEndsTheWaitWithOneBusyMessage) {
    for (auto form : {ReplyHandler::Form::SharedFlag, ReplyHandler::Form::OwnFlag, ReplyHandler::Form::Immediate}) {
        SCOPED_TRACE(static_cast<int>(form));
        TestScreen* s = addScreen(form);
        int told = 0;
        s->reply.onNoReply([&told] { ++told; });
        serve("");  // the server closes without a word
        s->reply.send(GameRequest("ml", "abo"));
        eng::TestHost::advanceFrames(6);
        EXPECT_FALSE(s->reply.isResolverScheduled());
        EXPECT_FALSE(s->busy);
        EXPECT_FALSE(s->reply.replyPending());
        EXPECT_FALSE(m_socketFlag);
        EXPECT_EQ(s->messages, std::vector<std::string>{kNoticeBusyText});
        EXPECT_EQ(told, 1);
        // A second is ten more intervals. A resolver still running, or a missing reply that was
        // remembered, would add another message in that time.
        eng::TestHost::advanceSeconds(1);
        EXPECT_EQ(s->messages.size(), 1u) << "one message per exchange";

        // The player tries again and gets the answer.
        serve("[{\"c\":\"abo\",\"p\":{\"x\":\"5\"}}]\r\n");
        s->reply.send(GameRequest("ml", "abo"));
        eng::TestHost::advanceFrames(6);
        EXPECT_EQ(s->handled, std::vector<std::string>{"abo x=5 n=-"});
        EXPECT_FALSE(s->busy);
        EXPECT_FALSE(s->reply.isResolverScheduled());
        // Still 1 after the answered retry: the second exchange had a reply, so the callback must
        // not run for it, nor a second time for the first.
        EXPECT_EQ(told, 1);
    }
}

// Two sends go out before the first tick. The first leaves its line stored, the second is closed
// without a reply. The missing reply must not throw the stored line away, so the same tick gives
// both the busy text and "abo x=8 n=-".
TEST_F(ReplyHandlerTest, OwnFlagLinesOfAnEarlierSendAreStillHandledAfterANoReply) {
    TestScreen* s = addScreen(ReplyHandler::Form::OwnFlag);
    serve("[{\"c\":\"abo\",\"p\":{\"x\":\"8\"}}]\r\n");
    s->reply.send(GameRequest("ml", "abo"));
    serve("");
    s->reply.send(GameRequest("ml", "ggn"));
    eng::TestHost::advanceFrames(6);
    EXPECT_EQ(s->messages, std::vector<std::string>{kNoticeBusyText});
    EXPECT_EQ(s->handled, std::vector<std::string>{"abo x=8 n=-"});
    EXPECT_FALSE(s->busy);
    EXPECT_FALSE(s->reply.isResolverScheduled());
}

TEST_F(ReplyHandlerTest, AScreenMayShowNoMessageForNoReply) {
    TestScreen* s = addScreen();
    // Takes away the message only. The wait must still end as usual, with the indicator down and
    // the resolver unscheduled, or the screen would stay blocked with nothing to tell the player
    // why.
    s->reply.noReplyText(std::string());
    serve("");
    s->reply.send(GameRequest("ml", "abo"));
    eng::TestHost::advanceFrames(6);
    EXPECT_FALSE(s->busy);
    EXPECT_FALSE(s->reply.isResolverScheduled());
    EXPECT_TRUE(s->messages.empty());
}

// Both screens poll the one m_socketFlag. The flag goes up for the reply of the asking screen, and
// the waiting screen sees it on its own tick while it has no lines. It must neither lower the flag
// nor take it for a missing reply: it stays scheduled and silent, and the asking screen handles
// the line and lowers the flag.
TEST_F(ReplyHandlerTest, SharedFlagRaisedForAnotherScreenIsLeftToIt) {
    TestScreen* waiting = addScreen();
    waiting->reply.sent();  // its request never went out: it polls on, holding nothing
    TestScreen* asking = addScreen();
    serve("[{\"c\":\"abo\",\"p\":{\"x\":\"6\"}}]\r\n");
    asking->reply.send(GameRequest("ml", "abo"));
    eng::TestHost::advanceFrames(6);
    EXPECT_EQ(asking->handled, std::vector<std::string>{"abo x=6 n=-"});
    EXPECT_TRUE(waiting->handled.empty());
    EXPECT_TRUE(waiting->reply.isResolverScheduled());
    EXPECT_TRUE(waiting->messages.empty());
    EXPECT_FALSE(m_socketFlag);
}

TEST_F(ReplyHandlerTest, OwnFlagFormAppendsAndUsesItsOwnFlagAndInterval) {
    TestScreen* s = addScreen(ReplyHandler::Form::OwnFlag);
    // The handler is given the address of this bool and raises and lowers it in place of
    // m_socketFlag, so it has to stay alive for as long as the exchanges below.
    bool myFlag = false;
    s->reply.useFlag(&myFlag).interval(0.2f);
    EXPECT_EQ(s->reply.resolverKey(), "setResolve");
    serve("[{\"c\":\"abo\",\"p\":{\"x\":\"7\"}}]\r\n");
    s->reply.send(GameRequest("ml", "abo"));
    serve("[{\"c\":\"ggn\",\"p\":[]}]\r\n");
    s->reply.send(GameRequest("ml", "ggn"));
    // Both replies are in by now. They raised the private flag and left the shared one alone, so
    // screens polling m_socketFlag do not notice this exchange.
    EXPECT_TRUE(myFlag);
    EXPECT_FALSE(m_socketFlag);
    // The second reply was added to the first, not put in its place. Both lines are later handled
    // on one tick, in the order they came.
    EXPECT_EQ(s->reply.storedLineCount(), 2u);
    EXPECT_TRUE(eng::Scheduler::shared().isScheduled("setResolve", s));
    // The interval is now 0.2 s, which is twelve frames. Eleven make about 0.183 s, so the
    // handlers must still be waiting.
    eng::TestHost::advanceFrames(11);
    EXPECT_TRUE(s->handled.empty());
    eng::TestHost::advanceFrames(1);  // 0.2 s
    EXPECT_EQ(s->handled, (std::vector<std::string>{"abo x=7 n=-", "ggn 0"}));
    EXPECT_FALSE(myFlag);
    EXPECT_FALSE(s->reply.isResolverScheduled());
    EXPECT_FALSE(s->busy);
}

// No frame is advanced in this test: the handler and the notice have run by the time send returns.
// For the same reason the busy indicator is not started and no resolver is scheduled.
TEST_F(ReplyHandlerTest, ImmediateFormHandlesInsideTheCallback) {
    TestScreen* s = addScreen(ReplyHandler::Form::Immediate);
    serve("[{\"c\":\"abo\",\"p\":{\"x\":\"8\"}}]\r\n{\"c\":\"restart\"}\r\n");
    s->reply.send(GameRequest("ml", "abo"));
    EXPECT_EQ(s->handled, std::vector<std::string>{"abo x=8 n=-"});
    EXPECT_EQ(s->messages, std::vector<std::string>{kNoticeRestartText});
    EXPECT_EQ(s->busyStarts, 0);
    EXPECT_FALSE(s->reply.isResolverScheduled());
    EXPECT_FALSE(m_socketFlag);
}

TEST_F(ReplyHandlerTest, AHandlerMayStopTheRestOfItsLine) {
    TestScreen* s = addScreen();
    // The two registrations differ in what they match: expect takes the plain command, while
    // onFailure takes the full failure name "stopf" and hands over the number from "m". Both
    // handlers call stopLine from inside, where it applies to the line being handled.
    s->reply.expect("stop", [s](eng::Ref*, eng::Dictionary*) {
                 s->handled.push_back("stop");
                 s->reply.stopLine();
             })
        .onFailure("stopf", [s](int m, eng::Dictionary*) {
            s->handled.push_back("stopf " + std::to_string(m));
            s->reply.stopLine();
        });
    // Not inside a handler: nothing is stopped by it.
    s->reply.stopLine();
    struct Case {
        const char* name;
        std::string reply;
        std::vector<std::string> handled;
        std::vector<std::string> messages;
    } cases[] = {
        {"later elements of the line skipped, failures too; the next line handled",
         "[{\"c\":\"abo\",\"p\":{\"x\":\"1\"}},{\"c\":\"stop\"},{\"c\":\"abo\",\"p\":{\"x\":\"2\"}},"
         "{\"c\":\"abof\",\"p\":{\"m\":\"1\"}}]\r\n[{\"c\":\"abo\",\"p\":{\"x\":\"3\"}}]\r\n",
         {"abo x=1 n=-", "stop", "abo x=3 n=-"}, {}},
        {"a stop at the end of a line; a notice line and the line after it go on",
         "[{\"c\":\"stop\"}]\r\n{\"c\":\"perr\"}\r\n[{\"c\":\"abo\",\"p\":{\"x\":\"4\"}},{\"c\":\"stop\"}]\r\n",
         {"stop", "abo x=4 n=-", "stop"}, {kNoticeBusyText}},
        {"a failure handler stops it the same way",
         "[{\"c\":\"stopf\",\"p\":{\"m\":\"2\"}},{\"c\":\"abo\",\"p\":{\"x\":\"5\"}}]\r\n[{\"c\":\"abo\",\"p\":{\"x\":\"6\"}}]\r\n",
         {"stopf 2", "abo x=6 n=-"}, {}},
    };
    // One screen runs through all the rows, so a stop that outlived its line would show. The
    // second row ends on a stop and the third begins with a new reply, whose first element must
    // still be handled.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s->handled.clear();
        s->messages.clear();
        serve(c.reply);
        s->reply.send(GameRequest("ml", "abo"));
        // For the first row the tick gives "abo x=1", then "stop", and skips "abo x=2" and the
        // failure "abof", so no message appears. The next line starts afresh with "abo x=3".
        eng::TestHost::advanceFrames(6);
        EXPECT_EQ(s->handled, c.handled);
        EXPECT_EQ(s->messages, c.messages);
    }
}

TEST_F(ReplyHandlerTest, AStopInsideANestedReplyLeavesTheOuterLineGoing) {
    // Immediate form: a handler that sends has the next reply handled inside itself.
    TestScreen* s = addScreen(ReplyHandler::Form::Immediate);
    // The answer depends on the request: "inner" gets the short line, any other command the long
    // one. Both lines hold a stop with an element after it, so each level has something to skip.
    m_server.setScript([](const std::string& line, int) {
        if (line.find("\"c\":\"inner\"") != std::string::npos)
            return Reply{"[{\"c\":\"stop\"},{\"c\":\"abo\",\"p\":{\"x\":\"in\"}}]\r\n"};
        return Reply{"[{\"c\":\"deeper\"},{\"c\":\"abo\",\"p\":{\"x\":\"out\"}},{\"c\":\"stop\"},{\"c\":\"abo\",\"p\":{\"x\":\"no\"}}]\r\n"};
    });
    // The handler sends while its own line is half done. In this form the inner reply is handled
    // completely before send returns, so the handler is entered again from within itself.
    s->reply.expect("deeper", [s](eng::Ref*, eng::Dictionary*) {
                 s->handled.push_back("deeper");
                 s->reply.send(GameRequest("ml", "inner"));
             })
        .expect("stop", [s](eng::Ref*, eng::Dictionary*) {
            s->handled.push_back("stop");
            s->reply.stopLine();
        });
    s->reply.send(GameRequest("ml", "outer"));
    // The inner stop skips "in" and ends with the inner line. The outer line goes on to "out",
    // reaches its own stop and skips "no". Were the stop one flag shared by both levels, "abo
    // x=out" would be missing here.
    EXPECT_EQ(s->handled, (std::vector<std::string>{"deeper", "stop", "abo x=out n=-", "stop"}));
}

TEST_F(ReplyHandlerTest, HandlerMaySendTheNextRequest) {
    TestScreen* s = TestScreen::make();
    m_scene->addChild(s);
    // Answers by command, since the second request goes out from inside a handler, where the test
    // has no chance to change the script.
    m_server.setScript([](const std::string& line, int) {
        if (line.find("\"c\":\"first\"") != std::string::npos) return Reply{"[{\"c\":\"first\",\"p\":{}}]\r\n"};
        return Reply{"[{\"c\":\"second\",\"p\":{}}]\r\n"};
    });
    s->reply
        .expectDictionary("first",
                          [s](eng::Dictionary*, eng::Dictionary*) {
                              s->handled.push_back("first");
                              s->reply.send(GameRequest("ml", "second"));
                          })
        .expectDictionary("second", [s](eng::Dictionary*, eng::Dictionary*) { s->handled.push_back("second"); });
    // The first tick handles "first", and its handler sends again. The resolver must not lower the
    // flag, stop the indicator or unschedule itself after that, or the wait just begun would be
    // lost. "second" is then handled one interval later, at twelve frames.
    s->reply.send(GameRequest("ml", "first"));
    eng::TestHost::advanceFrames(6);
    EXPECT_EQ(s->handled, std::vector<std::string>{"first"});
    // The second request is out and waited for.
    EXPECT_TRUE(m_socketFlag);
    EXPECT_TRUE(s->busy);
    EXPECT_TRUE(s->reply.isResolverScheduled());
    eng::TestHost::advanceFrames(6);
    EXPECT_EQ(s->handled, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(s->busy);
    EXPECT_FALSE(s->reply.isResolverScheduled());
}

TEST_F(ReplyHandlerTest, ScreenMayCloseItselfWhileItsReplyIsHandled) {
    TestScreen* s = TestScreen::make();
    m_scene->addChild(s);
    // The handler removes its own screen from the scene while the resolver is still going through
    // the lines. The element and the line that follow "bye" give the resolver more to do after
    // that removal.
    s->reply.expect("bye", [s](eng::Ref*, eng::Dictionary*) {
        s->handled.push_back("bye");
        s->removeFromParentAndCleanup(true);
    });
    s->reply.expect("after", [s](eng::Ref*, eng::Dictionary*) { s->handled.push_back("after"); });
    eng::TestHost::advanceFrames(1);  // only the scene holds the screen now
    serve("[{\"c\":\"bye\"},{\"c\":\"after\"}]\r\n[{\"c\":\"after\"}]\r\n");
    s->reply.send(GameRequest("ml", "bye"));
    eng::TestHost::advanceFrames(6);
    // Read through the static, because s points to a deleted object by now.
    EXPECT_EQ(TestScreen::destroyed, 1);
    EXPECT_FALSE(m_socketFlag);
    // Six more frames are one more interval. A resolver left scheduled would run on the deleted
    // screen here.
    eng::TestHost::advanceFrames(6);
}

TEST_F(ReplyHandlerTest, ScreensChooseTheirNoticeWordingAndFailureHandling) {
    TestScreen* s = addScreen();
    ReplyNotices own = noticesWith("网络繁忙,请重试", "服务器重启", "别处登陆");
    own.back() = {"gbbif", "网络繁忙,请重试"};  // a screen that tests "gbbif" in place of "tonly"
    int roster = 0;
    // "pdwf" has a handler of its own, which takes the number and shows nothing. "lisf" has a text
    // for 3 but no other text, so number 5 falls back to the default failure text.
    s->reply.notices(own)
        .onFailure("pdwf", [&](int m, eng::Dictionary*) { roster = m; })
        .expect("pdw", [](eng::Ref*, eng::Dictionary*) {})
        .failureTexts("lisf", {{3, "密码错误"}})
        .defaultFailureText("请求失败");
    struct Case {
        std::string reply;
        std::vector<std::string> messages;
    } cases[] = {
        {"{\"c\":\"perr\"}", {"网络繁忙,请重试"}},
        {"{\"c\":\"restart\"}", {"服务器重启"}},
        {"{\"c\":\"gbbif\"}", {"网络繁忙,请重试"}},
        {"{\"c\":\"tonly\"}", {}},
        {"[{\"c\":\"pdwf\",\"p\":{\"m\":\"4\"}}]", {}},
        {"[{\"c\":\"lisf\",\"p\":{\"m\":\"3\"}}]", {"密码错误"}},
        {"[{\"c\":\"lisf\",\"p\":{\"m\":\"5\"}}]", {"请求失败"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        s->messages.clear();
        serve(c.reply + "\r\n");
        // The request stays "abo" whatever the row serves: a reply is matched by the command it
        // carries, not by the one that was asked.
        s->reply.send(GameRequest("ml", "abo"));
        eng::TestHost::advanceFrames(6);
        EXPECT_EQ(s->messages, c.messages);
        EXPECT_FALSE(s->busy);
    }
    EXPECT_EQ(roster, 4);
}

TEST_F(ReplyHandlerTest, AccountScreensTakeObjectLines) {
    TestScreen* s = TestScreen::make(ReplyHandler::Form::SharedFlag);
    m_scene->addChild(s);
    // Account requests read their own pair of settings, apart from the game server's, so these
    // must point to the test server as well.
    eng::UserDefault::shared().setStringForKey(kAccountServerHostSetting, "127.0.0.1");
    eng::UserDefault::shared().setStringForKey(kAccountServerPortSetting, m_server.portText());
    // Lets a bare object line count as an answer, with the object itself as the element. "usid"
    // has no "p", so its handler gets null there and reads "sin" from the element.
    s->reply.objectLinesAnswer(true)
        .expect("usid", [s](eng::Ref* p, eng::Dictionary* e) { s->handled.push_back("usid " + text(e, "sin") + (p ? " p" : "")); })
        .expect("serv", [s](eng::Ref*, eng::Dictionary* e) {
            auto* n = dynamic_cast<eng::Array*>(e->objectForKey("n"));
            s->handled.push_back("serv " + std::to_string(n ? n->count() : 0));
        })
        .failureTexts("lisf", {{1, "账号不存在"}}, "登陆失败");
    // The failure number is found in both shapes: "m" in the bare object gives 1 and its text,
    // while "m" inside "p" of a list line gives 9 and the other text. The bare "perr" still counts
    // as a notice.
    serve("{\"c\":\"usid\",\"ln\":\"a\",\"sin\":\"b\"}\r\n{\"c\":\"serv\",\"n\":[{\"n\":\"s1\"}]}\r\n{\"c\":\"lisf\",\"m\":\"1\"}\r\n"
          "[{\"c\":\"lisf\",\"p\":{\"m\":\"9\"}}]\r\n{\"c\":\"perr\"}\r\n");
    s->reply.send(AccountRequest("l").add("u", "me"));
    eng::TestHost::advanceFrames(6);
    EXPECT_EQ(s->handled, (std::vector<std::string>{"usid b", "serv 1"}));
    EXPECT_EQ(s->messages, (std::vector<std::string>{"账号不存在", "登陆失败", kNoticeBusyText}));
}

TEST_F(ReplyHandlerTest, ScreenThatIsTheDelegateForwardsToItsHandler) {
    // Here the socket calls an object of the screen first, and that object passes the lines on.
    // Its "callback" entry shows that the forwarding took place before any handler ran.
    struct ForwardingScreen : TestScreen {
        struct Delegate : MySocketDelegate {
            ForwardingScreen* owner = nullptr;
            void callSocketFinished(eng::Array* lines) override {
                owner->handled.push_back("callback");
                owner->reply.callSocketFinished(lines);
            }
        } delegate;
    };
    auto* s = eng::createNode<ForwardingScreen>();
    s->delegate.owner = s;
    m_scene->addChild(s);
    s->reply.expect("abo", [s](eng::Ref*, eng::Dictionary*) { s->handled.push_back("abo"); });
    serve("[{\"c\":\"abo\"}]\r\n");
    // The request bypasses reply.send, so the handler does not know that one is out. The call to
    // sent() starts the wait and the resolver. It comes after the lines were delivered, and they
    // must still be handled on the next tick.
    GameRequest("ml", "abo").send(&s->delegate);
    s->reply.sent();
    eng::TestHost::advanceFrames(6);
    EXPECT_EQ(s->handled, (std::vector<std::string>{"callback", "abo"}));
    EXPECT_FALSE(s->busy);
}
