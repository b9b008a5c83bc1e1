// Opening every page of the page table from where the player opens it, against the stand-in
// game server on loopback: the main city's button tapped through the touch path (or the
// opener's pages::open, for a page no city button opens), timed from the touch's release to
// the end of the page's first frame; then the frame in which its first reply lands.
//
// Warm: in one process, the page opened again and again (its sheets and layouts read).
// First: each sample in a fresh process of this program (`--first-open PAGE`), where nothing
// but the city has been read yet, as the player's first open of the page after start-up. As in
// the player's process, the loading scene has shown its splash first (and read ahead what the
// city needs over its frames) before anything opens.
//
// A page added to the table adds one row to kRows; a table page without one fails here.
#include "BenchCity.h"
#include "Director.h"
#include "LoginSystem/login360/Loading360.h"
#include "MainCityLayer/MainCityLayer.h"
#include "MySocket.h"
#include "Pages.h"
#include "ScreenLayer.h"
#include "PlayerState.h"
#include "TestHost.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// How the player gets to the page: the city's button of that name, or, with no button,
// pages::open over the city with the opener's flags; no button and no flag: a scene.
struct Row {
    const char* page;
    const char* button;
    bool* depthFlag;
    bool ownLeaving;
    void (*prepare)();  // what the player's club needs for the button to open it, or null
};

void ladderUnlocked() { global_UserLevel = "20"; }
// The seven-day gift, the turntable and the recharge rewards on offer: their buttons shown.
void offersShown() { isSevenDaysGift = qtcjFlag = qtczFlag = 1; }

const Row kRows[] = {
    {"MainCityLayer", nullptr, nullptr, false, nullptr},
    {"ChatSystem", "DownMenu19", nullptr, false, nullptr},
    {"CreerRoadSystem", "middleMenu1", nullptr, false, nullptr},
    {"SetLineupSystem", "DownMenu1", nullptr, false, nullptr},
    {"PlayerSystem", "DownMenu5", nullptr, false, nullptr},
    {"CCardProp", "DownMenu6", nullptr, false, nullptr},
    {"TacticalUpgradeSystem", "DownMenu2", nullptr, false, nullptr},
    {"FightingSystem", "DownMenu9", nullptr, false, nullptr},
    {"CFriend", nullptr, &global_bIsSecondLayerOpen, true, nullptr},
    {"SportsHallSystem", nullptr, &global_bIsThirdLayerOpen, true, nullptr},
    {"TrainingCenterSystem", nullptr, &global_bIsThirdLayerOpen, true, nullptr},
    {"CPlayerUpgrade", "DownMenu3", nullptr, false, nullptr},
    {"CPlayerPromoteStep", "DownMenu4", nullptr, false, nullptr},
    {"CEquipmentSystemLayer", "DownMenu7", nullptr, false, nullptr},
    {"CStrenghenPage", nullptr, &global_bIsSecondLayerOpen, false, nullptr},
    {"SevenDaysPackageSystem", "DownMenu10", nullptr, false, offersShown},
    {"DarkMarket", "middleMenu3", nullptr, false, nullptr},
    {"WealClubSystem", "middleMenu4", nullptr, false, nullptr},
    {"SuperMarketSystem", "middleMenu5", nullptr, false, nullptr},
    {"LuckyMallSystem", "DownMenu8", nullptr, false, nullptr},
    {"LuckyTurnTable", "DownMenu16", nullptr, false, offersShown},
    {"RechargePresent", "DownMenu17", nullptr, false, offersShown},
    {"PresentExchange", "DownMenu18", nullptr, false, nullptr},
    {"RechargeSystem", nullptr, &global_bIsSecondLayerOpen, true, nullptr},
    {"RechargeSystem360", nullptr, &global_bIsSecondLayerOpen, false, nullptr},
    {"RechargeSystemBR", nullptr, &global_bIsSecondLayerOpen, false, nullptr},
    {"MultiRechargeSystem", nullptr, nullptr, false, nullptr},
    {"SpecificRechargeSystem", nullptr, nullptr, false, nullptr},
    {"CHighLadder", "middleMenu2", nullptr, false, ladderUnlocked},
};

const Row* rowFor(const std::string& page) {
    for (const Row& r : kRows)
        if (page == r.page) return &r;
    return nullptr;
}

// The client's requests so far: the first reply lands in the frame that sends the first request.
size_t g_requests = 0;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// One open of the page, the city as the running scene: the opener and the first frame, and the
// frame of its first reply (the open frame's time when that frame carried it), -1 for none
// within 8 s.
struct Sample {
    double openMs = -1;
    double replyMs = -1;
};

bool isScene(const Row& r) { return !r.button && !r.depthFlag; }

Sample openOnce(const Row& row) {
    Sample s;
    if (row.prepare) row.prepare();
    if (isScene(row)) {
        size_t before = g_requests;
        auto t0 = Clock::now();
        eng::Director::shared()->runWithScene(pages::scene(row.page));
        eng::TestHost::advanceFrames(1);
        s.openMs = msSince(t0);
        if (g_requests != before) s.replyMs = s.openMs;
    } else {
        eng::Director::shared()->runWithScene(MainCityLayer::ShowMainCityLayer());
        eng::TestHost::advanceSeconds(1.5);  // the city idling, its sheets in
        auto cities = eng::TestHost::findAllOfKind<MainCityLayer>();
        if (cities.size() != 1) return s;
        MainCityLayer* city = cities[0];
        eng::Node* button = row.button ? eng::TestHost::findByName(row.button) : nullptr;
        if (row.button && !button) return s;
        if (button) eng::TestHost::touchDown(eng::TestHost::screenCentre(button));
        if (!row.button) city->StopTheTimeUpdate();  // as the city's own buttons do
        const size_t pagesBefore = eng::TestHost::findAllOfKind<ScreenLayer>().size();
        eng::Scene* sceneBefore = eng::Director::shared()->getRunningScene();
        size_t before = g_requests;
        auto t0 = Clock::now();
        if (button) {
            eng::TestHost::touchUp(eng::TestHost::screenCentre(button));
        } else {
            pages::open(row.page, pages::Opener{city, row.depthFlag, row.ownLeaving});
        }
        eng::TestHost::advanceFrames(1);
        s.openMs = msSince(t0);
        if (g_requests != before) s.replyMs = s.openMs;
        // Opened: a page more over the city, or a scene of its own.
        if (eng::TestHost::findAllOfKind<ScreenLayer>().size() <= pagesBefore &&
            eng::Director::shared()->getRunningScene() == sceneBefore)
            return Sample{};
    }
    // The frame that sends the first request receives and handles its reply before it ends.
    for (int frame = 0; s.replyMs < 0 && frame < 480; ++frame) {
        size_t before = g_requests;
        auto t0 = Clock::now();
        eng::TestHost::advanceFrames(1);
        double ms = msSince(t0);
        if (g_requests != before) s.replyMs = ms;
    }
    eng::AutoreleasePool::shared().drain();
    return s;
}

void countRequests() {
    MySocket::setRequestObserver([](const std::string&) { ++g_requests; });
}

// ---- warm: one process

enum class What { Open, Reply };

void warm(benchmark::State& state, const Row* row, What what) {
    if (!row) {
        state.SkipWithError("no row in kRows: add how the player opens this page");
        return;
    }
    BenchCity world;
    if (!world.start()) {
        state.SkipWithError("the stand-in game server did not start");
        return;
    }
    countRequests();
    openOnce(*row);  // the first open reads its files
    for (auto _ : state) {
        Sample s = openOnce(*row);
        double ms = what == What::Open ? s.openMs : s.replyMs;
        if (ms < 0) {
            state.SkipWithError(what == What::Open ? "the page did not open" : "sends no request in its first 8 s: no reply frame to time");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
    }
    MySocket::setRequestObserver({});
}

// ---- first: a fresh process per sample

std::string g_self;

// Runs this program with `mode arg` and reads the two figures of its line; false when it failed.
bool childFigures(const char* mode, const char* arg, Sample& out) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        const char* argv[] = {g_self.c_str(), mode, arg, nullptr};
        ::execv(g_self.c_str(), const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string text;
    char buf[256];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    return std::sscanf(text.c_str(), "%lf %lf", &out.openMs, &out.replyMs) == 2;
}

void first(benchmark::State& state, const Row* row, What what) {
    if (!row) {
        state.SkipWithError("no row in kRows: add how the player opens this page");
        return;
    }
    for (auto _ : state) {
        Sample s;
        if (!childFigures("--first-open", row->page, s)) {
            state.SkipWithError("the first-open process failed");
            break;
        }
        double ms = what == What::Open ? s.openMs : s.replyMs;
        if (ms < 0) {
            state.SkipWithError(what == What::Open ? "the page did not open" : "sends no request in its first 8 s: no reply frame to time");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}

// The loading scene's splash up to half its time (it has read the city ahead by then, the
// login screen not yet replacing it): the longest of its frames in ms.
double showSplash() {
    eng::Director::shared()->runWithScene(CLoading360::scene());
    double longest = 0;
    const int frames = static_cast<int>(CLoading360::kSplashSeconds * 60 / 2);
    for (int i = 0; i < frames; ++i) {
        auto t0 = Clock::now();
        eng::TestHost::advanceFrames(1);
        longest = std::max(longest, msSince(t0));
    }
    return longest;
}

// The longest splash frame of a fresh process (`--splash`).
void splash(benchmark::State& state) {
    for (auto _ : state) {
        Sample s;
        if (!childFigures("--splash", "-", s)) {
            state.SkipWithError("the splash process failed");
            break;
        }
        state.SetIterationTime(s.openMs / 1000.0);
    }
}

int splashChild() {
    BenchCity world;
    if (!world.start()) return 3;
    std::printf("%.6f 0\n", showSplash());
    std::fflush(stdout);
    return 0;
}

int firstOpenChild(const char* page) {
    const Row* row = rowFor(page);
    if (!row) return 2;
    BenchCity world;
    if (!world.start()) return 3;
    countRequests();
    // The splash's frames, short of its end (the login screen is not part of this road).
    showSplash();
    Sample s = openOnce(*row);
    MySocket::setRequestObserver({});
    std::printf("%.6f %.6f\n", s.openMs, s.replyMs);
    std::fflush(stdout);
    return s.openMs < 0 ? 4 : 0;
}

void registerAll() {
    benchmark::RegisterBenchmark("BM_SplashLongestFrame", splash)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMicrosecond);
    for (const pages::Description* d = pages::begin(); d != pages::end(); ++d) {
        const Row* row = rowFor(d->name);
        const std::string name = d->name;
        auto add = [&](const char* family, void (*fn)(benchmark::State&, const Row*, What), What what, int iters) {
            benchmark::RegisterBenchmark((std::string(family) + "/" + name).c_str(), fn, row, what)
                ->UseManualTime()
                ->Iterations(iters)
                ->Unit(benchmark::kMicrosecond);
        };
        add("BM_PageOpen", warm, What::Open, 20);
        add("BM_PageReplyFrame", warm, What::Reply, 20);
        add("BM_PageFirstOpen", first, What::Open, 3);
        add("BM_PageFirstReplyFrame", first, What::Reply, 3);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--first-open") == 0) return firstOpenChild(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--splash") == 0) return splashChild();
    char self[4096];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    g_self = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string(argv[0]);
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
