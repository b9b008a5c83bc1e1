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

bool isSecretKey(const std::string& key) {
    return key == "uk" || key == "sin" || key == "ln" || key == "p" || key == "ai";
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

// Blanks the secret members and every leaf holding a secret value, however deep. False
// when a member name holds one (the line is then not shown at all).
bool blankSecrets(OrderedJson& v, const std::vector<std::string>& secrets) {
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (holdsSecret(it.key(), secrets)) return false;
            if (isSecretKey(it.key())) it.value() = "";
            else if (!blankSecrets(it.value(), secrets)) return false;
        }
    } else if (v.is_array()) {
        for (OrderedJson& c : v)
            if (!blankSecrets(c, secrets)) return false;
    } else if (holdsSecret(jsonLeafText(v), secrets)) {
        v = "";
    }
    return true;
}

MySocket::RequestObserver& requestObserver() {
    static MySocket::RequestObserver observer;
    return observer;
}

// Account requests carry the login name, password digests and the channel's login result
// in keys of their own: keep "c", blank everything else.
void blankAllButCommand(OrderedJson& v) {
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it.key() != "c") it.value() = "";
    } else if (v.is_array()) {
        for (OrderedJson& c : v) blankAllButCommand(c);
    }
}

bool isGameRequest(const OrderedJson& v) {
    if (v.is_object()) return v.contains("k");
    if (v.is_array())
        for (const OrderedJson& c : v)
            if (c.is_object() && c.contains("k")) return true;
    return false;
}

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Calls take(start, length) for each piece between CRs and LFs, empty pieces skipped.
template <class Take>
void forEachReplyLine(const std::string& text, Take take) {
    const char* d = text.data();
    const size_t n = text.size();
    size_t start = 0;
    while (start < n) {
        const void* lf = std::memchr(d + start, '\n', n - start);
        const size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - d) : n;
        while (start < end) {
            const void* cr = std::memchr(d + start, '\r', end - start);
            const size_t stop = cr ? static_cast<size_t>(static_cast<const char*>(cr) - d) : end;
            if (stop > start) take(start, stop - start);
            start = stop + 1;
        }
        start = end + 1;
    }
}

}  // namespace

std::vector<std::string> splitReplyLines(const std::string& text) {
    std::vector<std::string> lines;
    forEachReplyLine(text, [&](size_t start, size_t n) { lines.emplace_back(text, start, n); });
    return lines;
}

eng::Array* newReplyLines(const std::string& text) {
    auto* lines = new eng::Array();
    forEachReplyLine(text, [&](size_t start, size_t n) {
        auto* s = new eng::String(std::string(text, start, n));
        lines->addObject(s);
        s->release();
    });
    return lines;
}

std::string redactRequestForLog(const std::string& line) {
    bool json = false;
    OrderedJson v;
    if (!line.empty()) {
        // parse() refuses deep nesting, so the walks below stay shallow. Its own log line
        // for a failure names the length only.
        JsonDocument doc = JsonDocument::parse(line);
        if (doc.ok()) {
            v = *doc.root().raw();
            json = v.is_structured();
        }
    }
    const std::string length = "(" + std::to_string(line.size()) + " bytes, ";
    if (!json) return length + "not JSON)";
    if (!isGameRequest(v)) {
        blankAllButCommand(v);
        return jsonWrite(v);
    }
    if (!blankSecrets(v, sessionSecrets())) return length + "not shown)";
    return jsonWrite(v);
}

std::string requestCommand(const std::string& line) {
    JsonDocument doc = JsonDocument::parse(line);
    if (!doc.ok()) return std::string();
    const OrderedJson* v = doc.root().raw();
    if (v->is_array() && !v->empty()) v = &v->front();
    if (!v->is_object()) return std::string();
    auto c = v->find("c");
    return c != v->end() && c->is_string() ? c->get<std::string>() : std::string();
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
