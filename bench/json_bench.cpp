// Converting a 64 KB reply line into engine containers (goal: under 1 ms).
#include "JsonUtils.h"
#include "Log.h"
#include <benchmark/benchmark.h>
#include <string>

namespace {

// A club-players reply: "p" with the club values and "n" with one record per player.
const std::string& reply64k() {
    // Built once, by adding records until the written line reaches 65536 bytes, so the result is
    // slightly over 64 KB and stays valid JSON. The line is written anew for each record, which is
    // slow but happens a single time.
    static const std::string text = [] {
        JsonDocument p = JsonDocument::newObject();
        p.addString("jjxs", "150").addString("jjjc", "12").addString("ubv", "7").addString("ubvc", "3");
        JsonDocument n = JsonDocument::newArray();
        JsonDocument element = JsonDocument::newObject();
        element.addString("c", "gbbi").add("p", p);
        std::string out;
        for (int i = 0;; ++i) {
            // The modulo values keep the fields in small ranges while varying them: record 0 has
            // "bk" qy1000 and "dj" 1, record 45 has qy1000 again but "dj" 46, and "dj" returns to
            // 1 at record 60.
            JsonDocument rec = JsonDocument::newObject();
            rec.addString("bk", "qy" + std::to_string(1000 + i % 45)).addString("dj", std::to_string(i % 60 + 1))
                .addString("ysc", std::to_string(i % 5 + 1)).addString("pz", std::to_string(i % 15 + 1))
                .addString("wz", "PG").addString("gz", "1200").addNumber("zzd", 3456 + i).addString("jy", "5520")
                .addString("dfc", "61").addString("ph", "58").addString("wd", "49").addString("tt", "66")
                .addString("psd", "71").addString("ptl", "64").addString("pqd", "52").addString("pcq", "77")
                .addString("name", "王大伟");
            n.pushBack(rec);
            JsonDocument line = JsonDocument::newArray();
            // A fresh copy each round, so "n" is added to an element that does not have it yet.
            JsonDocument e = element;
            e.add("n", n);
            line.pushBack(e);
            out = line.write();
            if (out.size() >= 64 * 1024) break;
        }
        return out;
    }();
    return text;
}

void BM_ParseReply64K(benchmark::State& state) {
    eng::LogCapture::shared().setEcho(false);
    for (auto _ : state) {
        JsonDocument doc = JsonDocument::parse(reply64k());
        benchmark::DoNotOptimize(doc.ok());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply64k().size()));
}

void BM_GetJSONDictionary64K(benchmark::State& state) {
    // Parsed outside the loop, so the time covers the conversion and the drain. The document stays
    // alive as long as element, which was taken from it, is in use.
    JsonDocument doc = JsonDocument::parse(reply64k());
    JsonNode element = doc.root().asArray().at(0);
    for (auto _ : state) {
        eng::Dictionary* d = getJSONDictionary(element);
        benchmark::DoNotOptimize(d);
        eng::AutoreleasePool::shared().drain();
    }
    // Counted in bytes of reply text, though no text is read in the loop, so the throughput
    // compares directly with the other two.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply64k().size()));
}

void BM_ParseAndConvert64K(benchmark::State& state) {
    for (auto _ : state) {
        JsonDocument doc = JsonDocument::parse(reply64k());
        // The line is an array with a single element, hence at(0).
        eng::Dictionary* d = getJSONDictionary(doc.root().asArray().at(0));
        benchmark::DoNotOptimize(d);
        eng::AutoreleasePool::shared().drain();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply64k().size()));
}

}  // namespace

BENCHMARK(BM_ParseReply64K);
BENCHMARK(BM_GetJSONDictionary64K);
BENCHMARK(BM_ParseAndConvert64K);
