#pragma once
// A thin wrapper of one BSD TCP socket (IPv4). The wrapper owns its descriptor: Close() or
// the destructor closes it, and it cannot be copied, so one descriptor is never closed twice.
#include <cstddef>
#include <cstdint>
#include <string>

class ODSocket {
public:
    // Stores the descriptor; -1 means none.
    explicit ODSocket(int fd = -1);
    ~ODSocket();
    ODSocket(const ODSocket&) = delete;
    ODSocket& operator=(const ODSocket&) = delete;
    ODSocket(ODSocket&& other) noexcept;
    ODSocket& operator=(ODSocket&& other) noexcept;

    // Platform socket start-up and shut-down; nothing to do here.
    static int Init() { return 0; }
    static int Clean() { return 0; }

    // Opens a socket (closing one held before); true on success.
    bool Create(int af, int type, int protocol = 0);
    // Resolves the host with NameResolve and connects to that address and port. Waits at
    // most timeoutSeconds for the connection (a negative value waits as long as the system
    // does). True when connected.
    bool Connect(const std::string& host, unsigned short port, double timeoutSeconds = -1);
    // Sends until every byte is out; -1 as soon as one send fails or sends nothing, else len.
    // A peer that has gone away gives -1, never a signal.
    int Send(const char* buf, int len, int flags = 0);
    // One receive call: the byte count, 0 when the peer closed, -1 on error or time-out.
    int Recv(char* buf, int len, int flags = 0);
    // Waits until data (or the peer's close) can be read: 1 ready, 0 time-out, -1 error.
    int WaitReadable(double timeoutSeconds);
    // Time limits the system applies to each receive and each send (SO_RCVTIMEO and
    // SO_SNDTIMEO); 0 or less removes the limit.
    bool SetRecvTimeout(double seconds);
    bool SetSendTimeout(double seconds);
    int Close();
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    // Server side; the game client uses none of these.
    bool Bind(unsigned short port, const std::string& address = "0.0.0.0");
    bool Listen(int backlog = 5);
    // The accepted connection, or a socket without a descriptor on failure.
    ODSocket Accept(std::string* fromAddress = nullptr);
    // The port the socket is bound to (after Bind with port 0), or 0.
    unsigned short LocalPort() const;

    // errno of the last failed call.
    int GetError() const { return m_error; }

    // The host as an IPv4 address in network byte order: a dotted address as it is;
    // otherwise the first IPv4 address a look-up gives; if both fail the all-ones address
    // (INADDR_NONE), which cannot be connected to. Names under the reserved ".invalid"
    // domain never resolve and are not looked up.
    static uint32_t NameResolve(const std::string& host);
    // A look-up into text: the dotted form of NameResolve, or empty when it fails.
    static std::string DnsParse(const std::string& host);

private:
    int m_fd = -1;
    int m_error = 0;
};
