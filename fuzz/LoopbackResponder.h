#pragma once
// The other side of every exchange a fuzzed screen makes: one thread on 127.0.0.1 that
// takes the connections one at a time, reads the request line, writes the next scripted
// reply (nothing once the script is used up) and closes. Every wait is bounded, so a client
// that never sends costs a second, not a hang.
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <atomic>

class LoopbackResponder {
public:
    // A reply of exactly these bytes resets the connection instead.
    static constexpr const char* kResetReply = "!reset";

    LoopbackResponder();
    ~LoopbackResponder();
    LoopbackResponder(const LoopbackResponder&) = delete;
    LoopbackResponder& operator=(const LoopbackResponder&) = delete;

    unsigned short port() const { return m_port; }
    // The replies to the next exchanges, in order; forgets what was left of the last script.
    void script(std::vector<std::string> replies);
    // The request lines taken since the last script.
    std::vector<std::string> requests();

private:
    void serveLoop();
    void serve(int fd);

    int m_listener = -1;
    unsigned short m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::string> m_replies;
    size_t m_next = 0;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};
