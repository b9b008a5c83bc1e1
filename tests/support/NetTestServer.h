#pragma once
// A scripted TCP server on 127.0.0.1 for the client's tests. It runs on threads of its own
// (the client blocks the main thread): each connection waits for the request line, writes
// the script's reply and closes its side, then keeps reading until the client closes, so
// every byte the client sent is recorded. Everything it waits for is bounded, and it never
// writes to the engine log (which belongs to the main thread).
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

struct Reply {
    std::string bytes;
    // Keep the connection open after writing (until the client gives up and closes).
    bool holdOpen = false;
};

// index: the connection's number in accept order, from 0.
using Script = std::function<Reply(const std::string& requestLine, int index)>;

inline Script always(const std::string& bytes) {
    return [bytes](const std::string&, int) { return Reply{bytes, false}; };
}

// Open descriptors of this process.
inline int openDescriptors() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
        --n;  // the one opendir holds
    }
    return n;
}

class NetTestServer {
public:
    // The longest the server waits for anything before it gives a connection up.
    static constexpr int kLimitMs = 10000;

    explicit NetTestServer(Script script = always("")) : m_script(std::move(script)) {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sa.sin_port = 0;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa) < 0 ||
            ::listen(m_listener, 64) < 0)
            return;
        socklen_t len = sizeof sa;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&sa), &len);
        m_port = ntohs(sa.sin_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }

    ~NetTestServer() {
        m_stop = true;
        if (m_acceptor.joinable()) m_acceptor.join();
        quiesce();
        if (m_listener >= 0) ::close(m_listener);
    }

    NetTestServer(const NetTestServer&) = delete;
    NetTestServer& operator=(const NetTestServer&) = delete;

    unsigned short port() const { return m_port; }
    std::string portText() const { return std::to_string(m_port); }

    void setScript(Script s) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_script = std::move(s);
    }

    // Waits until every connection so far has been closed by the client and let go.
    void quiesce() {
        for (;;) {
            std::vector<std::thread> done;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                done.swap(m_connections);
            }
            if (done.empty()) return;
            for (auto& t : done) t.join();
        }
    }

    // Every byte each connection received, in accept order. Call quiesce() first.
    std::vector<std::string> received() {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> out;
        for (auto& r : m_received) out.push_back(r);
        return out;
    }

    int connections() const { return m_accepted.load(); }

private:
    static bool waitReadable(int fd, int ms) {
        pollfd p{fd, POLLIN, 0};
        int n;
        do n = ::poll(&p, 1, ms);
        while (n < 0 && errno == EINTR);
        return n > 0;
    }

    void acceptLoop() {
        while (!m_stop) {
            if (!waitReadable(m_listener, 20)) continue;
            int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::lock_guard<std::mutex> lock(m_mutex);
            int index = m_accepted++;
            m_received.emplace_back();
            m_connections.emplace_back([this, fd, index] { serve(fd, index); });
        }
    }

    // Reads into got until the client closes, the limit passes or the server stops.
    // Stops early once a line end has arrived when untilLine is set.
    void readInto(int fd, std::string& got, bool untilLine) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLimitMs);
        char buf[4096];
        while (!m_stop && std::chrono::steady_clock::now() < until) {
            if (untilLine && got.find('\n') != std::string::npos) return;
            if (!waitReadable(fd, 20)) continue;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            got.append(buf, static_cast<size_t>(n));
        }
    }

    void serve(int fd, int index) {
        std::string got;
        readInto(fd, got, true);
        size_t end = got.find('\n');
        std::string line = end == std::string::npos ? got : got.substr(0, end);
        Script script;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            script = m_script;
        }
        Reply reply = script ? script(line, index) : Reply{};
        size_t off = 0;
        while (off < reply.bytes.size()) {
            ssize_t n = ::send(fd, reply.bytes.data() + off, reply.bytes.size() - off, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            off += static_cast<size_t>(n);
        }
        if (!reply.holdOpen) ::shutdown(fd, SHUT_WR);
        readInto(fd, got, false);
        ::close(fd);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received[static_cast<size_t>(index)] = got;
    }

    Script m_script;
    int m_listener = -1;
    unsigned short m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_connections;
    std::vector<std::string> m_received;
};

}  // namespace nettest
