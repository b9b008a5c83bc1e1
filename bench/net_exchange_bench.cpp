// One request and its reply on loopback with the stand-in game server: the profile refresh
// "abo" of the main city, answered from the server's world.
#include "BenchGameServer.h"
#include "Log.h"
#include "MySocket.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include <benchmark/benchmark.h>
#include <string>

namespace {

// Adds up reply lines, not replies: one callback carrying three lines raises n by 3.
class Counter : public MySocketDelegate {
public:
    void callSocketFinished(eng::Array* lines) override { n += lines->count(); }
    size_t n = 0;
};

void BM_LoopbackExchange(benchmark::State& state) {
    eng::LogCapture::shared().setEcho(false);
    BenchGameServer game;
    // SkipWithError only marks the run as failed, so the return is needed to keep the code below
    // from using a server that is not running.
    if (!game.start()) {
        state.SkipWithError("the stand-in game server did not start");
        return;
    }
    standin::GameServer& server = game.server();
    global_UserKey.setString("UK0001");
    global_sin.setString("sin");
    global_ln.setString("ln");
    const std::string content = GameRequest("ml", "abo").add("ouk", "UK0001").content();
    Counter c;
    MySocket* client = MySocket::sharedDirector();
    for (auto _ : state) {
        client->m_pDelegate = &c;
        client->beginCommunicate("127.0.0.1", server.port(), content);
        // Both clears run inside the timed loop, so their small cost is part of the figure; they
        // keep the captured log and the server's records from growing with the iteration count.
        eng::LogCapture::shared().clear();
        server.kit().clearRecords();
    }
    if (c.n < static_cast<size_t>(state.iterations())) state.SkipWithError("a reply went missing");
    // The socket object is shared and outlives this function, while c is on the stack, so the
    // pointer must not stay behind.
    client->m_pDelegate = nullptr;
    server.stop();
}
BENCHMARK(BM_LoopbackExchange)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
