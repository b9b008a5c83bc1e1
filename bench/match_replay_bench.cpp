// A whole match replayed headless at the highest speed: the match command and the three
// quarter reports against the stand-in game server on loopback, every event fired, every
// frame of the four quarters run. Reports how many times faster than real time it plays
// (goal: at least 1000).
#include "BattlePage/BattlePage.h"
#include "Director.h"
#include "FileUtils.h"
#include "GameServer.h"
#include "Log.h"
#include "MySqlite.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include "Scheduler.h"
#include "Sprite.h"
#include "TestHost.h"
#include "UserDefault.h"
#include "World.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <string>

namespace {

struct Ended : CBattlePageDelegate {
    bool done = false;
    void callRewardPage(eng::Dictionary*, eng::Dictionary*, std::vector<std::string>&, std::vector<std::string>&) override {
        done = true;
    }
};

struct Setup {
    Setup() {
        eng::LogCapture::shared().setEcho(false);
        eng::TestHost::reset();
        std::string db = BM_GAME_DB;
        char tmpl[] = "/tmp/match_bench_XXXXXX";
        dir = mkdtemp(tmpl);
        eng::FileUtils::shared().setPackageRoot(db.substr(0, db.rfind('/')));
        eng::FileUtils::shared().setWritableRoot(dir);
        copyData(GAME_DATABASE_NAME);
        global_pDB = CMySqlite::MyOpen();
        world.loadDatabase(db);
        standin::GameServer::Options o;
        o.kit.echoLog = false;
        server = std::make_unique<standin::GameServer>(world, o);
        server->start();
        world.registerAccount("bench", "x", "account", &account);
        world.createClub(account, "测速队", "team_2.png");
        // A club past its tutorial: its career matches are played as they fall, not retried.
        world.editClub(account, [](standin::World::Club& c) { standin::World::establish(c); });
        auto login = world.openSession(account);
        global_UserKey.setString(world.clubOf(account)->userKey);
        global_sin.setString(login->sin);
        global_ln.setString(login->ln);
        eng::UserDefault::shared().setStringForKey(kGameServerHostSetting, "127.0.0.1");
        eng::UserDefault::shared().setStringForKey(kGameServerPortSetting, std::to_string(server->port()));
        for (const std::string& sheet : matchSheetList()) eng::SpriteFrameCache::shared().addSpriteFramesWithFile(sheet);
        scene = eng::Scene::create();
        eng::Director::shared()->runWithScene(scene);
        eng::TestHost::advanceFrames(1);
    }
    ~Setup() {
        server->stop();
        CMySqlite::MyClose();
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    // The pre-match dictionary as the pre-match page hands it on.
    eng::Dictionary* preMatch(const std::string& opponent) {
        standin::Request r;
        r.body = standin::Json{{"nk", opponent}};
        standin::Json p = standin::Json::parse(server->matches().preMatch(r, *world.account(account)).lines.at(0))[0]["p"];
        eng::Dictionary* d = eng::Dictionary::create();
        eng::Dictionary* payload = eng::Dictionary::create();
        for (auto it = p.begin(); it != p.end(); ++it) payload->setObject(eng::String::create(it.value().get<std::string>()), it.key());
        d->setObject(payload, "p");
        d->setObject(eng::String::create("1"), "scene");
        return d;
    }

    std::string dir;
    standin::World world{false};
    std::unique_ptr<standin::GameServer> server;
    int account = 0;
    eng::Scene* scene = nullptr;
};

void BM_WholeMatchAtSpeedFour(benchmark::State& state) {
    static Setup setup;
    double played = 0, wall = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        setup.world.editClub(setup.account, [](standin::World::Club& c) { c.stamina = 100; });
        setup.server->matches().setSeed(seed++);
        global_nBattleType = 14;
        Ended ended;
        const auto start = std::chrono::steady_clock::now();
        CBattlePage* page = CBattlePage::ShowBattlePage();
        // The first career stage: the only one a club that has won nothing may play.
        page->initInfo(setup.preMatch("npc0101"), "npc0101");
        setup.scene->addChild(page, 9);
        page->m_delegate = &ended;
        eng::TestHost::advanceFrames(7);
        page->OnSpeedButtonCliked(nullptr);
        page->OnSpeedButtonCliked(nullptr);  // 4
        int frames = 0;
        while (!ended.done && frames < 60 * 600) {
            eng::TestHost::advanceFrames(1);
            ++frames;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A refused match would only run the frame cap: that measures nothing.
        if (!ended.done) {
            state.SkipWithError("the match did not end");
            break;
        }
        // Gone before the next one, or every later match would also run this page's animations.
        page->removeFromParentAndCleanup(true);
        // Game seconds shown: each frame is 1/60 s at the time scale of 4.
        played += frames / 60.0 * 4;
        eng::Scheduler::shared().setTimeScale(1.0f);
        eng::TestHost::advanceFrames(1);
    }
    state.counters["times_real_time"] = wall > 0 ? played / wall : 0;
    state.counters["match_seconds"] = benchmark::Counter(played / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WholeMatchAtSpeedFour)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
