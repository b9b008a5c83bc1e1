/*
 * Runs one fuzz input as a short game session: the first line chooses a screen, the rest becomes
 * scripted replies on a loopback responder, and the screen is opened, optionally taken one step
 * further and run on the virtual clock. A harness built on the first input holds what lasts for
 * the whole process: the temporary folder, the database and the responder. Stage, settings and
 * player state are set up again before each input. The two linker-wrapped functions steer the
 * client's IPv4 connections to the responder's port. A broken expectation aborts the process.
 */
#include "ScreenFuzzEntry.h"
#include "Director.h"
#include "FileUtils.h"
#include "FuzzScreens.h"
#include "LoadingBarSystem.h"
#include "Log.h"
#include "LoopbackResponder.h"
#include "MyPurchase.h"
#include "MySocket.h"
#include "MySqlite.h"
#include "PlayerState.h"
#include "PluginTestControl.h"
#include "ProtocolUser.h"
#include "RequestEnvelope.h"
#include "TestHost.h"
#include "UserDefault.h"
#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace {

constexpr const char* kReplySeparator = "\n~~\n";
constexpr size_t kMaxReplies = 8;
// Small enough that a fuzzed reply can pass it.
constexpr size_t kFuzzReplyCap = 8192;
// After the run: longer than the slowest resolver (the quarter report's 1 s) and an SDK poll.
constexpr double kSettleSeconds = 1.5;

// Aborts instead of returning an error, because a crash is what makes libFuzzer keep the input.
[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "bmFuzzScreen: %s\n", what);
    std::abort();
}

// Written once by the Harness constructor, in host byte order. freshStart stores it as text in the
// settings, and __wrap_connect converts it with htons.
unsigned short g_responderPort = 0;
// The commands sent in this run, in order.
std::vector<std::string> g_sent;

struct Harness {
    LoopbackResponder responder;
    std::string tmp;

    Harness() {
        eng::LogCapture::shared().setEcho(false);
        // mkdtemp overwrites the X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/screen_fuzz_XXXXXX";
        if (!mkdtemp(tmpl)) broken("no temporary folder");
        tmp = tmpl;
        eng::FileUtils::shared().setPackageRoot(BM_PACKAGE_DIR);
        eng::FileUtils::shared().setWritableRoot(tmp + "/writable");
        copyData(GAME_DATABASE_NAME);
        global_pDB = CMySqlite::MyOpen();
        if (!global_pDB) broken("no game database");
        if (responder.port() == 0) broken("no loopback responder");
        g_responderPort = responder.port();
        MySocketSettings s;
        s.maxReplyBytes = kFuzzReplyCap;
        MySocket::sharedDirector()->setSettings(s);
        MySocket::setRequestObserver([](const std::string& command) { g_sent.push_back(command); });
    }
    // Other statics (the plug-in stand-ins) may be gone by now: only the files are ours.
    ~Harness() {
        // The database is closed before the folder under which the writable files live is deleted.
        CMySqlite::MyClose();
        std::string cmd = "rm -rf '" + tmp + "'";
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", tmp.c_str());
    }
};

Harness& harness() {
    // Built on the first call and destroyed at exit. g_sent is constructed earlier, so it outlives
    // the harness.
    static Harness h;
    return h;
}

// A fresh start of the game: an empty stage, player state and settings pointing at the
// responder, the 360 plug-ins loaded with an SDK login that succeeds.
void freshStart() {
    g_sent.clear();
    // The database is opened once per process, so its handle is carried over the two resets; no
    // later step here would open it again if they cleared the global.
    sqlite3* db = global_pDB;
    eng::TestHost::reset();
    resetPlayerState();
    global_pDB = db;
    eng::UserDefault& store = eng::UserDefault::shared();
    const std::string port = std::to_string(g_responderPort);
    store.setStringForKey(kAccountServerHostSetting, "127.0.0.1");
    store.setStringForKey(kAccountServerPortSetting, port);
    store.setStringForKey(kGameServerHostSetting, "127.0.0.1");
    store.setStringForKey(kGameServerPortSetting, port);
    MyPurchase::purgePurchase();
    plugin::PluginTestControl::reset();
    MyPurchase::sharedPurchase()->loadPlugin();
    plugin::PluginTestControl::queueLoginResult("UserQH360", plugin::kLoginSuccess, "360_1001&guest&tok");
}

const FuzzScreen& pick(const std::string& firstLine, const uint8_t* data, size_t size) {
    const std::vector<FuzzScreen>& screens = fuzzScreens();
    const char* pinned = std::getenv("BM_FUZZ_SCREEN");
    // A non-empty environment value wins over the first line; an empty one counts as unset.
    const std::string wanted = pinned && *pinned ? pinned : firstLine;
    for (const FuzzScreen& s : screens)
        if (wanted == s.name) return s;
    // A pinned name that matches nothing aborts, since falling through would quietly fuzz some
    // other screen.
    if (pinned && *pinned) broken("BM_FUZZ_SCREEN names no screen");
    // The choice depends on the input alone, so a saved input runs the same screen again as long
    // as the table is unchanged. With 10 screens, a first byte of 'A' (65) picks index 5; an empty
    // input picks index 0.
    return screens[size > 0 ? data[0] % screens.size() : 0];
}

// Never returns an empty list: empty text gives one empty reply. For "a\n~~\nb" the separator is
// found at 1, "a" is stored, start moves to 1 + 4 = 5, and the tail "b" follows as the last reply.
std::vector<std::string> splitReplies(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    // Stops after seven cuts to leave room for the tail, so any further separators stay inside the
    // eighth reply as plain text.
    while (out.size() + 1 < kMaxReplies) {
        size_t at = text.find(kReplySeparator, start);
        if (at == std::string::npos) break;
        out.push_back(text.substr(start, at - start));
        start = at + std::strlen(kReplySeparator);
    }
    out.push_back(text.substr(start));
    return out;
}

}  // namespace

// Every connection the client makes reaches the responder, whatever address a fuzzed server
// list named; names are never looked up. Linked in with --wrap.
extern "C" int __real_connect(int fd, const sockaddr* addr, socklen_t len);
// Only IPv4 targets are replaced; a null address or another family goes to the real call
// unchanged.
extern "C" int __wrap_connect(int fd, const sockaddr* addr, socklen_t len) {
    if (!addr || addr->sa_family != AF_INET) return __real_connect(fd, addr, len);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(g_responderPort);
    return __real_connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}
// The result list is nulled so that the caller finds no stale pointer, and the "unknown name" code
// sends it down its lookup-failure path.
extern "C" int __wrap_getaddrinfo(const char*, const char*, const addrinfo*, addrinfo** res) {
    if (res) *res = nullptr;
    return EAI_NONAME;
}

int bmFuzzScreen(const uint8_t* data, size_t size) {
    Harness& h = harness();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t eol = text.find('\n');
    // Without a newline, eol is npos: the whole text is the screen name and the script is a single
    // empty reply.
    const std::string firstLine = text.substr(0, eol);
    const FuzzScreen& screen = pick(firstLine, data, size);
    const std::string rest = eol == std::string::npos ? std::string() : text.substr(eol + 1);

    freshStart();
    // Scripted before the screen opens, because opening it may already send a request.
    h.responder.script(splitReplies(rest));
    screen.open();
    eng::TestHost::advanceSeconds(1.0);
    if (screen.next) screen.next();
    eng::TestHost::advanceSeconds(screen.seconds);

    // Checked before the settling time is added, so an exchange has to end within the screen's own
    // run time.
    if (MySocket::sharedDirector()->isBusy()) broken("the client is still in an exchange");
    // Every exchange has ended, with a reply or without: no screen is left waiting.
    eng::TestHost::advanceSeconds(kSettleSeconds);
    if (!eng::TestHost::findAllOfKind<LoadingBarSystem>().empty()) broken("a busy indicator is still up");
    if (!eng::Director::shared()->getRunningScene()) broken("no running scene");
    // Comes after the checks, so a run that aborts in one of them prints no trace.
    if (std::getenv("BM_FUZZ_TRACE")) {
        std::string sent;
        for (const std::string& c : g_sent) sent += " " + c;
        std::string shown;
        for (const std::string& l : eng::TestHost::layersOnTop()) shown += " " + l;
        std::fprintf(stderr, "%s: requests%s; on the stage%s%s\n", screen.name, sent.c_str(), shown.c_str(),
                     eng::TestHost::findAllOfKind<LoadingBarSystem>().empty() ? "" : "; busy indicator up");
        for (const std::string& l : eng::TestHost::logLines())
            if (l.find("error") != std::string::npos || l.find("Assert") != std::string::npos)
                std::fprintf(stderr, "  log: %s\n", l.c_str());
    }

    eng::Director::shared()->reset();
    // Drained after the stage is reset, so objects autoreleased during the teardown do not linger
    // into the next input.
    eng::AutoreleasePool::shared().drain();
    return 0;
}
