#include "MySocket.h"
#include "JsonUtils.h"
#include "Log.h"
#include "ODSocket.h"
#include "PlayerState.h"
#include "TextUtils.h"
#include "UserDefault.h"
#include "LoginSystem/AccountProtocol.h"
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <sys/socket.h>

namespace {

// "co" is a gift code: single use, as good as money until redeemed.
bool isSecretKey(const std::string& key) {
    return key == "uk" || key == "sin" || key == "ln" || key == "p" || key == "ai" || key == "co";
}

// A value this short cannot be told from ordinary ones ("1", "ok"): not looked for. The
// secret keys are blanked whatever their value.
constexpr size_t kMinSecretBytes = 4;

// The session's own secret values as they stand now: requests carry them under any key.
std::vector<std::string> sessionSecrets() {
    std::vector<std::string> out = {global_UserKey.getString(), global_sin.getString(), global_ln.getString(),
                                    global_LoginName,
                                    eng::UserDefault::shared().getStringForKey(kLoginDigestSetting),
                                    global_strLoginID};
    // The SDK's result is "account&...&token": its parts travel on their own.
    for (const std::string& part : split(global_strLoginID, "&")) out.push_back(part);
    out.erase(std::remove_if(out.begin(), out.end(), [](const std::string& s) { return s.size() < kMinSecretBytes; }),
              out.end());
    return out;
}

bool holdsSecret(const std::string& text, const std::vector<std::string>& secrets) {
    for (const std::string& s : secrets)
        if (text.find(s) != std::string::npos) return true;
    return false;
}

MySocket::RequestObserver& requestObserver() {
    static MySocket::RequestObserver observer;
    return observer;
}

// The redacted forms of a request line, both written in one reading; which one is shown
// depends on the whole line, known at its end.
//
// A game request (an object with "k", or a list holding one) has its secret members blanked
// and every leaf holding a session secret value, however deep; a member name holding one
// keeps the line from being shown at all. Account requests carry the login name, password
// digests and the channel's login result in keys of their own: "c" is kept, everything
// else blanked.
class RequestRedaction : public JsonEvents {
public:
    explicit RequestRedaction(const std::vector<std::string>& secrets) : m_secrets(secrets) {}

    bool isGameRequest() const { return m_game; }
    bool secretInName() const { return m_secretName; }
    std::string gameForm() const { return m_gameOut.text(); }
    std::string accountForm() const { return m_accountOut.text(); }

    bool null() override {
        leaf(std::string_view(), [](JsonLineWriter& w) { w.null(); });
        return true;
    }
    bool boolean(bool v) override {
        leaf(v ? "true" : "false", [v](JsonLineWriter& w) { w.boolean(v); });
        return true;
    }
    bool number(std::string_view t) override {
        leaf(jsonNumberLeaf(t), [t](JsonLineWriter& w) { w.number(t); });
        return true;
    }
    bool string(std::string_view v) override {
        leaf(v, [v](JsonLineWriter& w) { w.string(v); });
        return true;
    }
    bool key(std::string_view k) override {
        if ((m_depth == 1 && !m_rootArray) || (m_depth == 2 && m_rootArray)) m_game = m_game || k == "k";
        if (!m_gameForm.skip) {
            if (holdsSecret(std::string(k), m_secrets)) m_secretName = true;
            m_gameOut.key(k);
            m_gameForm.blankNext = isSecretKey(std::string(k));
        }
        if (!m_accountForm.skip) {
            m_accountOut.key(k);
            if (!m_accountForm.verbatim) (k == "c" ? m_accountForm.verbatimNext : m_accountForm.blankNext) = true;
        }
        return true;
    }
    bool startObject() override { return open(false); }
    bool startArray() override { return open(true); }
    bool endObject() override {
        --m_depth;
        if (m_gameForm.close()) m_gameOut.endObject();
        if (m_accountForm.close()) m_accountOut.endObject();
        return true;
    }
    bool endArray() override {
        --m_depth;
        if (m_gameForm.close()) m_gameOut.endArray();
        if (m_accountForm.close()) m_accountOut.endArray();
        return true;
    }

private:
    // Where one form stands: inside a blanked value (skip counts its open containers), or
    // inside a value copied as it is (verbatim counts them).
    struct Form {
        int skip = 0;
        int verbatim = 0;
        bool blankNext = false;
        bool verbatimNext = false;

        // Whether the value starting here is written; a blanked one is written as "".
        bool enter(JsonLineWriter& w, bool container) {
            if (skip) {
                skip += container;
                return false;
            }
            if (blankNext) {
                blankNext = false;
                w.string("");
                skip = container;
                return false;
            }
            if (verbatimNext) {
                verbatimNext = false;
                verbatim = container;
            } else if (verbatim) {
                verbatim += container;
            }
            return true;
        }
        // Whether the container ending here is written.
        bool close() {
            if (skip) {
                --skip;
                return false;
            }
            if (verbatim) --verbatim;
            return true;
        }
    };

    template <class Write>
    void leaf(std::string_view text, Write write) {
        if (m_depth == 0) return;  // a bare leaf line is not shown
        if (m_gameForm.enter(m_gameOut, false)) {
            if (holdsSecret(std::string(text), m_secrets)) m_gameOut.string("");
            else write(m_gameOut);
        }
        if (m_accountForm.enter(m_accountOut, false)) write(m_accountOut);
    }
    bool open(bool array) {
        if (m_depth++ == 0) m_rootArray = array;
        if (m_gameForm.enter(m_gameOut, true)) array ? m_gameOut.startArray() : m_gameOut.startObject();
        if (m_accountForm.enter(m_accountOut, true)) array ? m_accountOut.startArray() : m_accountOut.startObject();
        return true;
    }

    const std::vector<std::string>& m_secrets;
    JsonLineWriter m_gameOut, m_accountOut;
    Form m_gameForm, m_accountForm;
    int m_depth = 0;
    bool m_rootArray = false;
    bool m_game = false;
    bool m_secretName = false;
};

// The "c" of the request object (the first element of a list): "" when it is no string.
class RequestCommandOf : public JsonEvents {
public:
    std::string command;

    bool null() override { return value(nullptr); }
    bool boolean(bool) override { return value(nullptr); }
    bool number(std::string_view) override { return value(nullptr); }
    bool string(std::string_view v) override { return value(&v); }
    bool key(std::string_view k) override {
        m_atC = m_depth == m_objectDepth && k == "c";
        return true;
    }
    bool startObject() override {
        if (m_depth == 0 || (m_depth == 1 && m_rootArray && !m_firstDone)) m_objectDepth = m_depth + 1;
        return open();
    }
    bool startArray() override {
        if (m_depth == 0) m_rootArray = true;
        return open();
    }
    bool endObject() override { return close(); }
    bool endArray() override { return close(); }

private:
    bool value(const std::string_view* s) {
        if (m_atC && m_depth == m_objectDepth) command = s ? std::string(*s) : std::string();
        m_atC = false;
        if (m_depth == 1) m_firstDone = true;
        return true;
    }
    bool open() {
        value(nullptr);
        ++m_depth;
        return true;
    }
    bool close() {
        if (m_depth == m_objectDepth) m_objectDepth = -1;  // the request object has ended
        if (--m_depth == 1) m_firstDone = true;
        return true;
    }

    int m_depth = 0;
    int m_objectDepth = -1;
    bool m_rootArray = false;
    bool m_firstDone = false;
    bool m_atC = false;
};

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The first of one byte value at or after a position, searched for in the text once: a
// search that found it, or found none up to a limit, is remembered for the next question.
class NextByte {
public:
    NextByte(const char* d, char c) : m_d(d), m_c(c) {}
    // Where the first c in [at, limit) is, or limit; `at` never goes back between calls.
    size_t in(size_t at, size_t limit) {
        if (m_found != kNone && m_found >= at) return std::min(m_found, limit);
        const size_t from = std::max(at, m_clearTo);
        if (from >= limit) return limit;
        const void* p = std::memchr(m_d + from, m_c, limit - from);
        if (!p) {
            m_clearTo = limit;
            return limit;
        }
        m_found = static_cast<size_t>(static_cast<const char*>(p) - m_d);
        return m_found;
    }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    const char* m_d;
    char m_c;
    size_t m_found = kNone;  // the last one found
    size_t m_clearTo = 0;    // none before this, past the last one found
};

// Calls take(piece) with each piece between CRs and LFs, empty pieces skipped. The text is
// read from memory once: a piece that ends within the next 128 KB is found there and copied
// while those are still in the cache; a longer one is copied a few kilobytes at a time while
// its end is searched for (a reply of 1 MiB does not fit the cache).
template <class Take>
void forEachReplyLine(const std::string& text, Take take) {
    constexpr size_t kStretch = 4096, kLookAhead = 128 * 1024;
    const char* d = text.data();
    const size_t n = text.size();
    NextByte cr(d, '\r'), lf(d, '\n');
    auto endIn = [&](size_t at, size_t limit) { return std::min(cr.in(at, limit), lf.in(at, limit)); };
    for (size_t at = 0; at < n;) {
        const size_t window = std::min(n, at + kLookAhead);
        size_t end = endIn(at, window);
        if (end < window || window == n) {
            if (end > at) take(std::string(d + at, end - at));
            at = end + 1;
            continue;
        }
        std::string piece;
        piece.reserve(n - at);
        for (;;) {
            const size_t stop = std::min(n, at + kStretch);
            end = endIn(at, stop);
            piece.append(d + at, end - at);
            at = end < stop ? end + 1 : stop;
            if (end < stop || at == n) break;
        }
        // Room taken for the rest of the text is not kept by a shorter piece.
        if (piece.capacity() > 2 * piece.size() + 64) piece.shrink_to_fit();
        take(std::move(piece));
    }
}

}  // namespace

std::vector<std::string> splitReplyLines(const std::string& text) {
    std::vector<std::string> lines;
    forEachReplyLine(text, [&](std::string&& piece) { lines.push_back(std::move(piece)); });
    return lines;
}

eng::Array* newReplyLines(const std::string& text) {
    auto* lines = new eng::Array();
    forEachReplyLine(text, [lines](std::string&& piece) {
        auto* s = new eng::String(std::move(piece));
        lines->addObject(s);
        s->release();
    });
    return lines;
}

std::string redactRequestForLog(const std::string& line) {
    const std::vector<std::string> secrets = sessionSecrets();
    RequestRedaction r(secrets);
    // The reading refuses deep nesting; its own log line for a failure names the length only.
    const bool json = !line.empty() && readJsonEvents(line, r);
    const std::string length = "(" + std::to_string(line.size()) + " bytes, ";
    // A bare leaf writes no form.
    if (!json || r.gameForm().empty()) return length + "not JSON)";
    if (!r.isGameRequest()) return r.accountForm();
    if (r.secretInName()) return length + "not shown)";
    return r.gameForm();
}

std::string requestCommand(const std::string& line) {
    RequestCommandOf c;
    return readJsonEvents(line, c) ? c.command : std::string();
}

void MySocket::setRequestObserver(RequestObserver observer) { requestObserver() = std::move(observer); }

MySocket* MySocket::sharedDirector() {
    static MySocket* s_client = [] {
        auto* c = new MySocket();
        c->init();
        return c;
    }();
    return s_client;
}

bool MySocket::init() {
    if (!eng::Layer::init()) return false;
    m_busy = false;
    return true;
}

int MySocket::setArray(eng::Dictionary* request) {
    if (!request) return 0;
    const std::string content = request->valueForKey("Content")->getString();
    const std::string host = request->valueForKey("ip")->getString();
    // A port that is no 16-bit number (it comes from the server list) is port 0, which
    // no connect reaches.
    const int port = eng::readInt(request->valueForKey("port")->getString()).value_or(0);
    beginCommunicate(host, port >= 0 && port <= 65535 ? static_cast<unsigned short>(port) : 0, content);
    return 0;
}

void MySocket::beginCommunicate(const std::string& host, unsigned short port, const std::string& line) {
    // 1. One exchange at a time; a request while busy is dropped without a trace.
    if (m_busy.exchange(true)) return;
    const MySocketSettings cfg = m_settings;
    if (requestObserver()) requestObserver()(requestCommand(line));

    // 2. Connect. Each exchange has its own socket, so a request sent from the callback
    // below cannot touch this one.
    ODSocket sock;
    bool connected = sock.Create(AF_INET, SOCK_STREAM, 0) && sock.Connect(host, port, cfg.connectTimeoutSeconds);
    if (!connected) {
        if (sock.GetError() == ETIMEDOUT)
            eng::log("socket: connect to %s:%u timed out after %.1f s", host.c_str(), port, cfg.connectTimeoutSeconds);
        else
            eng::log("socket: cannot connect to %s:%u", host.c_str(), port);
    }

    // 3. Send the line and its line end.
    std::string wire = line;
    wire += '\n';
    if (connected) {
        sock.SetSendTimeout(cfg.receiveTimeoutSeconds);
        if (sock.Send(wire.data(), static_cast<int>(wire.size()), 0) < 0) connected = false;
    }
    eng::log("sendstr==%s", redactRequestForLog(line).c_str());

    // 4. Read until the server closes, within the receive time-out and the size cap.
    std::string reply;
    if (connected) {
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<char> chunk(kChunkBytes);
        for (;;) {
            double left = cfg.receiveTimeoutSeconds - secondsSince(t0);
            int ready = left > 0 ? sock.WaitReadable(left) : 0;
            if (ready == 0) {
                eng::log("socket: no complete reply from %s:%u within %.1f s", host.c_str(), port,
                         cfg.receiveTimeoutSeconds);
                reply.clear();
                break;
            }
            int n = ready < 0 ? -1 : sock.Recv(chunk.data(), kChunkBytes, 0);
            if (n == 0) break;
            if (n < 0) {
                // Cut off (a reset): what came so far is not the reply.
                eng::log("socket: the reply from %s:%u was cut off", host.c_str(), port);
                reply.clear();
                break;
            }
            eng::log("receiveStringLength==%d", n);
            reply.append(chunk.data(), static_cast<size_t>(n));
            if (reply.size() > cfg.maxReplyBytes) {
                eng::log("socket: reply from %s:%u is over %zu bytes, dropped", host.c_str(), port, cfg.maxReplyBytes);
                reply.clear();
                break;
            }
        }
    }

    // 5. Split into lines, each copied once, straight into its engine string.
    eng::Array* lines = newReplyLines(reply);

    // 6. Idle again before the callback, so the delegate may send the next request.
    m_busy = false;

    // 7. Hand the lines over, or say there are none; an engine-object delegate stays alive
    // through its call.
    if (m_pDelegate) {
        MySocketDelegate* d = m_pDelegate;
        eng::RefGuard keep(dynamic_cast<eng::Ref*>(d));
        if (lines->count() > 0) d->callSocketFinished(lines);
        else d->callSocketNoReply();
    }
    lines->release();

    // 8. Close.
    sock.Close();
}
