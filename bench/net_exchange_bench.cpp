// One request and its reply on loopback (goal: median under 1 ms).
#include "Log.h"
#include "MySocket.h"
#include "PlayerState.h"
#include "ReplyHandler.h"
#include "RequestEnvelope.h"
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <string>
#include <thread>

namespace {

// Accepts, reads the request line, writes a fixed reply, closes.
class TinyServer {
public:
    explicit TinyServer(std::string reply) : m_reply(std::move(reply)) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        ::listen(m_fd, 128);
        socklen_t len = sizeof sa;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&sa), &len);
        m_port = ntohs(sa.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~TinyServer() {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    unsigned short port() const { return m_port; }

private:
    void run() {
        char buf[4096];
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            int c = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            std::string got;
            while (got.find('\n') == std::string::npos) {
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                got.append(buf, static_cast<size_t>(n));
            }
            ::send(c, m_reply.data(), m_reply.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }

    std::string m_reply;
    int m_fd = -1;
    unsigned short m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class Counter : public MySocketDelegate {
public:
    void callSocketFinished(eng::Array* lines) override { n += lines->count(); }
    size_t n = 0;
};

void BM_LoopbackExchange(benchmark::State& state) {
    eng::LogCapture::shared().setEcho(false);
    TinyServer server("[{\"c\":\"abo\",\"p\":{\"ug\":\"100\",\"gc\":\"20\"}}]\r\n");
    global_UserKey.setString("UK0001");
    global_sin.setString("sin");
    global_ln.setString("ln");
    const std::string content = GameRequest("ml", "abo").add("x", "1").content();
    Counter c;
    MySocket* client = MySocket::sharedDirector();
    for (auto _ : state) {
        client->m_pDelegate = &c;
        client->beginCommunicate("127.0.0.1", server.port(), content);
        eng::LogCapture::shared().clear();
    }
    if (c.n != static_cast<size_t>(state.iterations())) state.SkipWithError("a reply went missing");
    client->m_pDelegate = nullptr;
}
BENCHMARK(BM_LoopbackExchange)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
