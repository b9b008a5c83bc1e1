#pragma once
// The process-wide client of the account and game servers. One request is one line on a
// fresh TCP connection; the reply is read until the server closes, split into lines and
// handed to the delegate before setArray returns. It blocks the main thread, bounded by the
// connect and receive time-outs.
#include "Containers.h"
#include "Layer.h"
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class MySocketDelegate {
public:
    virtual ~MySocketDelegate() = default;
    // The reply: one engine string per non-empty line, in arrival order. Only called when
    // there is at least one line. Sending the next request from here is safe.
    virtual void callSocketFinished(eng::Array* lines) { (void)lines; }
    // The exchange ended without a single line: nothing listening, a time-out, a reset, an
    // over-size or an empty reply. Called instead of callSocketFinished.
    virtual void callSocketNoReply() {}
};

struct MySocketSettings {
    double connectTimeoutSeconds = 5.0;
    // The whole reply must have arrived (the server closed) within this time after the send.
    double receiveTimeoutSeconds = 15.0;
    // A longer reply is dropped.
    size_t maxReplyBytes = 1024 * 1024;
};

class MySocket : public eng::Layer {
public:
    static constexpr int kChunkBytes = 10240;

    // Made on first use and kept until the process ends. Never added to a scene.
    static MySocket* sharedDirector();

    bool init() override;

    // Reads "Content", "ip" and "port" (decimal text; anything but 0-65535 is port 0, which
    // no connect reaches) and runs one
    // exchange before returning. Other keys are ignored. Always 0.
    int setArray(eng::Dictionary* request);
    // One exchange: connect, send the line and "\n", read until the server closes, split,
    // call the delegate. Dropped silently while an exchange runs. A failure of any step, a
    // time-out, a reset or an over-size reply is no reply: the delegate is told so.
    void beginCommunicate(const std::string& host, unsigned short port, const std::string& line);

    bool isBusy() const { return m_busy.load(); }
    void setSettings(const MySocketSettings& s) { m_settings = s; }
    const MySocketSettings& settings() const { return m_settings; }

    // Told of the next reply. An engine object is retained for the duration of its call.
    MySocketDelegate* m_pDelegate = nullptr;

    // Told the command ("c") of each request as it goes out, and nothing else of it: for
    // drivers that trace the road. An empty function stops it.
    using RequestObserver = std::function<void(const std::string& command)>;
    static void setRequestObserver(RequestObserver observer);

private:
    MySocket() = default;

    // An atomic, so a stray call from another thread is dropped too; still not a lock.
    std::atomic<bool> m_busy{false};
    MySocketSettings m_settings;
};

// The reply split at every CR and every LF, empty pieces dropped.
std::vector<std::string> splitReplyLines(const std::string& text);
// The same lines as the delegate gets them: a new array (owned by the caller) of one engine
// string per line.
eng::Array* newReplyLines(const std::string& text);

// The request as it may be logged. A game request: its JSON with the values of "uk", "sin",
// "ln", "p", "ai" and "co" blanked, and every leaf blanked that holds one of the session's own
// secrets under whatever key (the user key, "sin", "ln", the login name, the stored password
// digest, the SDK's login result and its parts; values under 4 bytes are not looked for). A
// secret in a member name leaves the line's length only. A request to the account server (no
// "k") keeps only "c" and its key names. A line that is not JSON gives its length only.
std::string redactRequestForLog(const std::string& line);
