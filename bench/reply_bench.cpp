// The whole handling of a reply, as the client hands it to a screen: the split into lines,
// the reading into engine containers and the dispatch to the screen's (empty) handlers.
// Replies of 1 KB, 64 KB and 1 MiB shaped like the game's: an array of elements with "c"
// and "p", one carrying a list of player records beside "p", one a nested list of records.
// Beside it the tree path (an ordered JSON tree, then converted) and RapidJSON's in-place DOM
// parse of the same bytes, for comparison.
#include "JsonTree.h"
#include "Log.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <rapidjson/document.h>
#include <map>
#include <vector>
#include <string>

namespace {

// The heap keeps what it grows to, whichever benchmark ran before: otherwise freeing a 1 MiB
// reply's memory hands it back to the kernel and the next iteration faults it in again, and
// how often depends on what ran earlier in the process, for either side of the comparison.
const bool g_heapKept = [] {
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    return true;
}();

std::string record(int i) {
    return "{\"bk\":\"qy" + std::to_string(1000 + i % 45) + "\",\"dj\":\"" + std::to_string(i % 60 + 1) +
           "\",\"ysc\":\"" + std::to_string(i % 5 + 1) + "\",\"pz\":\"" + std::to_string(i % 15 + 1) +
           "\",\"wz\":\"PG\",\"gz\":\"1200\",\"zzd\":" + std::to_string(3456 + i) +
           ",\"jy\":\"5520\",\"dfc\":\"61\",\"ph\":\"58\",\"wd\":\"49\",\"tt\":\"66\",\"psd\":\"71\","
           "\"name\":\"王大伟\"}";
}

// About `bytes` long: "gbbi" with the club values in "p" and the roster in "n", then "gpl"
// whose "p" is a list of lists of match records.
std::string makeReply(size_t bytes) {
    std::string roster, rounds;
    for (int i = 0; roster.size() + rounds.size() < bytes - 200; ++i) {
        if (i % 2 == 0) {
            if (!roster.empty()) roster += ',';
            roster += record(i);
        } else {
            if (!rounds.empty()) rounds += ',';
            rounds += "[{\"r\":" + std::to_string(i) + ",\"s\":\"98:87\",\"w\":true},{\"r\":" + std::to_string(i + 1) +
                      ",\"s\":\"77:80\",\"w\":false,\"t\":1.5}]";
        }
    }
    return "[{\"c\":\"gbbi\",\"p\":{\"jjxs\":\"150\",\"jjjc\":\"12\",\"ubv\":\"7\"},\"n\":[" + roster +
           "]},{\"c\":\"gpl\",\"p\":[" + rounds + "]}]\r\n{\"c\":\"perr\"}\r\n";
}

// The screen's side: expected commands whose handlers do nothing.
void expectAll(ReplyHandler& h) {
    h.expect("gbbi", [](eng::Ref*, eng::Dictionary*) {}).expect("gpl", [](eng::Ref*, eng::Dictionary*) {});
}

void setBytes(benchmark::State& state, const std::string& reply) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
    state.SetComplexityN(static_cast<int64_t>(reply.size()));
}

// The timed loop: the reply split, handed to the screen's handler and freed at the frame's end.
void handleEveryIteration(benchmark::State& state, ReplyHandler& h, const std::string& reply) {
    for (auto _ : state) {
        eng::Array* lines = newReplyLines(reply);
        h.callSocketFinished(lines);
        lines->release();
        eng::AutoreleasePool::shared().drain();
        eng::LogCapture::shared().clear();
    }
    setBytes(state, reply);
}

void BM_ReplyHandling(benchmark::State& state) {
    eng::LogCapture::shared().setEcho(false);
    const std::string reply = makeReply(static_cast<size_t>(state.range(0)));
    ReplyUi ui;
    ReplyHandler h(nullptr, &ui, ReplyHandler::Form::Immediate);
    expectAll(h);
    handleEveryIteration(state, h, reply);
}

// Every member of every record asked for, as a page that shows the whole reply would: the
// leaves a reader leaves as texts are made then.
void readAll(eng::Ref* r, size_t& texts) {
    if (auto* d = dynamic_cast<eng::Dictionary*>(r)) {
        for (const std::string& k : d->keys()) readAll(d->objectForKey(k), texts);
    } else if (auto* a = dynamic_cast<eng::Array*>(r)) {
        for (eng::Ref* e : *a) readAll(e, texts);
    } else if (auto* s = dynamic_cast<eng::String*>(r)) {
        texts += s->length();
    }
}

void BM_ReplyHandlingReadingEveryLeaf(benchmark::State& state) {
    eng::LogCapture::shared().setEcho(false);
    const std::string reply = makeReply(static_cast<size_t>(state.range(0)));
    ReplyUi ui;
    ReplyHandler h(nullptr, &ui, ReplyHandler::Form::Immediate);
    size_t texts = 0;
    auto all = [&texts](eng::Ref*, eng::Dictionary* element) { readAll(element, texts); };
    h.expect("gbbi", all).expect("gpl", all);
    handleEveryIteration(state, h, reply);
    benchmark::DoNotOptimize(texts);
}

// The previous path: lines copied into a list, then into engine strings, then again for the
// handler; each line parsed into an ordered tree and converted into containers.
void BM_ReplyHandlingTree(benchmark::State& state) {
    eng::LogCapture::shared().setEcho(false);
    const std::string reply = makeReply(static_cast<size_t>(state.range(0)));
    std::map<std::string, ReplyHandler::AnyHandler> handlers{{"gbbi", [](eng::Ref*, eng::Dictionary*) {}},
                                                             {"gpl", [](eng::Ref*, eng::Dictionary*) {}}};
    for (auto _ : state) {
        auto* lines = new eng::Array();
        for (const std::string& l : splitReplyLines(reply)) {
            auto* s = new eng::String(l);
            lines->addObject(s);
            s->release();
        }
        std::vector<std::string> got;
        for (eng::Ref* r : *lines) got.push_back(static_cast<eng::String*>(r)->getString());
        for (const std::string& line : got) {
            JsonDocument doc = JsonDocument::parse(line);
            if (!doc.ok() || line[0] != '[') continue;
            for (eng::Ref* e : *getJSONArray(doc.root())) {
                auto* element = static_cast<eng::Dictionary*>(e);
                auto it = handlers.find(element->valueForKey("c")->getString());
                if (it != handlers.end()) it->second(element->objectForKey("p"), element);
            }
        }
        lines->release();
        eng::AutoreleasePool::shared().drain();
        eng::LogCapture::shared().clear();
    }
    setBytes(state, reply);
}

// The yardstick: RapidJSON's in-place DOM parse of the same lines (a copy of each, parsed
// where it stands), with nothing read out of it.
void BM_ReplyRapidJsonInsitu(benchmark::State& state) {
    const std::string reply = makeReply(static_cast<size_t>(state.range(0)));
    const std::vector<std::string> lines = splitReplyLines(reply);
    std::string copy;
    for (auto _ : state) {
        for (const std::string& line : lines) {
            copy = line;
            rapidjson::Document doc;
            doc.ParseInsitu(&copy[0]);
            benchmark::DoNotOptimize(doc.HasParseError());
        }
    }
    setBytes(state, reply);
}

}  // namespace

BENCHMARK(BM_ReplyRapidJsonInsitu)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplyHandling)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplyHandlingReadingEveryLeaf)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplyHandlingTree)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
