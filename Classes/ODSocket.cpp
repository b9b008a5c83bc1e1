/*
 * Wraps one IPv4 socket descriptor, closed when its owner is destroyed, reassigned or created
 * anew. A client calls Create, then Connect, then Send and Recv; a listener calls Create, Bind,
 * Listen and Accept, which yields a new owner for each connection. A descriptor of -1 means
 * closed, and the calls test for it or let the system refuse it. Failed system calls leave their
 * errno in m_error, which success does not reset, so it has meaning only straight after a failure.
 */
#include "ODSocket.h"
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// Names under the reserved "invalid" domain cannot exist, so NameResolve spares them a lookup. One
// trailing dot and letter case are ignored: "Foo.INVALID." matches, while "notinvalid" does not,
// as the suffix includes its dot.
bool endsWithInvalidDomain(const std::string& host) {
    std::string h = host;
    if (!h.empty() && h.back() == '.') h.pop_back();
    for (char& c : h) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::string suffix = ".invalid";
    return h == "invalid" || (h.size() > suffix.size() && h.compare(h.size() - suffix.size(), suffix.size(), suffix) == 0);
}

// Rounds up, so a short wait such as 0.0004 s becomes 1 ms rather than a poll that returns at
// once. Negative seconds give -1, which poll takes as no limit; huge values are capped at the int
// maximum.
int toPollMs(double seconds) {
    if (seconds < 0) return -1;
    double ms = std::ceil(seconds * 1000.0);
    return ms > 2147483647.0 ? 2147483647 : static_cast<int>(ms);
}

// 2.5 s becomes 2 s and 500000 us. An all-zero timeval means no time-out to the socket options, so
// a positive value below one microsecond is raised to 1 us; zero or negative seconds do switch the
// time-out off.
timeval toTimeval(double seconds) {
    timeval tv{};
    if (seconds > 0) {
        tv.tv_sec = static_cast<time_t>(seconds);
        tv.tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(tv.tv_sec)) * 1e6);
        if (tv.tv_sec == 0 && tv.tv_usec == 0) tv.tv_usec = 1;
    }
    return tv;
}

}  // namespace

ODSocket::ODSocket(int fd) : m_fd(fd) {}

ODSocket::~ODSocket() { Close(); }

// The source is left at -1, so its destructor does not close the descriptor that now belongs here.
ODSocket::ODSocket(ODSocket&& other) noexcept : m_fd(other.m_fd), m_error(other.m_error) { other.m_fd = -1; }

ODSocket& ODSocket::operator=(ODSocket&& other) noexcept {
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        m_error = other.m_error;
        other.m_fd = -1;
    }
    return *this;
}

bool ODSocket::Create(int af, int type, int protocol) {
    Close();
    m_fd = ::socket(af, type | SOCK_CLOEXEC, protocol);
    if (m_fd < 0) {
        m_error = errno;
        return false;
    }
    return true;
}

bool ODSocket::Connect(const std::string& host, unsigned short port, double timeoutSeconds) {
    if (m_fd < 0) {
        m_error = EBADF;
        return false;
    }
    // The address comes back in network byte order already, so unlike the port it is stored below
    // without conversion.
    uint32_t addr = NameResolve(host);
    if (addr == INADDR_NONE) {
        m_error = EHOSTUNREACH;
        return false;
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = addr;

    // Non-blocking connect, so a silent address costs at most the time-out.
    int flags = ::fcntl(m_fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(m_fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        m_error = errno;
        return false;
    }
    int rc = ::connect(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    // EINPROGRESS and EINTR both mean the connection is still being made in the background, so
    // they go on to the wait; any other error is final.
    if (rc < 0 && errno != EINPROGRESS && errno != EINTR) {
        m_error = errno;
        ::fcntl(m_fd, F_SETFL, flags);
        return false;
    }
    if (rc < 0) {
        pollfd p{m_fd, POLLOUT, 0};
        int n;
        do n = ::poll(&p, 1, toPollMs(timeoutSeconds));
        while (n < 0 && errno == EINTR);
        if (n <= 0) {
            m_error = n == 0 ? ETIMEDOUT : errno;
            ::fcntl(m_fd, F_SETFL, flags);
            return false;
        }
        int err = 0;
        socklen_t len = sizeof err;
        // Poll reports the socket ready when the connect failed as well, for example when refused;
        // only SO_ERROR tells the outcome.
        if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &err, &len) < 0) err = errno;
        if (err != 0) {
            m_error = err;
            ::fcntl(m_fd, F_SETFL, flags);
            return false;
        }
    }
    ::fcntl(m_fd, F_SETFL, flags);
    return true;
}

// All or nothing for the caller: partial sends are continued until len bytes are handed to the
// system, otherwise the result is -1, even if some bytes went out. With a send time-out set, a
// stalled send ends here as an error.
int ODSocket::Send(const char* buf, int len, int flags) {
    if (m_fd < 0 || len < 0) return -1;
    int sent = 0;
    while (sent < len) {
        // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error; without it
        // SIGPIPE would by default end the process.
        ssize_t n = ::send(m_fd, buf + sent, static_cast<size_t>(len - sent), flags | MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            m_error = n < 0 ? errno : EPIPE;
            return -1;
        }
        sent += static_cast<int>(n);
    }
    return len;
}

// Returns what one read delivers, which may be less than len. On a stream 0 means the peer has
// closed, and -1 is an error.
int ODSocket::Recv(char* buf, int len, int flags) {
    if (m_fd < 0) return -1;
    for (;;) {
        ssize_t n = ::recv(m_fd, buf, static_cast<size_t>(len), flags);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) m_error = errno;
        return static_cast<int>(n);
    }
}

// 1 means that Recv will not block, which includes a close or an error waiting to be reported; 0
// is a time-out and -1 a failure.
int ODSocket::WaitReadable(double timeoutSeconds) {
    if (m_fd < 0) return -1;
    pollfd p{m_fd, POLLIN, 0};
    int n;
    do n = ::poll(&p, 1, toPollMs(timeoutSeconds));
    while (n < 0 && errno == EINTR);
    if (n < 0) m_error = errno;
    return n < 0 ? -1 : (n == 0 ? 0 : 1);
}

bool ODSocket::SetRecvTimeout(double seconds) {
    timeval tv = toTimeval(seconds);
    if (m_fd < 0 || ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) < 0) {
        m_error = m_fd < 0 ? EBADF : errno;
        return false;
    }
    return true;
}

bool ODSocket::SetSendTimeout(double seconds) {
    timeval tv = toTimeval(seconds);
    if (m_fd < 0 || ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) < 0) {
        m_error = m_fd < 0 ? EBADF : errno;
        return false;
    }
    return true;
}

int ODSocket::Close() {
    if (m_fd < 0) return 0;
    int rc = ::close(m_fd);
    // Cleared even if close failed, since the number may soon be reused for another file and a
    // second close would hit that one.
    m_fd = -1;
    return rc;
}

// Takes a numeric IPv4 address only; names are not looked up. With port 0 the system picks a free
// port, which LocalPort then tells.
bool ODSocket::Bind(unsigned short port, const std::string& address) {
    if (m_fd < 0) return false;
    int one = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1) {
        m_error = EINVAL;
        return false;
    }
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) < 0) {
        m_error = errno;
        return false;
    }
    return true;
}

bool ODSocket::Listen(int backlog) {
    if (m_fd < 0 || ::listen(m_fd, backlog) < 0) {
        m_error = m_fd < 0 ? EBADF : errno;
        return false;
    }
    return true;
}

ODSocket ODSocket::Accept(std::string* fromAddress) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    int fd;
    do fd = ::accept4(m_fd, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        m_error = errno;
        return ODSocket();
    }
    if (fromAddress) {
        char text[INET_ADDRSTRLEN] = {0};
        ::inet_ntop(AF_INET, &sa.sin_addr, text, sizeof text);
        *fromAddress = text;
    }
    return ODSocket(fd);
}

unsigned short ODSocket::LocalPort() const {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (m_fd < 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&sa), &len) < 0) return 0;
    return ntohs(sa.sin_port);
}

uint32_t ODSocket::NameResolve(const std::string& host) {
    in_addr a{};
    if (::inet_pton(AF_INET, host.c_str(), &a) == 1) return a.s_addr;
    if (host.empty() || endsWithInvalidDomain(host)) return INADDR_NONE;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    uint32_t out = INADDR_NONE;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &res) == 0) {
        for (addrinfo* r = res; r; r = r->ai_next) {
            // The first IPv4 entry wins; later ones are not tried if connecting to it fails.
            if (r->ai_family == AF_INET && r->ai_addr) {
                out = reinterpret_cast<sockaddr_in*>(r->ai_addr)->sin_addr.s_addr;
                break;
            }
        }
    }
    if (res) ::freeaddrinfo(res);
    return out;
}

std::string ODSocket::DnsParse(const std::string& host) {
    uint32_t addr = NameResolve(host);
    if (addr == INADDR_NONE) return std::string();
    in_addr a{};
    a.s_addr = addr;
    char text[INET_ADDRSTRLEN] = {0};
    ::inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}
