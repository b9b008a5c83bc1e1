// Lookups on the game database the build makes: one value by key, and a 30-key IN list
// as the card pages run it; each with the statement cache and with a fresh prepare per run.
#include "DBLookup.h"
#include "FileUtils.h"
#include "Log.h"
#include "MySqlite.h"
#include "PlayerState.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Sets up a private copy of the database for the whole run. Both roots are set before copyData,
// and the copy is made before MyOpen opens the database.
struct Database {
    Database() {
        eng::LogCapture::shared().setEcho(false);
        std::string db = BM_GAME_DB;
        char tmpl[] = "/tmp/db_bench_XXXXXX";
        dir = mkdtemp(tmpl);
        eng::FileUtils::shared().setPackageRoot(db.substr(0, db.rfind('/')));
        eng::FileUtils::shared().setWritableRoot(dir);
        copyData(GAME_DATABASE_NAME);
        global_pDB = CMySqlite::MyOpen();
        char key[16];
        // Gives "qy0001" to "qy0045"; singleValue wraps its index at the same 45, so the two
        // numbers must change together.
        for (int i = 1; i <= 45; ++i) {
            std::snprintf(key, sizeof key, "qy%04d", i);
            players.push_back(key);
        }
        // Takes the even numbers, "kp0002" to "kp0060". inList expects a row for each of these 30
        // keys.
        for (int i = 1; i <= 30; ++i) {
            std::snprintf(key, sizeof key, "kp%04d", i * 2);
            cards.push_back(key);
        }
    }
    // The order matters: the database is closed before its file goes, and the folder can be
    // removed only once it is empty.
    ~Database() {
        CMySqlite::MyClose();
        std::remove((dir + "/" GAME_DATABASE_NAME).c_str());
        std::remove(dir.c_str());
    }
    std::string dir;
    std::vector<std::string> players, cards;
};

// Built on first use and shared by the benchmarks, which call it ahead of their timed loops, so
// the copying is not measured.
Database& database() {
    static Database d;
    return d;
}

void singleValue(benchmark::State& state, bool cached) {
    Database& db = database();
    DBLookup::setStatementCacheEnabled(cached);
    DBLookupState& s = DBLookupState::named("BenchSingle");
    size_t i = 0;
    for (auto _ : state) {
        // Moving through the keys makes successive lookups ask for different players instead of
        // repeating one.
        const std::string& v = s.lookupValue(DBQuery("zq_basketballer").where("key", db.players[i++ % 45]), "p_cname");
        benchmark::DoNotOptimize(v.data());
    }
    // The switch outlives this function, so it is turned back on for whatever runs next.
    DBLookup::setStatementCacheEnabled(true);
}

void inList(benchmark::State& state, bool cached) {
    Database& db = database();
    DBLookup::setStatementCacheEnabled(cached);
    DBLookupState& s = DBLookupState::named("BenchInList");
    for (auto _ : state) {
        eng::Array* rows = s.lookupRows(DBQuery("zq_prop")
                                            .columns({"key", "p_baller_experience", "p_img", "p_level", "p_name"})
                                            .whereIn("key", db.cards));
        if (rows->count() != 30) state.SkipWithError("expected 30 rows");
        // Frees the pooled objects of this pass, so they do not pile up over the iterations; its
        // cost is part of the measured time. It must follow the count check, which still reads
        // rows.
        eng::AutoreleasePool::shared().drain();
    }
    DBLookup::setStatementCacheEnabled(true);
}

void BM_SingleValueByKey(benchmark::State& state) { singleValue(state, true); }
void BM_SingleValueByKey_Reprepared(benchmark::State& state) { singleValue(state, false); }
void BM_InList30Rows(benchmark::State& state) { inList(state, true); }
void BM_InList30Rows_Reprepared(benchmark::State& state) { inList(state, false); }

}  // namespace

BENCHMARK(BM_SingleValueByKey);
BENCHMARK(BM_SingleValueByKey_Reprepared);
BENCHMARK(BM_InList30Rows);
BENCHMARK(BM_InList30Rows_Reprepared);
