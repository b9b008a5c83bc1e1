// The blocking client against a scripted loopback server: the bytes on the wire, the reply
// lines, nested sends, failures, time-outs, the size cap, the log and the busy guard.
#include "GameFixture.h"
#include "LoginSystem/AccountProtocol.h"
#include "MySocket.h"
#include "NetTestServer.h"
#include "ODSocket.h"
#include "RequestEnvelope.h"
#include "UserDefault.h"
#include <arpa/inet.h>
#include <memory>

using nettest::NetTestServer;
using nettest::Reply;

namespace {

// Records what the client handed over.
class Recorder : public MySocketDelegate {
public:
    // Copies the text out of the engine strings, so a test can compare the lines after the call
    // without holding on to the array. The cast relies on each element being an eng::String. Each
    // call replaces the lines of the one before, while the count goes on rising.
    void callSocketFinished(eng::Array* lines) override {
        ++calls;
        last.clear();
        for (eng::Ref* r : *lines) last.push_back(static_cast<eng::String*>(r)->getString());
    }
    int calls = 0;
    std::vector<std::string> last;
};

}  // namespace

class NetClientTest : public GameTest {
protected:
    // The client is one shared object, so its settings outlive a test. They are saved here, before
    // a test can change them, and put back in TearDown; the test of the default limits reads this
    // saved copy.
    void SetUp() override {
        GameTest::SetUp();
        m_savedSettings = MySocket::sharedDirector()->settings();
        MySocket::sharedDirector()->m_pDelegate = nullptr;
    }
    void TearDown() override {
        MySocket::sharedDirector()->setSettings(m_savedSettings);
        // Delegates in these tests mostly live on the test's stack, so the shared client must not
        // keep a pointer to one into the next test.
        MySocket::sharedDirector()->m_pDelegate = nullptr;
        GameTest::TearDown();
    }

    void pointGameServerAt(const NetTestServer& s) {
        eng::UserDefault::shared().setStringForKey(kGameServerHostSetting, "127.0.0.1");
        eng::UserDefault::shared().setStringForKey(kGameServerPortSetting, s.portText());
    }

    void setLogin(const std::string& uk, const std::string& sin, const std::string& ln) {
        global_UserKey.setString(uk);
        global_sin.setString(sin);
        global_ln.setString(ln);
    }

    // One exchange with the game server; what the delegate got (empty: no callback).
    std::vector<std::string> exchange(NetTestServer& server, const std::string& reply, int* calls = nullptr) {
        // Replacing the script lets one server answer many exchanges, each with its own reply. The
        // stored address is written again each time and may stay the same.
        server.setScript(nettest::always(reply));
        pointGameServerAt(server);
        Recorder r;
        GameRequest("ml", "abo").send(&r);
        if (calls) *calls = r.calls;
        // An empty result alone cannot tell "no callback" from "a callback without lines"; a
        // caller that cares passes calls and checks the count.
        return r.calls ? r.last : std::vector<std::string>();
    }

    MySocketSettings m_savedSettings;
};

// Each case pairs a way of building a request with the exact bytes expected. Keys stand in the
// order they were added, the uk, sin and ln values come from setLogin, and the line ends with a
// single LF. userKeyHere moves uk forward instead of sending it twice.
TEST_F(NetClientTest, RequestsGoOnTheWireAsOneBracketedLine) {
    setLogin("U1", "S1", "L1");
    struct Case {
        const char* name;
        std::function<void(MySocketDelegate*)> send;
        const char* wire;
    } cases[] = {
        {"own keys between c and uk", [](MySocketDelegate* d) { GameRequest("ml", "abo").add("x", "1").add("y", "二").send(d); },
         R"([{"k":"ml","c":"abo","x":"1","y":"二","uk":"U1","sin":"S1","ln":"L1"}])"
         "\n"},
        {"numbers stay numbers", [](MySocketDelegate* d) { GameRequest("sl", "pms").addNumber("n", 3).add("t", "4").send(d); },
         R"([{"k":"sl","c":"pms","n":3,"t":"4","uk":"U1","sin":"S1","ln":"L1"}])"
         "\n"},
        {"uk before the own keys", [](MySocketDelegate* d) { GameRequest("ml", "suf").userKeyHere().add("ouk", "K9").send(d); },
         R"([{"k":"ml","c":"suf","uk":"U1","ouk":"K9","sin":"S1","ln":"L1"}])"
         "\n"},
        {"uk between own keys", [](MySocketDelegate* d) { GameRequest("ml", "uit").userKeyHere().add("ouk", "U1").add("id", "0").send(d); },
         R"([{"k":"ml","c":"uit","uk":"U1","ouk":"U1","id":"0","sin":"S1","ln":"L1"}])"
         "\n"},
        {"no uk", [](MySocketDelegate* d) { GameRequest("ml", "zh").add("ai", "me").add("sk", "s1").withoutUserKey().send(d); },
         R"([{"k":"ml","c":"zh","ai":"me","sk":"s1","sin":"S1","ln":"L1"}])"
         "\n"},
        {"a key before c", [](MySocketDelegate* d) { GameRequest("ml", "utt").beforeCommand("sk", "JGZS01").send(d); },
         R"([{"k":"ml","sk":"JGZS01","c":"utt","uk":"U1","sin":"S1","ln":"L1"}])"
         "\n"},
        {"text that needs escaping", [](MySocketDelegate* d) { GameRequest("ml", "chat").add("m", "a\"b\\c\nd").send(d); },
         R"([{"k":"ml","c":"chat","m":"a\"b\\c\nd","uk":"U1","sin":"S1","ln":"L1"}])"
         "\n"},
        {"account request", [](MySocketDelegate* d) {
             // Account requests carry no "k" and none of the login values, although setLogin has
             // filled them; numbers go out without quotes.
             AccountRequest("vn").addNumber("ty", 3).addNumber("tc", 1).addNumber("tq", 2).addNumber("tr", 2).send(d);
         },
         R"([{"c":"vn","ty":3,"tc":1,"tq":2,"tr":2}])"
         "\n"},
        {"account login", [](MySocketDelegate* d) {
             AccountRequest("l").add("u", "name").add("p", "0cc175b9c0f1b6a831c399e269772661").add("mac", "").addNumber("ty", 1).add("cc", "CN").send(d);
         },
         R"([{"c":"l","u":"name","p":"0cc175b9c0f1b6a831c399e269772661","mac":"","ty":1,"cc":"CN"}])"
         "\n"},
    };
    // One server plays both the game server and the account server, so all cases end up in one
    // list, in sending order.
    NetTestServer server(nettest::always("[{\"c\":\"ok\"}]\r\n"));
    pointGameServerAt(server);
    eng::UserDefault::shared().setStringForKey(kAccountServerHostSetting, "127.0.0.1");
    eng::UserDefault::shared().setStringForKey(kAccountServerPortSetting, server.portText());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        c.send(&r);
        EXPECT_EQ(r.calls, 1);
    }
    server.quiesce();
    auto got = server.received();
    // Has to stop the test when the counts differ, because the loop below uses one index for both
    // the received lines and the cases.
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], cases[i].wire) << cases[i].name;
}

TEST_F(NetClientTest, AddressComesFromTheStoredSettingsWhenSending) {
    NetTestServer server(nettest::always("[{\"c\":\"ok\"}]\n"));
    auto& settings = eng::UserDefault::shared();

    // Nothing chosen yet: the stored host is empty, so nothing is sent and nothing comes back.
    Recorder none;
    GameRequest("ml", "abo").send(&none);
    EXPECT_EQ(none.calls, 0);

    // A host name is looked up; a port stored as a number is read as its text.
    settings.setStringForKey(kGameServerHostSetting, "localhost");
    // Stored as a number on purpose: the sender reads the port setting as text, and both ways of
    // storing it must lead to the same server.
    settings.setIntegerForKey(kGameServerPortSetting, server.port());
    Recorder named;
    GameRequest("ml", "abo").send(&named);
    EXPECT_EQ(named.calls, 1);

    // A port text past 16 bits is no port: never wrapped onto the server's.
    settings.setStringForKey(kGameServerHostSetting, "127.0.0.1");
    // With a server on port 40000 the text is "105536", and cutting that to 16 bits would give
    // 40000 again. The request must fail instead of reaching the server by that route.
    settings.setStringForKey(kGameServerPortSetting, std::to_string(65536 + server.port()));
    Recorder wrapped;
    GameRequest("ml", "abo").send(&wrapped);
    EXPECT_EQ(wrapped.calls, 0);
    // The single connection is the one made through "localhost"; neither the empty host nor the
    // oversized port got through.
    EXPECT_EQ(server.connections(), 1);

    // The account server: host and port settings, port "2209" and a loopback host by default.
    eng::Dictionary* d = AccountRequest("vn").dictionary();
    EXPECT_EQ(d->valueForKey("port")->getString(), "2209");
    EXPECT_EQ(d->valueForKey("ip")->getString(), kAccountServerDefaultHost);
    settings.setStringForKey(kAccountServerHostSetting, "acc.example.test");
    settings.setStringForKey(kAccountServerPortSetting, "3301");
    // The address is read from the settings when the dictionary is built, so a new dictionary is
    // needed to see the changed values.
    d = AccountRequest("vn").dictionary();
    EXPECT_EQ(d->valueForKey("ip")->getString(), "acc.example.test");
    EXPECT_EQ(d->valueForKey("port")->getString(), "3301");
    // The content has no line end at this stage; the LF seen on the wire is added when the request
    // is sent.
    EXPECT_EQ(d->valueForKey("Content")->getString(), R"([{"c":"vn"}])");
}

TEST_F(NetClientTest, SetArrayReadsTheRequestDictionary) {
    NetTestServer server(nettest::always("[{\"c\":\"ok\"}]\n"));
    eng::Dictionary* d = makeRequestDictionary("[{\"c\":\"x\"}]", "127.0.0.1", server.portText());
    // An extra entry that is neither content nor address: it must not disturb the exchange or show
    // up in the bytes sent.
    d->setObject(eng::String::create("SomePage"), "class");
    Recorder r;
    // setArray takes no delegate argument, so the receiver has to be in place before the call. The
    // call blocks, which is why the count can be checked on the next line.
    MySocket::sharedDirector()->m_pDelegate = &r;
    MySocket::sharedDirector()->setArray(d);
    EXPECT_EQ(r.calls, 1);
    server.quiesce();
    EXPECT_EQ(server.received(), std::vector<std::string>{"[{\"c\":\"x\"}]\n"});
}

TEST_F(NetClientTest, APortThatIsNoSixteenBitNumberReachesNoServer) {
    NetTestServer server(nettest::always("[{\"c\":\"ok\"}]\n"));
    // The server's port plus 65536 once wrapped onto it.
    for (const std::string& port : {std::to_string(server.port() + 65536), server.portText() + "x", std::string("-1")}) {
        SCOPED_TRACE(port);
        Recorder r;
        MySocket::sharedDirector()->m_pDelegate = &r;
        MySocket::sharedDirector()->setArray(makeRequestDictionary("[{\"c\":\"x\"}]", "127.0.0.1", port));
        EXPECT_EQ(r.calls, 0);
        // Each of these texts ends up as port 0, as the log shows. With a server on 40000 they are
        // "105536", which is too large, "40000x", which has a trailing letter, and "-1", which is
        // below the range.
        EXPECT_TRUE(eng::LogCapture::shared().contains("socket: cannot connect to 127.0.0.1:0"));
    }
    server.quiesce();
    EXPECT_TRUE(server.received().empty());
}

// CR and LF each end a line by themselves, so CR LF yields an empty line that is dropped. Text
// left over when the server closes counts as a last line. A reply with no line left causes no
// callback at all.
TEST_F(NetClientTest, ReplyIsSplitAtEveryLineEndAndEmptyLinesDropped) {
    struct Case {
        const char* name;
        // The long replies place a line end at a chosen offset. 4095 letters put the CR at offset
        // 4095, the last byte of a 4096-byte stretch, and 4096 letters put it first in the next.
        // 131071 letters put the LF on the last byte of the 131072-byte look-ahead. 131072 + 4095
        // letters put it at 135167, the last byte of the 33rd stretch.
        std::string reply;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR LF", "[1]\r\n[2]\r\n", {"[1]", "[2]"}},
        {"LF", "[1]\n[2]\n", {"[1]", "[2]"}},
        {"CR", "[1]\r[2]\r", {"[1]", "[2]"}},
        {"no line end at the close", "[1]\r\n[2]", {"[1]", "[2]"}},
        {"extra CR LF between", "[{\"c\":\"a\"}]\r\n\r\n[{\"c\":\"b\"}]\r\n", {"[{\"c\":\"a\"}]", "[{\"c\":\"b\"}]"}},
        {"mixed and doubled", "\n\r[1]\n\n\r\r\n[2]\r", {"[1]", "[2]"}},
        {"one line", "{\"c\":\"perr\"}", {"{\"c\":\"perr\"}"}},
        {"one-byte lines", "1\r2\n3\r", {"1", "2", "3"}},
        {"only line ends", "\r\n\r\n\n\r", {}},
        {"nothing", "", {}},
        // Long lines are searched and copied a stretch at a time: CRs at and beside its ends.
        {"CR ending a stretch", std::string(4095, 'a') + "\r" + std::string(4097, 'b') + "\r\rc\n",
         {std::string(4095, 'a'), std::string(4097, 'b'), "c"}},
        {"CR starting a stretch", std::string(4096, 'd') + "\re" + std::string(9000, 'f') + "\r\n",
         {std::string(4096, 'd'), "e" + std::string(9000, 'f')}},
        // A line's end is looked for 128 KB ahead; past that, while the line is copied.
        {"LF as the look-ahead's last byte", std::string(131071, 'g') + "\nh\r\n", {std::string(131071, 'g'), "h"}},
        {"CR just past the look-ahead", std::string(131072, 'i') + "\rj\n", {std::string(131072, 'i'), "j"}},
        {"LF ending a stretch past the look-ahead, lines after",
         std::string(131072 + 4095, 'k') + "\nl\r\n\nm\rn" + std::string(5000, 'o') + "\r\n",
         {std::string(131072 + 4095, 'k'), "l", "m", "n" + std::string(5000, 'o')}},
        {"a long line without an end", "p\r\n" + std::string(140000, 'q'), {"p", std::string(140000, 'q')}},
    };
    NetTestServer server;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        EXPECT_EQ(exchange(server, c.reply, &calls), c.lines);
        // Expected lines mean exactly one callback holding all of them, never one callback for
        // each line.
        EXPECT_EQ(calls, c.lines.empty() ? 0 : 1);
    }
}

TEST_F(NetClientTest, LongReplyArrivesWholeAcrossChunks) {
    // Longer than the old 65534-byte splitter copy and many receive chunks long.
    std::string big = "[{\"c\":\"big\",\"p\":\"" + std::string(100000, 'x') + "\"}]";
    NetTestServer server;
    // The short second line shows that the splitter finds its place again after a line of about
    // 100 KB.
    EXPECT_EQ(exchange(server, big + "\r\n[2]\r\n"), (std::vector<std::string>{big, "[2]"}));
    int chunks = 0;
    for (const std::string& l : eng::LogCapture::shared().lines())
        if (l.rfind("receiveStringLength==", 0) == 0) {
            // The prefix "receiveStringLength==" is 21 characters long, so substr(21) below leaves
            // the number of bytes in that chunk.
            ++chunks;
            EXPECT_LE(std::stoi(l.substr(21)), MySocket::kChunkBytes);
        }
    EXPECT_GE(chunks, 10);
}

// The client must be free again before it calls the delegate: a request made while it is busy is
// dropped, and the nested one here has to go through. As sending blocks, the second reply is
// delivered in full before the first callback continues.
TEST_F(NetClientTest, SendFromInsideTheCallbackIsDoneBeforeTheFirstCallReturns) {
    // The quotes are part of the search, so the answer depends on the command value in the request
    // line and not on the order of the connections.
    NetTestServer server([](const std::string& line, int) {
        return Reply{line.find("\"first\"") != std::string::npos ? "[{\"c\":\"first\"}]\r\n" : "[{\"c\":\"second\"}]\r\n"};
    });
    pointGameServerAt(server);

    std::vector<std::string> trace;
    struct Second : MySocketDelegate {
        std::vector<std::string>* trace;
        void callSocketFinished(eng::Array* lines) override {
            trace->push_back("second got " + static_cast<eng::String*>(lines->objectAtIndex(0))->getString());
        }
    } second;
    second.trace = &trace;
    struct First : MySocketDelegate {
        std::vector<std::string>* trace;
        MySocketDelegate* next;
        void callSocketFinished(eng::Array* lines) override {
            trace->push_back("first got " + static_cast<eng::String*>(lines->objectAtIndex(0))->getString());
            // Runs a whole second exchange, callback included, on the stack of the first one. That
            // is why "second got" lies between the two entries of this method.
            GameRequest("ml", "second").send(next);
            trace->push_back("first returns");
        }
    } first;
    first.trace = &trace;
    first.next = &second;

    // Warm up once so lazily opened descriptors don't count.
    GameRequest("ml", "first").send(&first);
    server.quiesce();
    // Counted after the server has settled, here and after the loop, so that a connection still
    // being closed does not pass for a leak.
    const int before = nettest::openDescriptors();
    for (int round = 0; round < 100; ++round) {
        trace.clear();
        GameRequest("ml", "first").send(&first);
        ASSERT_EQ(trace, (std::vector<std::string>{"first got [{\"c\":\"first\"}]", "second got [{\"c\":\"second\"}]",
                                                   "first returns"}))
            << "round " << round;
        EXPECT_FALSE(MySocket::sharedDirector()->isBusy());
    }
    server.quiesce();
    EXPECT_EQ(nettest::openDescriptors(), before);
    // The warm-up and the 100 rounds make 101 first requests, and each one triggers a nested
    // request: 101 * 2 = 202.
    EXPECT_EQ(server.connections(), 202);
}

namespace {
// An engine-object delegate whose only owner lets it go during the callback.
class SelfClosingScreen : public eng::Layer, public MySocketDelegate {
public:
    // Counts living instances from outside the object, since a destroyed screen cannot be asked
    // about itself.
    static int alive;
    SelfClosingScreen() { ++alive; }
    ~SelfClosingScreen() override { --alive; }
    void callSocketFinished(eng::Array* lines) override {
        // Drops the scene's reference, the last one apart from the client's own. Without the
        // client's hold the two member writes below would touch freed memory.
        removeFromParentAndCleanup(true);
        // Still valid: the client holds it for the duration of the call.
        m_lines = static_cast<int>(lines->count());
        m_done = true;
    }
    int m_lines = 0;
    bool m_done = false;
};
int SelfClosingScreen::alive = 0;
}  // namespace

TEST_F(NetClientTest, EngineObjectDelegateStaysAliveThroughItsCallback) {
    NetTestServer server(nettest::always("[1]\r\n[2]\r\n"));
    pointGameServerAt(server);
    eng::Scene* scene = eng::Scene::create();
    eng::Director::shared()->runWithScene(scene);
    auto* screen = eng::createNode<SelfClosingScreen>();
    scene->addChild(screen);
    eng::TestHost::advanceFrames(1);  // the pool lets go of its reference: the scene owns it alone
    // The test means something only if the scene is the sole owner. With a further reference the
    // screen would survive its callback whatever the client did.
    ASSERT_EQ(screen->retainCount(), 1u);
    ASSERT_EQ(SelfClosingScreen::alive, 1);
    GameRequest("ml", "abo").send(screen);
    // The client's hold ends with the exchange, so the screen is destroyed by the time send
    // returns. A hold that was never released would leave the count at 1.
    EXPECT_EQ(SelfClosingScreen::alive, 0);
    // The screen no longer exists, so the shared client must not be left pointing at it.
    MySocket::sharedDirector()->m_pDelegate = nullptr;
}

TEST_F(NetClientTest, NoCallbackWhenTheServerCannotBeReached) {
    NetTestServer server(nettest::always("[1]\r\n"));
    // A port nobody listens on: bind one, note it, close it.
    unsigned short closedPort = 0;
    {
        ODSocket s;
        ASSERT_TRUE(s.Create(AF_INET, SOCK_STREAM, 0));
        // Binding to port 0 lets the system pick a free port, which LocalPort then reports. The
        // inner block ends the socket's life before the cases use that number.
        ASSERT_TRUE(s.Bind(0, "127.0.0.1"));
        closedPort = s.LocalPort();
    }
    // The first three cases use the real server's port with a host that must fail, so a fallback
    // to loopback would show up as a connection. The all-ones address equals INADDR_NONE, the
    // value NameResolve gives for a failed lookup, so by that value the two cannot be told apart.
    struct Case {
        const char* name;
        std::string host;
        std::string port;
    } cases[] = {
        {"empty host", "", server.portText()},
        {"unresolvable host", "no-such-server.invalid", server.portText()},
        {"all-ones address", "255.255.255.255", server.portText()},
        {"refused", "127.0.0.1", std::to_string(closedPort)},
        {"port 0", "127.0.0.1", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases log the same message, so the log is emptied to make sure the line found
        // belongs to the current case.
        eng::LogCapture::shared().clear();
        Recorder r;
        sendRequest("[{\"c\":\"abo\"}]", c.host, c.port, &r);
        EXPECT_EQ(r.calls, 0);
        EXPECT_TRUE(eng::LogCapture::shared().contains("socket: cannot connect to"));
        // A failed connect must also release the client, otherwise the following cases would be
        // dropped as requests made while busy.
        EXPECT_FALSE(MySocket::sharedDirector()->isBusy());
    }
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(NetClientTest, NameResolveTakesDottedAddressesThenLooksUpThenGivesAllOnes) {
    // inet_pton stores the address in network byte order, so the comparisons below also pin the
    // byte order NameResolve returns.
    auto dotted = [](const char* s) {
        in_addr a{};
        inet_pton(AF_INET, s, &a);
        return a.s_addr;
    };
    EXPECT_EQ(ODSocket::NameResolve("127.0.0.1"), dotted("127.0.0.1"));
    EXPECT_EQ(ODSocket::NameResolve("10.1.2.3"), dotted("10.1.2.3"));
    EXPECT_EQ(ODSocket::NameResolve("localhost"), dotted("127.0.0.1"));
    EXPECT_EQ(ODSocket::NameResolve("server.invalid"), INADDR_NONE);
    // Upper case and the trailing dot of a fully qualified name make no difference: the name still
    // fails to resolve.
    EXPECT_EQ(ODSocket::NameResolve("INVALID."), INADDR_NONE);
    EXPECT_EQ(ODSocket::NameResolve(""), INADDR_NONE);
    // DnsParse gives the address as text, with an empty string for failure where NameResolve gives
    // INADDR_NONE.
    EXPECT_EQ(ODSocket::DnsParse("localhost"), "127.0.0.1");
    EXPECT_EQ(ODSocket::DnsParse("x.invalid"), "");
}

TEST_F(NetClientTest, ServerThatNeverClosesIsCutByTheReceiveTimeOut) {
    MySocketSettings s;
    // Short enough to keep the test quick; with the usual 15 seconds the send below would block
    // for that long.
    s.receiveTimeoutSeconds = 0.3;
    MySocket::sharedDirector()->setSettings(s);
    // A whole line arrives, but the close never does: the reply is incomplete and dropped.
    NetTestServer server([](const std::string&, int) { return Reply{"[{\"c\":\"abo\",\"p\":{}}]\r\n", true}; });
    pointGameServerAt(server);
    Recorder r;
    GameRequest("ml", "abo").send(&r);
    // The end of a reply is the server's close and not a line end, so even a complete JSON line is
    // withheld when the close does not come in time.
    EXPECT_EQ(r.calls, 0);
    EXPECT_TRUE(eng::LogCapture::shared().contains("socket: no complete reply from 127.0.0.1"));
    EXPECT_FALSE(MySocket::sharedDirector()->isBusy());
}

TEST_F(NetClientTest, ConnectThatIsNeverAnsweredIsCutByTheConnectTimeOut) {
    // A listener that never accepts and whose queue is full: further connection attempts
    // get no answer at all.
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is still 0 from the zero initialisation, so the system chooses the port;
    // getsockname then writes the chosen one into sa.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t len = sizeof sa;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &len);
    const unsigned short port = ntohs(sa.sin_port);
    std::vector<std::unique_ptr<ODSocket>> fillers;
    bool full = false;
    // How many connections fit into a queue of length 0 depends on the system, so up to 8 are
    // tried. The first Connect that gets no answer within 0.2 seconds shows that the queue is
    // full.
    for (int i = 0; i < 8 && !full; ++i) {
        auto f = std::make_unique<ODSocket>();
        ASSERT_TRUE(f->Create(AF_INET, SOCK_STREAM, 0));
        full = !f->Connect("127.0.0.1", port, 0.2);
        // The sockets are kept open until the test ends. Closing them early could free places in
        // the queue, and the client's own attempt might then be answered.
        fillers.push_back(std::move(f));
    }
    // Without a full queue the request below could connect, and the test would no longer be about
    // the connect time-out.
    ASSERT_TRUE(full) << "the listen queue never filled";

    MySocketSettings s;
    s.connectTimeoutSeconds = 0.2;
    MySocket::sharedDirector()->setSettings(s);
    Recorder r;
    sendRequest("[{\"c\":\"abo\"}]", "127.0.0.1", std::to_string(port), &r);
    EXPECT_EQ(r.calls, 0);
    EXPECT_TRUE(eng::LogCapture::shared().contains("timed out after 0.2 s"));
    ::close(listener);
}

TEST_F(NetClientTest, TheSharedClientWaitsFiveSecondsToConnectFifteenForTheReplyAndTakesOneMebibyte) {
    // As the game gets the client: nothing in the library changes these.
    const MySocketSettings& held = m_savedSettings;
    // These are the values SetUp read from the shared client. They are the defaults only as long
    // as each test that changes them has them restored by TearDown.
    EXPECT_EQ(held.connectTimeoutSeconds, 5.0);
    EXPECT_EQ(held.receiveTimeoutSeconds, 15.0);
    EXPECT_EQ(held.maxReplyBytes, 1024u * 1024u);
    // The cap at work on those settings: exactly 1 MiB is taken, one byte more is not.
    const std::string atCap = "[\"" + std::string(1024 * 1024 - 6, 'a') + "\"]\r\n";
    NetTestServer server;
    int calls = 0;
    EXPECT_EQ(exchange(server, atCap, &calls).size(), 1u);
    EXPECT_EQ(calls, 1);
    // The additional LF would vanish as an empty line when the reply is split, but the cap counts
    // raw bytes, so 1048577 of them are too many. The whole reply is dropped, including the line
    // that would have fitted.
    EXPECT_TRUE(exchange(server, atCap + "\n", &calls).empty());
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(eng::LogCapture::shared().contains("is over 1048576 bytes, dropped"));
}

TEST_F(NetClientTest, ReplyOverTheSizeCapIsDropped) {
    MySocketSettings s;
    s.maxReplyBytes = 1000;
    MySocket::sharedDirector()->setSettings(s);
    // The opening bracket and quote, the closing quote and bracket, and CR LF take 6 bytes, so 994
    // letters bring the reply to exactly 1000. Line ends count towards the cap.
    const std::string atCap = "[\"" + std::string(1000 - 6, 'a') + "\"]\r\n";
    ASSERT_EQ(atCap.size(), 1000u);
    NetTestServer server;
    int calls = 0;
    EXPECT_EQ(exchange(server, atCap, &calls).size(), 1u);
    EXPECT_EQ(calls, 1);
    // Checked before the oversized replies are sent, because the log is not cleared in between and
    // would then hold their "dropped" lines.
    EXPECT_FALSE(eng::LogCapture::shared().contains("dropped"));

    EXPECT_TRUE(exchange(server, atCap + "\n", &calls).empty());
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(eng::LogCapture::shared().contains("is over 1000 bytes, dropped"));

    // Far over: reading stops at the cap instead of taking everything in.
    EXPECT_TRUE(exchange(server, std::string(200000, 'b'), &calls).empty());
    EXPECT_EQ(calls, 0);
}

TEST_F(NetClientTest, LogNeverHoldsTheLoginValuesOrPasswords) {
    // The user key holds a quote and a backslash, which JSON escapes. Its raw text would therefore
    // not be found in a logged request even if the key had leaked, so the loop below looks for
    // "7781", which escaping leaves unchanged.
    const std::string uk = "UK\"q\\7781", sin = "SIN-5512", ln = "LN-9090", pw = "PW-DIGEST-3141", user = "ACCOUNT-2718";
    setLogin(uk, sin, ln);
    // The server echoes the secrets back, as real replies carry the user key.
    NetTestServer server([&](const std::string& line, int) { return Reply{line + "\r\n{\"c\":\"x\",\"uk\":\"UK-7781\"}\r\n"}; });
    pointGameServerAt(server);
    eng::UserDefault::shared().setStringForKey(kAccountServerHostSetting, "127.0.0.1");
    eng::UserDefault::shared().setStringForKey(kAccountServerPortSetting, server.portText());

    Recorder r;
    GameRequest("ml", "abo").add("p", pw).add("x", "visible").send(&r);
    GameRequest("ml", "nest").add("x", "visible").userKeyHere().send(&r);
    AccountRequest("l").add("u", user).add("p", pw).addNumber("ty", 1).send(&r);
    // Text that is not JSON gives the log no keys to blank by, so this covers the case where the
    // whole line has to be withheld.
    MySocket::sharedDirector()->beginCommunicate("127.0.0.1", server.port(), "uk=" + uk + " not json " + sin);
    // Three sends and the direct call make 4. beginCommunicate is given no delegate, so the last
    // callback shows that the one from the send before is still set.
    EXPECT_EQ(r.calls, 4);

    const auto& lines = eng::LogCapture::shared().lines();
    for (const std::string& l : lines) {
        SCOPED_TRACE(l);
        for (const std::string& secret : {std::string("7781"), sin, ln, pw, user}) EXPECT_EQ(l.find(secret), std::string::npos);
    }
    // What is left is still useful.
    auto has = [&](const std::string& s) { return eng::LogCapture::shared().contains(s); };
    // Blanking keeps the keys and their order and empties only the values, so the log still shows
    // which request was sent.
    EXPECT_TRUE(has(R"(sendstr==[{"k":"ml","c":"abo","p":"","x":"visible","uk":"","sin":"","ln":""}])"));
    // The login request's "ty" is blanked too, and as a number it turns into an empty string.
    EXPECT_TRUE(has(R"(sendstr==[{"c":"l","u":"","p":"","ty":""}])"));
    // Only the length is logged: "uk=" is 3 characters, the key 9, " not json " 10 and the sin
    // value 8, which gives "(30 bytes, not JSON)".
    EXPECT_TRUE(has("sendstr==(" + std::to_string(("uk=" + uk + " not json " + sin).size()) + " bytes, not JSON)"));
    EXPECT_TRUE(has("receiveStringLength=="));
}

// Here the value decides and not the key: a leaf that contains one of the session's own values is
// emptied as a whole, even if the value is only part of a longer text. Other leaves of the same
// line stay as they are.
TEST_F(NetClientTest, TheLogBlanksTheSessionsOwnSecretValuesUnderAnyKey) {
    // The ln value consists of digits so that it can also turn up as a JSON number; 90901 is
    // blanked while its neighbour 90902 stays.
    setLogin("UK-OWN-1", "SIN-5512", "90901");
    global_LoginName = "360_1001";
    // The parts between the & signs are looked for as well as the whole text, so "TOKEN-77" is
    // blanked even when it stands alone.
    global_strLoginID = "360_1001&x&TOKEN-77";
    eng::UserDefault::shared().setStringForKey(kLoginDigestSetting, "0123456789abcdef");
    struct Case {
        const char* what;
        const char* line;
        // The case with a secret as member name cannot be solved by emptying a value, so the whole
        // line is replaced by its length, 33 bytes.
        const char* logged;
    } cases[] = {
        {"the profile refresh sends the own key as ouk", R"([{"k":"ml","c":"abo","ouk":"UK-OWN-1","uk":"UK-OWN-1"}])",
         R"([{"k":"ml","c":"abo","ouk":"","uk":""}])"},
        {"another club's key stays", R"([{"k":"ml","c":"gbbi","ouk":"UK-OTHER-2","uk":"UK-OWN-1"}])",
         R"([{"k":"ml","c":"gbbi","ouk":"UK-OTHER-2","uk":""}])"},
        {"inside a longer text", R"([{"k":"ml","c":"x","t":"key=UK-OWN-1;s=SIN-5512"}])", R"([{"k":"ml","c":"x","t":""}])"},
        {"deep in lists and objects", R"([{"k":"ml","c":"x","a":[{"b":["SIN-5512",3]}],"ok":"kept"}])",
         R"([{"k":"ml","c":"x","a":[{"b":["",3]}],"ok":"kept"}])"},
        {"a number leaf", R"([{"k":"ml","c":"x","n":90901,"m":90902}])", R"([{"k":"ml","c":"x","n":"","m":90902}])"},
        {"the channel account id", R"([{"k":"ml","c":"x","who":"360_1001"}])", R"([{"k":"ml","c":"x","who":""}])"},
        {"the stored password digest", R"([{"k":"ml","c":"x","d":"0123456789abcdef"}])", R"([{"k":"ml","c":"x","d":""}])"},
        {"the SDK's result and its token", R"([{"k":"ml","c":"x","r":"360_1001&x&TOKEN-77","t":"TOKEN-77"}])",
         R"([{"k":"ml","c":"x","r":"","t":""}])"},
        // A short part ("x") could be any value: not looked for.
        {"a short part", R"([{"k":"ml","c":"x","a":"x"}])", R"([{"k":"ml","c":"x","a":"x"}])"},
        {"a member name", R"([{"k":"ml","c":"x","UK-OWN-1":1}])", "(33 bytes, not shown)"},
        {"an object line", R"({"k":"ml","c":"x","q":"SIN-5512"})", R"({"k":"ml","c":"x","q":""})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(redactRequestForLog(c.line), c.logged);
    }
}

TEST_F(NetClientTest, RequestWhileBusyIsDroppedSilently) {
    // Atomic because the script writes it on the server's side while the test's own thread is
    // still inside the exchange.
    std::atomic<bool> sawBusy{false};
    // The script needs the server's port, but it is handed over while the server is being
    // constructed. The pointer is filled in before the first request, which is the earliest moment
    // the script can run.
    NetTestServer* self = nullptr;
    NetTestServer server([&](const std::string&, int index) {
        if (index == 0) {
            // The main thread is inside its exchange, waiting for this reply.
            sawBusy = MySocket::sharedDirector()->isBusy();
            // Aims at the same server, so a request that was let through would appear there as a
            // second connection. Only index 0 does this, so the request at the end of the test
            // meets no intruder.
            MySocket::sharedDirector()->beginCommunicate("127.0.0.1", self->port(), "[{\"c\":\"intruder\"}]");
        }
        return Reply{"[{\"c\":\"abo\"}]\r\n"};
    });
    self = &server;
    Recorder r;
    int calls = 0;
    pointGameServerAt(server);
    GameRequest("ml", "abo").send(&r);
    calls = r.calls;
    server.quiesce();
    EXPECT_TRUE(sawBusy);
    EXPECT_EQ(calls, 1);
    // One connection and one callback together show that the intruder was neither sent nor
    // answered, and that the exchange it interrupted finished normally.
    EXPECT_EQ(server.connections(), 1);
    EXPECT_FALSE(MySocket::sharedDirector()->isBusy());
    // The client works on afterwards.
    GameRequest("ml", "abo").send(&r);
    // The recorder is reused, so 2 stands for the first exchange plus this one: dropping the
    // intruder has not left the client stuck as busy.
    EXPECT_EQ(r.calls, 2);
}
