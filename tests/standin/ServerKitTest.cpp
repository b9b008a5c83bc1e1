// The loopback kit, driven over real sockets by a raw client: what it records, what each script
// option puts on the wire, routing order, concurrency and a clean life cycle.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "ServerKit.h"
#include "StandinTestUtil.h"

namespace {

using namespace standin;
using namespace standin_test;

// Runs a ServerKit inside the test process, talks to it over TCP and compares the bytes that come
// back, then the requests and log lines it kept. A test registers handlers, scripts or a guard,
// sends through roundTrip or a RawClient, and looks at the records last. The kit takes its options
// at construction, so each derived fixture passes its own set down to the base constructor, and
// SetUp starts the server. The record and life cycle tests build their own kit, because they route
// requests without a socket or decide themselves when it starts and stops.
ServerKit::Options quietOptions() {
    ServerKit::Options o;
    o.name = "kit-test";
    o.echoLog = false;
    return o;
}

class ServerKitTest : public ::testing::Test {
protected:
    // Derived fixtures pass changed options here, since the kit is already built by the time SetUp
    // runs.
    explicit ServerKitTest(ServerKit::Options options = quietOptions()) : kit(options) {}
    // A failed assertion here keeps the test body from running against a kit that has no port.
    void SetUp() override { ASSERT_TRUE(kit.start()) << kit.error(); }

    // One request on a connection of its own. The result tells an orderly close, a reset and the
    // client's own time-out apart, which the tests below rely on.
    Seen send(const std::string& bytes, Millis timeout = Millis{5000}) {
        return roundTrip(kit.port(), bytes, timeout);
    }
    Seen sendCommand(const std::string& command) { return send(wire(object({{"c", command}}))); }

    ServerKit kit;
};

// ---------------------------------------------------------------------------------------------
// Requests

TEST_F(ServerKitTest, RecordsTheExactBytesAndTheClientsKeyOrder) {
    kit.handle("ping", [](const Request&) { return Reply::element("ping", Json::object()); });
    const std::string line =
        wire(object({{"k", "ml"}, {"c", "ping"}, {"n", "球队"}, {"ty", 1}, {"uk", "U"}, {"sin", "S"}, {"ln", "L"}}));
    // Pins the helper's own output first, so that the comparison with the recorded bytes below is
    // against a known line.
    ASSERT_EQ(line, "[{\"k\":\"ml\",\"c\":\"ping\",\"n\":\"球队\",\"ty\":1,\"uk\":\"U\",\"sin\":\"S\",\"ln\":\"L\"}]\n");

    Seen seen = send(line);
    EXPECT_EQ(seen.data, "[{\"c\":\"ping\",\"p\":{}}]\r\n");
    EXPECT_TRUE(seen.closed);

    // No wait is needed after an answered request: the test relies on the record being there once
    // the reply has been read. Tests without a reply call waitForRequests instead.
    auto records = kit.requests();
    ASSERT_EQ(records.size(), 1u);
    const Request& r = records[0];
    EXPECT_EQ(r.raw, line);
    // The line is the raw text without its line feed.
    EXPECT_EQ(r.line, line.substr(0, line.size() - 1));
    EXPECT_EQ(r.command, "ping");
    EXPECT_EQ(r.status, RequestStatus::Ok);
    EXPECT_EQ(r.route, Route::Handler);
    // Walks the parsed body in its own order, so this fails if the JSON type sorts its keys.
    std::vector<std::string> keys;
    for (auto it = r.body.begin(); it != r.body.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"k", "c", "n", "ty", "uk", "sin", "ln"}));
    EXPECT_EQ(r.text("n"), "球队");
    EXPECT_EQ(r.text("ty"), "1");  // a number reads as its decimal text
    EXPECT_EQ(r.text("absent"), "");
}

TEST_F(ServerKitTest, RecordsTrailingBytesSentWithTheLine) {
    // A client that writes two line ends in one go must be visible in the record.
    send("[{\"c\":\"x\"}]\n\n");
    auto records = kit.requests();
    // The second line feed stays with the first request and does not start another one.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].raw, "[{\"c\":\"x\"}]\n\n");
    EXPECT_EQ(records[0].command, "x");
}

TEST_F(ServerKitTest, RequestLineForms) {
    kit.handle("x", [](const Request&) { return Reply::text("ok"); });
    struct Case {
        const char* name;
        std::string bytes;
        RequestStatus status;
        std::string command;
        std::string reply;
    };
    // The object may come with or without the array around it, but an array of two is BadJson, not
    // two commands. NoCommand and BadJson both answer perr, so only the recorded status tells them
    // apart. The byte 0xff never occurs in valid UTF-8.
    const Case cases[] = {
        {"wrapped", "[{\"c\":\"x\"}]\n", RequestStatus::Ok, "x", "ok\r\n"},
        {"bare object", "{\"c\":\"x\"}\n", RequestStatus::Ok, "x", "ok\r\n"},
        {"CR before LF", "[{\"c\":\"x\"}]\r\n", RequestStatus::Ok, "x", "ok\r\n"},
        {"no c", "[{\"k\":\"ml\"}]\n", RequestStatus::NoCommand, "", "{\"c\":\"perr\"}\r\n"},
        {"c not text", "[{\"c\":5}]\n", RequestStatus::NoCommand, "", "{\"c\":\"perr\"}\r\n"},
        {"two objects", "[{\"c\":\"x\"},{\"c\":\"x\"}]\n", RequestStatus::BadJson, "", "{\"c\":\"perr\"}\r\n"},
        {"not JSON", "hello\n", RequestStatus::BadJson, "", "{\"c\":\"perr\"}\r\n"},
        {"bad UTF-8", "[{\"c\":\"x\",\"n\":\"\xff\"}]\n", RequestStatus::BadJson, "", "{\"c\":\"perr\"}\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the records of earlier cases would pile up and records[0] would not be this
        // case's request.
        kit.clearRecords();
        Seen seen = send(c.bytes);
        EXPECT_EQ(seen.data, c.reply);
        auto records = kit.requests();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].raw, c.bytes);
        EXPECT_EQ(records[0].status, c.status);
        EXPECT_EQ(records[0].command, c.command);
    }
}

class ServerKitLimitsTest : public ServerKitTest {
protected:
    // Static, because it is called for the base constructor's argument, before this fixture's
    // members exist. The short read time-out keeps the silent-client case quick.
    static ServerKit::Options limits() {
        ServerKit::Options o = quietOptions();
        o.maxRequestBytes = 1000;
        o.readTimeout = Millis{100};
        return o;
    }
    ServerKitLimitsTest() : ServerKitTest(limits()) {}
};

// The three cases must run in this order, one after another: the checks at the end find each
// record by its position.
TEST_F(ServerKitLimitsTest, RequestsThatNeverEndAreClosedUnanswered) {
    kit.handle("x", [](const Request&) { return Reply::text("answered"); });
    {
        SCOPED_TRACE("silent client: the read time-out closes it");
        RawClient client;
        ASSERT_TRUE(client.connect(kit.port()));
        client.send("[{\"c\":\"x\"}]");  // no line end
        Seen seen = client.readAll();
        EXPECT_TRUE(seen.closed);
        EXPECT_EQ(seen.data, "");
    }
    {
        SCOPED_TRACE("over the size cap");
        Seen seen = send(std::string(5000, ' '));
        // Closing a socket that still holds unread bytes can reach the peer as a reset, so either
        // ending is accepted here.
        EXPECT_TRUE(seen.closed || seen.reset);
        EXPECT_EQ(seen.data, "");
    }
    {
        SCOPED_TRACE("client half-closes before a line end");
        RawClient client;
        ASSERT_TRUE(client.connect(kit.port()));
        client.send("[{\"c\":\"x\"}]");
        // Ends only the sending side. The kit sees the end of the input, while the client can
        // still read whatever would come back.
        client.shutdownWrite();
        Seen seen = client.readAll();
        EXPECT_TRUE(seen.closed);
        EXPECT_EQ(seen.data, "");
    }
    // The client may see the close before the request is recorded, and there is no reply to wait
    // for, so the records are awaited.
    ASSERT_TRUE(kit.waitForRequests(3, Millis{5000}));
    auto records = kit.requests();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].status, RequestStatus::TimedOut);
    EXPECT_EQ(records[0].raw, "[{\"c\":\"x\"}]");
    EXPECT_EQ(records[1].status, RequestStatus::TooLong);
    // The bytes read before the cap was noticed are kept, so the record is longer than the cap of
    // 1000.
    EXPECT_GT(records[1].raw.size(), 1000u);
    EXPECT_EQ(records[2].status, RequestStatus::ClosedEarly);
    // These requests never got as far as routing, which is why the handler for x was not asked.
    for (const Request& r : records) EXPECT_EQ(r.route, Route::None);
}

TEST_F(ServerKitLimitsTest, TheCapHoldsForAWholeLineThatArrivesAtOnce) {
    kit.handle("x", [](const Request&) { return Reply::text("answered"); });
    // One write, line end included: the line is over the cap all the same.
    const std::string longLine = "[{\"c\":\"x\",\"n\":\"" + std::string(1200, 'a') + "\"}]\n";
    // 15 bytes before the padding and 4 after it make 1219 in all, over the cap of 1000. The
    // request below has 900 of padding, 919 in all, and fits.
    Seen seen = send(longLine);
    EXPECT_EQ(seen.data, "");
    // Just under the cap is answered.
    Seen fits = send("[{\"c\":\"x\",\"n\":\"" + std::string(900, 'a') + "\"}]\n");
    EXPECT_EQ(fits.data, "answered\r\n");
    ASSERT_TRUE(kit.waitForRequests(2, Millis{5000}));
    auto records = kit.requests();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].status, RequestStatus::TooLong);
    EXPECT_EQ(records[0].route, Route::None);
    EXPECT_EQ(records[1].status, RequestStatus::Ok);
}

TEST_F(ServerKitTest, DeepNestingIsRefusedUnparsed) {
    kit.handle("x", [](const Request&) { return Reply::text("answered"); });
    const std::string deep = "[{\"c\":\"x\",\"n\":" + std::string(5000, '[') + std::string(5000, ']') + "}]\n";
    // Unlike a request that is too long, one that is too deep is a complete line and gets the perr
    // answer.
    Seen seen = send(deep);
    EXPECT_EQ(seen.data, "{\"c\":\"perr\"}\r\n");
    // At the limit (the request's own two levels included) it is still read.
    const std::string atLimit = "[{\"c\":\"x\",\"n\":" + std::string(510, '[') + std::string(510, ']') + "}]\n";
    // 510 brackets plus the array and object of the request make 512 levels.
    EXPECT_EQ(send(atLimit).data, "answered\r\n");
    auto records = kit.requests();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].status, RequestStatus::TooDeep);
    EXPECT_EQ(records[0].route, Route::Unknown);
    // The depth is checked on the text before parsing, so there is no body, and no command to find
    // a handler by.
    EXPECT_TRUE(records[0].body.is_null());
    EXPECT_EQ(records[1].status, RequestStatus::Ok);

    struct Case {
        const char* text;
        std::size_t limit;
        bool deeper;
    };
    // Braces and brackets count alike: {"a":{"b":[]}} reaches 3, over the limit of 2. In the last
    // case the count is held at 0 through the four closers and then climbs to 3; had it sunk to
    // -4, the three openers would end at -1 and pass unnoticed.
    const Case cases[] = {
        {"[[]]", 2, false},
        {"[[[]]]", 2, true},
        {"{\"a\":{\"b\":[]}}", 2, true},
        {"[\"[[[[\"]", 1, false},         // brackets in a string
        {"[\"\\\"[[[[\"]", 1, false},     // after an escaped quote, still in the string
        {"]]]][[", 2, false},             // stray closers do not lower the count below zero
        {"]]]][[[", 2, true},
    };
    for (const Case& c : cases) EXPECT_EQ(nestsDeeperThan(c.text, c.limit), c.deeper) << c.text;
}

// 600 requests of 60 KiB once took over 100 MiB that was never given back.
TEST(ServerKitRecordTest, KeepsTheNewestRequestsEachCut) {
    // Never started: the requests are handed straight to route(), so no socket or parser is
    // involved and the test must fill in every field itself.
    ServerKit kit(quietOptions());
    // quietOptions changes only the name and the echo, so the default limits are also the ones
    // this kit uses.
    const ServerKit::Options defaults;
    kit.handle("x", [](const Request&) { return Reply::text("ok"); });
    const std::string padding(60 * 1024, 'a');
    for (int i = 0; i < 1100; ++i) {
        Request r;
        r.line = "[{\"c\":\"x\",\"i\":" + std::to_string(i) + ",\"n\":\"" + padding + "\"}]";
        r.raw = r.line + "\n";
        r.body = object({{"c", "x"}, {"i", i}, {"n", padding}});
        r.command = "x";
        kit.route(r);
    }
    auto records = kit.requests();
    // Counts the requests that have been dropped from the records as well.
    EXPECT_EQ(kit.requestsSeen(), 1100u);
    ASSERT_EQ(records.size(), defaults.maxRecords);
    std::size_t kept = 0;
    for (const Request& r : records) {
        kept += r.raw.size() + r.line.size();
        // A cut record loses its parsed body and part of its text, but keeps its command and, in
        // rawSize, its full length.
        EXPECT_TRUE(r.cut);
        EXPECT_TRUE(r.body.is_null());
        EXPECT_EQ(r.command, "x");
        EXPECT_GT(r.rawSize, padding.size());
    }
    // The factor 2 is there because raw and line are each cut to maxRecordedBytes.
    EXPECT_LE(kept, 2 * defaults.maxRecords * defaults.maxRecordedBytes);
    // The oldest went first.
    EXPECT_EQ(records.front().line.substr(0, 16), "[{\"c\":\"x\",\"i\":10");
    // With no time to wait this holds only if the count is of requests seen, since fewer than 1100
    // are still kept.
    EXPECT_TRUE(kit.waitForRequests(1100, Millis{0}));

    // A request the game would send is kept whole.
    Request small;
    small.line = "[{\"c\":\"x\",\"n\":\"b\"}]";
    small.raw = small.line + "\n";
    small.body = object({{"c", "x"}, {"n", "b"}});
    small.command = "x";
    kit.route(small);
    const Request last = kit.requests().back();
    EXPECT_FALSE(last.cut);
    EXPECT_EQ(last.raw, small.raw);
    EXPECT_EQ(last.text("n"), "b");
    kit.clearRecords();
    // Clearing resets the running count too, not just the list.
    EXPECT_EQ(kit.requestsSeen(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Replies: every script option, byte for byte

TEST_F(ServerKitTest, ScriptOptionsOnTheWire) {
    const Json profile = object({{"un", "经理42"}, {"ul", "3"}});
    struct Case {
        const char* name;
        Reply reply;
        std::string bytes;
    };
    // Blank lines go between lines and not after the last, and they use the line end chosen for
    // the reply. exact() adds no line end at all. In the chosen offsets, 经 takes bytes 0 to 2, CR
    // is byte 3 and LF byte 4, so the cut at 1 falls inside the character and the cut at 4 between
    // CR and LF.
    const Case cases[] = {
        {"one line, CR LF by default", Reply::text("A"), "A\r\n"},
        {"LF", Reply::text("A").addText("B").endingLinesWith(LineEnd::Lf), "A\nB\n"},
        {"CR", Reply::text("A").addText("B").endingLinesWith(LineEnd::Cr), "A\rB\r"},
        {"blank lines between", Reply::text("A").addText("B").addText("C").withBlankLines(2),
         "A\r\n\r\n\r\nB\r\n\r\n\r\nC\r\n"},
        {"blank lines with LF", Reply::text("A").addText("B").withBlankLines(1).endingLinesWith(LineEnd::Lf),
         "A\n\nB\n"},
        {"element", Reply::element("zh", profile), "[{\"c\":\"zh\",\"p\":{\"un\":\"经理42\",\"ul\":\"3\"}}]\r\n"},
        {"several elements in one line",
         Reply::elements({element("rc", object({{"cv", "1"}})), element("abo", Json::object())}),
         "[{\"c\":\"rc\",\"p\":{\"cv\":\"1\"}},{\"c\":\"abo\",\"p\":{}}]\r\n"},
        {"two lines", Reply::element("a", Json::object()).addLine(object({{"c", "b"}})),
         "[{\"c\":\"a\",\"p\":{}}]\r\n{\"c\":\"b\"}\r\n"},
        {"notice perr", Reply::notice("perr"), "{\"c\":\"perr\"}\r\n"},
        {"notice restart", Reply::notice("restart"), "{\"c\":\"restart\"}\r\n"},
        {"notice tonly", Reply::notice("tonly"), "{\"c\":\"tonly\"}\r\n"},
        {"error number", Reply::failure("zh", 2), "[{\"c\":\"zhf\",\"p\":{\"m\":\"2\"}}]\r\n"},
        {"exact bytes", Reply::exact("\r\n\n[x]"), "\r\n\n[x]"},
        {"empty reply", Reply::none(), ""},
        {"split every 3 bytes", Reply::element("zh", profile).splitEvery(3),
         "[{\"c\":\"zh\",\"p\":{\"un\":\"经理42\",\"ul\":\"3\"}}]\r\n"},
        // Cuts inside a CR LF pair and inside a multi-byte character.
        {"split at chosen offsets", Reply::text("经").addText("B").splitInto({1, 4, 5}, Millis{5}),
         "经\r\nB\r\n"},
        {"after a delay", Reply::text("late").after(Millis{20}), "late\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Checking the built bytes before the sent ones shows whether a failure lies in building
        // the reply or in sending it.
        EXPECT_EQ(c.reply.bytes(), c.bytes);
        // Each case uses up its script, so the next case can reuse the same command.
        kit.scriptOnce("s", c.reply);
        Seen seen = sendCommand("s");
        EXPECT_EQ(seen.data, c.bytes);
        EXPECT_TRUE(seen.closed);
    }
}

TEST_F(ServerKitTest, ANeverClosingReplyHoldsUntilStop) {
    kit.scriptAlways("hold", Reply::text("partial").holdOpen());
    RawClient client;
    ASSERT_TRUE(client.connect(kit.port()));
    client.send(wire(object({{"c", "hold"}})));
    Seen early = client.readAll(Millis{300});  // our own time-out
    // Here the time-out is the wanted result: the line has come, but the connection stays open.
    EXPECT_TRUE(early.timedOut);
    EXPECT_EQ(early.data, "partial\r\n");

    kit.stop();
    Seen late = client.readAll();
    EXPECT_TRUE(late.closed);
    // readAll returns only what is new, so the line read earlier does not show up again.
    EXPECT_EQ(late.data, "");
}

TEST_F(ServerKitTest, AHoldWithATimeEndsWithAClose) {
    // The time given bounds the hold; after 30 ms the kit closes by itself, with no stop needed.
    kit.scriptOnce("hold", Reply::text("A").holdOpen(Millis{30}));
    Seen seen = sendCommand("hold");
    EXPECT_TRUE(seen.closed);
    EXPECT_EQ(seen.data, "A\r\n");
}

TEST_F(ServerKitTest, AResetConnectionIsSeenAsAReset) {
    kit.scriptOnce("r", Reply::reset());
    Seen seen = sendCommand("r");
    EXPECT_TRUE(seen.reset);
    // A reset and an orderly close are separate outcomes of a read, and this reply must give only
    // the first.
    EXPECT_FALSE(seen.closed);
    EXPECT_EQ(seen.data, "");
}

// ---------------------------------------------------------------------------------------------
// Routing

TEST_F(ServerKitTest, OneShotScriptsThenPersistentThenTheHandler) {
    // Registered in the reverse of the order in which they answer, so the result can't come from
    // the order of registration.
    kit.handle("x", [](const Request&) { return Reply::text("handler"); });
    kit.scriptAlways("x", Reply::text("always"));
    kit.scriptOnce("x", Reply::text("once 1"));
    kit.scriptOnce("x", Reply::text("once 2"));
    const char* expected[] = {"once 1\r\n", "once 2\r\n", "always\r\n", "always\r\n"};
    for (const char* e : expected) EXPECT_EQ(sendCommand("x").data, e);
    // Removes the persistent script but leaves the handler, which then gets its turn.
    kit.clearScript("x");
    EXPECT_EQ(sendCommand("x").data, "handler\r\n");

    auto records = kit.requests();
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].route, Route::Script);
    EXPECT_EQ(records[4].route, Route::Handler);
}

TEST_F(ServerKitTest, TheAnyCommandScriptComesAfterTheCommandsOwn) {
    kit.scriptAlways("x", Reply::text("x's own"));
    // A one-shot for any command still ranks below the persistent script of x, so the request for
    // x must leave it unused for y.
    kit.scriptOnce(ServerKit::kAnyCommand, Reply::reset());
    EXPECT_EQ(sendCommand("x").data, "x's own\r\n");
    EXPECT_TRUE(sendCommand("y").reset);
    EXPECT_EQ(sendCommand("y").data, "{\"c\":\"perr\"}\r\n");  // the one-shot is used up
    kit.clearScripts();
    // x has no handler, so with its script gone it counts as unknown.
    EXPECT_EQ(sendCommand("x").data, "{\"c\":\"perr\"}\r\n");
}

TEST_F(ServerKitTest, UnknownCommandsAnswerPerrAndAreLogged) {
    EXPECT_EQ(sendCommand("nope").data, "{\"c\":\"perr\"}\r\n");
    // The log is kept although quietOptions turns its echo off.
    EXPECT_TRUE(kit.log().contains("unknown command 'nope'"));
    EXPECT_EQ(kit.requests().at(0).route, Route::Unknown);

    // An empty reply still ends with a close, so the client is not left waiting.
    kit.setUnknownReply(Reply::none());
    Seen seen = sendCommand("nope");
    EXPECT_EQ(seen.data, "");
    EXPECT_TRUE(seen.closed);
}

TEST_F(ServerKitTest, TheGuardAnswersBeforeScriptsAndHandlers) {
    kit.handle("x", [](const Request&) { return Reply::text("handler"); });
    kit.scriptOnce("x", Reply::text("script"));
    // Returning nothing lets the request through; a reply ends it there. The first request has no
    // "let", which reads as "" and is refused.
    kit.setGuard([](const Request& r) -> std::optional<Reply> {
        if (r.text("let") == "in") return std::nullopt;
        return Reply::notice("restart");
    });
    EXPECT_EQ(send(wire(object({{"c", "x"}}))).data, "{\"c\":\"restart\"}\r\n");
    // The refused request did not use up the one-shot script.
    EXPECT_EQ(send(wire(object({{"c", "x"}, {"let", "in"}}))).data, "script\r\n");
    EXPECT_EQ(send(wire(object({{"c", "x"}, {"let", "in"}}))).data, "handler\r\n");
    // A refused request is recorded all the same, with the guard as its route.
    EXPECT_EQ(kit.requests().at(0).route, Route::Guard);
}

TEST_F(ServerKitTest, AThrowingHandlerAnswersPerr) {
    // at() throws for a key that is not there, so the exception leaves the handler. The kit has to
    // catch it, answer perr and stay able to serve the next request.
    kit.handle("x", [](const Request& r) -> Reply {
        (void)r.body.at("missing");
        return Reply::text("unreachable");
    });
    EXPECT_EQ(sendCommand("x").data, "{\"c\":\"perr\"}\r\n");
    EXPECT_TRUE(kit.log().contains("handling 'x' failed"));
    EXPECT_EQ(sendCommand("x").data, "{\"c\":\"perr\"}\r\n");  // still serving
}

// ---------------------------------------------------------------------------------------------
// Concurrency

TEST_F(ServerKitTest, AHeldConnectionDoesNotBlockOthers) {
    kit.scriptAlways("hold", Reply::neverClosing());
    kit.handle("echo", [](const Request& r) { return Reply::text("echo " + r.text("id")); });

    RawClient held;
    ASSERT_TRUE(held.connect(kit.port()));
    held.send(wire(object({{"c", "hold"}})));
    // Makes sure the held request has been taken up before the other clients start; otherwise they
    // might simply be served first.
    ASSERT_TRUE(kit.waitForRequests(1, Millis{5000}));

    constexpr int kClients = 16;
    // Sized before the threads start, so each one writes its own element without a lock and
    // nothing is moved. The answers are read only after the joins.
    std::vector<std::string> answers(kClients);
    std::vector<std::thread> threads;
    for (int i = 0; i < kClients; ++i)
        threads.emplace_back([&, i] {
            answers[i] = roundTrip(kit.port(), wire(object({{"c", "echo"}, {"id", std::to_string(i)}}))).data;
        });
    for (auto& t : threads) t.join();
    for (int i = 0; i < kClients; ++i) EXPECT_EQ(answers[i], "echo " + std::to_string(i) + "\r\n");
    EXPECT_EQ(kit.requestsFor("echo").size(), std::size_t(kClients));

    EXPECT_TRUE(held.readAll(Millis{50}).timedOut);  // still held
    kit.stop();
    EXPECT_TRUE(held.readAll().closed);
}

class ServerKitOneConnectionTest : public ServerKitTest {
protected:
    static ServerKit::Options one() {
        ServerKit::Options o = quietOptions();
        // One place is enough to bring the kit to its limit with a single held client.
        o.maxConnections = 1;
        return o;
    }
    ServerKitOneConnectionTest() : ServerKitTest(one()) {}
};

TEST_F(ServerKitOneConnectionTest, ConnectionsOverTheCapAreClosedAtOnce) {
    kit.scriptAlways("hold", Reply::neverClosing());
    RawClient held;
    ASSERT_TRUE(held.connect(kit.port()));
    held.send(wire(object({{"c", "hold"}})));
    // The only place must be taken by a request that has already arrived. Such a connection no
    // longer waits for its line and is not closed to make room, so the newcomer is the one turned
    // away.
    ASSERT_TRUE(kit.waitForRequests(1, Millis{5000}));

    Seen refused = sendCommand("other");
    // Only a time-out is ruled out, because the refusal may reach the client as a close or as a
    // reset.
    EXPECT_FALSE(refused.timedOut);
    EXPECT_EQ(refused.data, "");
    // The refused client's bytes never become a request, so the held one stays the only record.
    EXPECT_EQ(kit.requests().size(), 1u);
    EXPECT_TRUE(kit.log().contains("too many connections"));
}

// ---------------------------------------------------------------------------------------------
// Load: idle and slow peers on loopback, bounded in count and time

// Peers that connect and send nothing, and peers that send their line a byte at a time.
class Crowd {
public:
    Crowd(std::uint16_t port, int idle, int slow) : idle_(static_cast<std::size_t>(idle)), slow_(static_cast<std::size_t>(slow)) {
        // A successful connect adds 1, so connected() tells how many peers were really set up.
        for (RawClient& c : idle_) connected_ += c.connect(port);
        for (RawClient& c : slow_) connected_ += c.connect(port);
        // Started last, once both vectors are full and all members it uses are ready. From here on
        // only this thread touches the slow peers.
        trickle_ = std::thread([this] {
            const std::string line = wire(object({{"c", "ping"}, {"pad", std::string(300, 'x')}}));
            // One byte of the line every 50 ms on each slow peer, never the line feed, for at most 10 s.
            for (std::size_t at = 0; at + 1 < line.size() && at < 200 && !done_.load(); ++at) {
                for (RawClient& c : slow_) c.send(line.substr(at, 1));
                std::this_thread::sleep_for(Millis{50});
            }
        });
    }
    // The flag must be set before the join, or the join would last until the trickle runs out. The
    // thread looks at it once a round, so it ends soon after its current pause. Joining also keeps
    // the sockets alive while the thread still sends on them.
    ~Crowd() {
        done_.store(true);
        trickle_.join();
    }
    int connected() const { return connected_; }

private:
    std::vector<RawClient> idle_, slow_;
    int connected_ = 0;
    // Atomic, because the destructor writes it while the trickle thread reads it.
    std::atomic<bool> done_{false};
    std::thread trickle_;
};

class ServerKitLoadTest : public ServerKitTest {
protected:
    static ServerKit::Options patient() {
        ServerKit::Options o = quietOptions();
        o.readTimeout = Millis{30000};  // the crowd stays for the whole test
        return o;
    }
    // Takes options so that a further fixture can add a connection cap to the same patient
    // settings.
    explicit ServerKitLoadTest(ServerKit::Options options = patient()) : ServerKitTest(options) {}
    void SetUp() override {
        // This override replaces the base SetUp, so the kit starts only because it is called here.
        ServerKitTest::SetUp();
        kit.handle("ping", [](const Request&) { return Reply::element("ping", Json::object()); });
    }
    // Good clients one after another, each answered in full.
    void expectGoodClientsServed(int count) {
        for (int i = 0; i < count; ++i) {
            Seen seen = roundTrip(kit.port(), wire(object({{"c", "ping"}})), Millis{10000});
            EXPECT_EQ(seen.data, "[{\"c\":\"ping\",\"p\":{}}]\r\n") << "good client " << i;
            EXPECT_TRUE(seen.closed) << "good client " << i;
        }
    }
};

TEST_F(ServerKitLoadTest, GoodClientsAreServedWhileHundredsOfIdleAndSlowPeersHangOn) {
    Crowd crowd(kit.port(), 300, 200);
    // Both ends of these connections live in this process, so the crowd can take about 1000
    // descriptors. A low limit on open files shows up here and not as a puzzling failure later.
    ASSERT_EQ(crowd.connected(), 500);
    expectGoodClientsServed(20);
    // The slow peers send the beginning of the same ping command, so a count above 20 would mean
    // that an unfinished line had been taken as a request.
    EXPECT_EQ(kit.requestsFor("ping").size(), 20u) << "no peer of the crowd has been answered";
}

class ServerKitCrowdedTest : public ServerKitLoadTest {
protected:
    static ServerKit::Options capped() {
        ServerKit::Options o = patient();
        // Built on patient(), so no peer leaves through the read time-out and places come free
        // only by making room.
        o.maxConnections = 40;
        return o;
    }
    ServerKitCrowdedTest() : ServerKitLoadTest(capped()) {}
};

// At the cap a newcomer takes the place of the peer that has waited longest for its line, so
// the connections held, and the bytes buffered for them, stay bounded and good clients still get in.
TEST_F(ServerKitCrowdedTest, AtTheCapTheLongestWaitingPeerMakesRoom) {
    Crowd crowd(kit.port(), 150, 50);
    // 200 peers face 40 places. A connect succeeds before the kit decides whom to keep, so all 200
    // count even though many are closed again.
    ASSERT_EQ(crowd.connected(), 200);
    expectGoodClientsServed(10);
    EXPECT_TRUE(kit.log().contains("closing the one waiting longest"));
}

// ---------------------------------------------------------------------------------------------
// Life cycle

TEST(ServerKitLifeCycle, StartAndStopRepeatedlyLeakNoDescriptors) {
    ServerKit kit(quietOptions());
    kit.scriptAlways("x", Reply::text("ok"));
    // Warm up whatever the first use allocates once (the thread machinery, the resolver).
    ASSERT_TRUE(kit.start());
    // A full exchange, so that the warm-up covers accepting and answering as well as starting.
    roundTrip(kit.port(), wire(object({{"c", "x"}})));
    kit.stop();

    // Taken while the kit is stopped, the same state in which the count is compared after the
    // rounds.
    const std::size_t before = openDescriptors();
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(kit.start()) << kit.error();
        EXPECT_TRUE(kit.isOpen());
        EXPECT_NE(kit.port(), 0);
        // A connection still being read when stop comes. Connected first, it is accepted
        // before the exchange after it.
        RawClient silent;
        ASSERT_TRUE(silent.connect(kit.port()));
        EXPECT_EQ(roundTrip(kit.port(), wire(object({{"c", "x"}}))).data, "ok\r\n");
        kit.stop();
        EXPECT_FALSE(kit.isOpen());
        EXPECT_TRUE(silent.readAll().closed);
    }
    // Each round's client closes its own socket when it goes out of scope, so any surplus comes
    // from the kit.
    EXPECT_EQ(openDescriptors(), before);
    kit.stop();  // stopping a stopped kit is harmless
    // One exchange in the warm-up and one in each of the 20 rounds. Records last through stop and
    // start.
    EXPECT_EQ(kit.requests().size(), 21u);  // the silent ones are not requests
}

TEST(ServerKitLifeCycle, StopDoesNotWaitForTheReadTimeOut) {
    ServerKit::Options o = quietOptions();
    o.readTimeout = Millis{600000};
    ServerKit kit(o);
    ASSERT_TRUE(kit.start());
    RawClient silent;
    ASSERT_TRUE(silent.connect(kit.port()));
    silent.send("[{\"c\":");  // half a request, then nothing
    // Scripts can be added while the server runs, so this needs no restart.
    kit.scriptAlways("x", Reply::text("ok"));
    EXPECT_EQ(roundTrip(kit.port(), wire(object({{"c", "x"}}))).data, "ok\r\n");  // the silent one is accepted
    auto started = std::chrono::steady_clock::now();
    kit.stop();
    // Generous: only a stop that waited for the ten-minute time-out fails this.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    EXPECT_TRUE(silent.readAll().closed);
    EXPECT_EQ(kit.requests().size(), 1u);  // an interrupted read is not a request
}

TEST(ServerKitLifeCycle, ServesInTheForegroundUntilAskedToStop) {
    ServerKit kit(quietOptions());
    kit.scriptAlways("x", Reply::text("fg"));
    ASSERT_TRUE(kit.open());
    // The port is fixed once open() returns, before anything is served. A client that connects
    // before serve() runs waits in the listening queue.
    const std::uint16_t port = kit.port();
    ASSERT_NE(port, 0);
    // Written by the serving thread and read by this one; it starts out false so that a serve()
    // that fails is noticed.
    std::atomic<bool> served{false};
    std::thread foreground([&] { served = kit.serve(); });
    EXPECT_EQ(roundTrip(port, wire(object({{"c", "x"}}))).data, "fg\r\n");
    // The answered exchange above proves that serve() is running, so the refusal can't come from
    // asking too early.
    EXPECT_FALSE(kit.start());  // already serving
    // Only asks serve() to return; the thread has to be joined before its result is read. The
    // stop() further down closes what open() opened.
    kit.requestStop();
    foreground.join();
    EXPECT_TRUE(served);
    kit.stop();
    EXPECT_FALSE(kit.isOpen());
}

TEST(ServerKitLifeCycle, TheDestructorStopsARunningServer) {
    std::uint16_t port;
    // Declared outside the block so that the client outlives the kit and can see what the
    // destructor does to its connection.
    RawClient held;
    {
        ServerKit kit(quietOptions());
        kit.scriptAlways("hold", Reply::neverClosing());
        ASSERT_TRUE(kit.start());
        port = kit.port();
        ASSERT_TRUE(held.connect(port));
        held.send(wire(object({{"c", "hold"}})));
        ASSERT_TRUE(kit.waitForRequests(1, Millis{5000}));
    }
    EXPECT_TRUE(held.readAll().closed);
    RawClient late;
    // The listening socket is gone as well, so a new connection finds nobody at the port.
    EXPECT_FALSE(late.connect(port));
}

TEST(ServerKitLifeCycle, ListensOnLoopbackOnly) {
    // The address must be an IPv4 loopback number: the name localhost and the IPv6 address ::1 are
    // turned down as well, and so is an empty host.
    for (const char* host : {"0.0.0.0", "192.168.1.10", "localhost", "::1", ""}) {
        SCOPED_TRACE(host);
        ServerKit::Options o = quietOptions();
        o.host = host;
        ServerKit kit(o);
        EXPECT_FALSE(kit.start());
        // The text of the error shows that the address was refused by rule and did not just fail
        // to bind, as an address foreign to the machine would.
        EXPECT_NE(kit.error().find("loopback"), std::string::npos);
    }
    ServerKit::Options o = quietOptions();
    o.host = "127.0.0.2";
    ServerKit other(o);
    EXPECT_TRUE(other.start()) << other.error();
}

TEST(ServerKitLifeCycle, AFixedPortThatIsTakenFailsToStart) {
    ServerKit first(quietOptions());
    ASSERT_TRUE(first.start());
    ServerKit::Options o = quietOptions();
    // The first kit let the system choose a free port, so the clash is certain without a port
    // number fixed in the test.
    o.port = first.port();
    ServerKit second(o);
    EXPECT_FALSE(second.start());
    // The error has to name the port, so that whoever starts a server by hand can see which one is
    // taken.
    EXPECT_NE(second.error().find(std::to_string(first.port())), std::string::npos);
    first.stop();
    // A failed start leaves the kit usable: the same object starts once the port is free.
    EXPECT_TRUE(second.start()) << second.error();  // free again: it binds at once
    EXPECT_EQ(second.port(), o.port);
}

}  // namespace
