/*
 * Plays scripted replies back over a loopback TCP socket and keeps the request line each
 * connection sent. The constructor binds and listens before it starts the thread; serveLoop
 * accepts a connection and hands it to serve, which reads up to a newline, then records the line
 * and picks the reply. script and requests are called from outside that thread, so the replies,
 * the index and the recorded lines are touched only under m_mutex.
 */
#include "LoopbackResponder.h"
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 1000;
constexpr size_t kMaxRequestBytes = 1 << 20;

bool readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    int n;
    do n = ::poll(&p, 1, ms);
    while (n < 0 && errno == EINTR);
    return n > 0;
}

}  // namespace

LoopbackResponder::LoopbackResponder() {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0 here, so the kernel picks a free one and getsockname reads it back.
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa) < 0 ||
        ::listen(m_listener, 16) < 0)
        return;
    socklen_t len = sizeof sa;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&sa), &len);
    m_port = ntohs(sa.sin_port);
    // Started last, once the listener and port are set; after a failed setup there is no thread
    // and port() stays 0.
    m_thread = std::thread([this] { serveLoop(); });
}

LoopbackResponder::~LoopbackResponder() {
    m_stop = true;
    // Joined before the close, so the loop never polls a closed descriptor.
    if (m_thread.joinable()) m_thread.join();
    if (m_listener >= 0) ::close(m_listener);
}

void LoopbackResponder::script(std::vector<std::string> replies) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replies = std::move(replies);
    m_next = 0;
    m_requests.clear();
}

std::vector<std::string> LoopbackResponder::requests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void LoopbackResponder::serveLoop() {
    while (!m_stop) {
        if (!readable(m_listener, 20)) continue;
        int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        serve(fd);
        ::close(fd);
    }
}

void LoopbackResponder::serve(int fd) {
    std::string got;
    char buf[4096];
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (got.find('\n') == std::string::npos && got.size() < kMaxRequestBytes &&
           std::chrono::steady_clock::now() < until) {
        if (!readable(fd, 20)) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
    }
    std::string reply;
    {
        // Recorded before the reply is sent, so a client holding its reply finds its line in
        // requests().
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(got.substr(0, got.find('\n')));
        if (m_next < m_replies.size()) reply = m_replies[m_next++];
    }
    if (reply == kResetReply) {
        // Lingering for zero seconds makes the close in serveLoop send a reset.
        linger hard{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        return;
    }
    size_t off = 0;
    while (off < reply.size()) {
        ssize_t n = ::send(fd, reply.data() + off, reply.size() - off, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        off += static_cast<size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
}
