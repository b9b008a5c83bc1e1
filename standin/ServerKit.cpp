/*
 * Answers one JSON line per TCP connection on a loopback address. A single poll loop accepts
 * sockets and gathers bytes. A complete, failed or overdue request passes through a queue to a
 * worker, which picks the reply, writes it and hands the socket back to the loop to be held or
 * closed, unless the reply asks for a reset. One pipe carries the stop signal and a second one
 * wakes the loop for sockets handed back. The life cycle, the queues, the routing table and the
 * records have a mutex apiece, and guards and handlers run with none of them held.
 */
#include "ServerKit.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace standin {

namespace {

constexpr std::size_t kLogLines = 2000;

using Clock = std::chrono::steady_clock;

// Milliseconds for poll(), rounded down: 1999 microseconds give 1, and less than one millisecond
// gives 0. A past deadline also gives 0, because poll() takes a negative number as an endless
// wait. The upper limit keeps the cast to int in range.
int remainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now()).count();
    if (left <= 0) return 0;
    return left > 1000000 ? 1000000 : static_cast<int>(left);
}

// Closes after reading what has already arrived: unread bytes would turn the close into a reset.
void closeAfterDraining(int fd) {
    char sink[1024];
    for (;;) {
        ssize_t n = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
        if (n > 0 || (n < 0 && errno == EINTR)) continue;
        break;
    }
    ::close(fd);
}

// Setting the descriptor to -1 makes a second call harmless, which stop() needs when the loop has
// closed the listener before it.
void closeQuietly(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

std::string lineEndText(LineEnd end) {
    switch (end) {
    case LineEnd::Lf: return "\n";
    case LineEnd::Cr: return "\r";
    case LineEnd::CrLf: break;
    }
    // CrLf leaves the switch to end here, and so would a value outside the enumeration.
    return "\r\n";
}

}  // namespace

// Without indentation the JSON stays on one line, since line ends inside strings are escaped. The
// replace handler turns invalid UTF-8 into the replacement character, where the default handler
// would throw.
std::string compact(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool isLoopbackAddress(const std::string& host) {
    in_addr addr{};
    if (::inet_pton(AF_INET, host.c_str(), &addr) != 1) return false;
    return (ntohl(addr.s_addr) >> 24) == 127;
}

// ---------------------------------------------------------------------------------------------
// LogBook

LogBook::LogBook(std::string prefix, bool echo) : prefix_(std::move(prefix)), echo_(echo) {}

// Printing and storing happen under one lock, so lines from several threads appear on stderr in
// the order they are kept. Once there are more than 2000, the oldest go.
void LogBook::add(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (echo_) std::fprintf(stderr, "[%s] %s\n", prefix_.c_str(), line.c_str());
    lines_.push_back(line);
    while (lines_.size() > kLogLines) lines_.pop_front();
}

std::vector<std::string> LogBook::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

bool LogBook::contains(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

void LogBook::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

void LogBook::setEcho(bool echo) {
    std::lock_guard<std::mutex> lock(mutex_);
    echo_ = echo;
}

// ---------------------------------------------------------------------------------------------
// Reply

Json element(const std::string& command, const Json& payload) {
    Json e = Json::object();
    e["c"] = command;
    e["p"] = payload;
    return e;
}

Reply Reply::none() { return Reply{}; }

Reply Reply::text(std::string line) {
    Reply r;
    r.lines.push_back(std::move(line));
    return r;
}

Reply Reply::line(const Json& value) { return text(compact(value)); }

Reply Reply::element(const std::string& command, const Json& payload) {
    // The qualified name is needed: inside Reply the member of the same name hides the free
    // function.
    return line(Json::array({standin::element(command, payload)}));
}

Reply Reply::elements(const std::vector<Json>& items) {
    Json array = Json::array();
    for (const Json& item : items) array.push_back(item);
    return line(array);
}

// A bare object with no "p" and no array around it, unlike element(): notice("perr") sends
// {"c":"perr"}.
Reply Reply::notice(const std::string& command) {
    Json n = Json::object();
    n["c"] = command;
    return line(n);
}

// The number travels as a string and the command gains an "f": failure("tms", 3) sends
// [{"c":"tmsf","p":{"m":"3"}}].
Reply Reply::failure(const std::string& command, int number) {
    Json p = Json::object();
    p["m"] = std::to_string(number);
    return element(command + "f", p);
}

// Once raw is set, bytes() returns it as it is, so lines, line ends and blank lines set on the
// same reply have no effect.
Reply Reply::exact(std::string bytes) {
    Reply r;
    r.raw = std::move(bytes);
    return r;
}

// holdOpen() returns a reference to the temporary; returning by value copies the reply before the
// temporary is gone.
Reply Reply::neverClosing() { return Reply{}.holdOpen(); }

Reply Reply::reset() { return Reply{}.resetAfter(); }

Reply& Reply::addText(std::string line) {
    lines.push_back(std::move(line));
    return *this;
}

Reply& Reply::addLine(const Json& value) { return addText(compact(value)); }

// Takes over the other reply's lines and nothing else: its raw bytes, delay, splits and ending are
// left behind.
Reply& Reply::append(const Reply& other) {
    lines.insert(lines.end(), other.lines.begin(), other.lines.end());
    return *this;
}

Reply& Reply::endingLinesWith(LineEnd end) {
    lineEnd = end;
    return *this;
}

Reply& Reply::withBlankLines(int count) {
    blankLines = count < 0 ? 0 : count;
    return *this;
}

Reply& Reply::after(Millis wait) {
    delay = wait;
    return *this;
}

// Offsets count bytes from the start of bytes(). They may be unsorted, repeated or out of range,
// as writeReply() sorts and filters them.
Reply& Reply::splitInto(std::vector<std::size_t> offsets, Millis pause) {
    splitAt = std::move(offsets);
    splitDelay = pause;
    return *this;
}

// The cuts are worked out from the bytes as they stand now, so call this after the lines and line
// ends are set. Ten bytes at 4 per write give cuts at 4 and 8, hence writes of 4, 4 and 2. A size
// of 0 leaves one single write.
Reply& Reply::splitEvery(std::size_t bytesPerWrite, Millis pause) {
    splitAt.clear();
    std::size_t total = bytes().size();
    if (bytesPerWrite > 0)
        for (std::size_t at = bytesPerWrite; at < total; at += bytesPerWrite) splitAt.push_back(at);
    splitDelay = pause;
    return *this;
}

// A time of zero or less sets no deadline in answer(): the socket then stays until the peer closes
// or the server stops. Holding and resetting share one field, so the later call wins.
Reply& Reply::holdOpen(Millis time) {
    ending = Ending::Hold;
    holdFor = time;
    return *this;
}

Reply& Reply::resetAfter() {
    ending = Ending::Reset;
    return *this;
}

std::string Reply::bytes() const {
    if (raw) return *raw;
    const std::string eol = lineEndText(lineEnd);
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Blank lines go between lines, not before the first or after the last. Lines "a" and "b"
        // with "\n" and one blank line give "a\n\nb\n".
        if (i > 0)
            for (int k = 0; k < blankLines; ++k) out += eol;
        out += lines[i];
        out += eol;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Request

const char* toString(RequestStatus status) {
    switch (status) {
    case RequestStatus::Ok: return "ok";
    case RequestStatus::NoCommand: return "no command";
    case RequestStatus::BadJson: return "bad JSON";
    case RequestStatus::TooDeep: return "nested too deep";
    case RequestStatus::TooLong: return "too long";
    case RequestStatus::TimedOut: return "timed out";
    case RequestStatus::ClosedEarly: return "closed before a line end";
    }
    return "?";
}

const char* toString(Route route) {
    switch (route) {
    case Route::None: return "none";
    case Route::Guard: return "guard";
    case Route::Script: return "script";
    case Route::Handler: return "handler";
    case Route::Unknown: return "unknown";
    }
    return "?";
}

bool Request::has(const std::string& key) const { return body.is_object() && body.contains(key); }

// A number comes back as its JSON text, so 7 gives "7". A missing key, a boolean, null, an array
// or an object gives "", which the caller can't tell from an empty string; has() makes that
// difference.
std::string Request::text(const std::string& key) const {
    if (!has(key)) return "";
    const Json& v = body.at(key);
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return v.dump();
    return "";
}

namespace {

void parseLine(Request& request, std::size_t maxDepth) {
    // Checked before parsing: the parsed value's copies and destruction recurse.
    if (nestsDeeperThan(request.line, maxDepth)) {
        request.status = RequestStatus::TooDeep;
        return;
    }
    // The last argument turns exceptions off; a syntax error, an empty line included, shows as a
    // discarded value instead.
    Json parsed = Json::parse(request.line, nullptr, false);
    if (parsed.is_discarded()) {
        request.status = RequestStatus::BadJson;
        return;
    }
    // The wire form wraps the object in "[ ]"; a bare object is taken as well.
    if (parsed.is_array() && parsed.size() == 1 && parsed[0].is_object())
        request.body = parsed[0];
    else if (parsed.is_object())
        request.body = std::move(parsed);
    else {
        // An empty array, an array of two or more entries and a bare number or string end here.
        request.status = RequestStatus::BadJson;
        return;
    }
    // The body is already filled at this point, so a request without a command still carries its
    // object. A "c" that is not a string, as in {"c":5}, counts as no command.
    auto c = request.body.find("c");
    if (c == request.body.end() || !c->is_string()) {
        request.status = RequestStatus::NoCommand;
        return;
    }
    request.command = c->get<std::string>();
    request.status = RequestStatus::Ok;
}

}  // namespace

// Counts open brackets without building anything and without recursion. Brackets inside strings
// don't count: [{"c":"a[b"}] reaches depth 2, so a limit of 2 passes and a limit of 1 does not. It
// does not check that brackets match; that is left to the parser.
bool nestsDeeperThan(const std::string& text, std::size_t limit) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string.
            if (ch == '\\') ++i;
            else if (ch == '"') inString = false;
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            if (++depth > limit) return true;
        } else if ((ch == ']' || ch == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// ServerKit: life cycle

ServerKit::ServerKit() : ServerKit(Options{}) {}

// log_ is built from options_, since the parameter has been moved from by then. This needs
// options_ declared ahead of log_ in the class, as members are initialised in the order of
// declaration.
ServerKit::ServerKit(Options options)
    : options_(std::move(options)), log_(options_.name, options_.echoLog), unknown_(Reply::notice("perr")) {}

// A std::thread destroyed while still joinable ends the program, so the loop has to be stopped and
// joined first.
ServerKit::~ServerKit() { stop(); }

// Does nothing when already listening. The members are set only after every step has succeeded,
// and a failure closes the descriptors opened so far, so a failed call can be repeated.
bool ServerKit::open() {
    std::lock_guard<std::mutex> lock(stateMutex_);
    if (listenFd_ >= 0) return true;
    error_.clear();
    if (!isLoopbackAddress(options_.host)) {
        error_ = "not a loopback address: " + options_.host;
        return false;
    }
    int pipeFds[2];
    // Non-blocking, so that a wake-up write can't stall its caller when the pipe is full.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error_ = std::string("socket: ") + std::strerror(errno);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return false;
    }
    // Lets the port be bound again while connections of an earlier run are still in TIME_WAIT.
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(options_.port);
    ::inet_pton(AF_INET, options_.host.c_str(), &addr.sin_addr);
    // getsockname() writes the bound address back into addr. With port 0 the system picks a free
    // port, and port() then tells which one.
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 128) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        // The text is built before the close() calls, which may change errno.
        error_ = options_.host + ":" + std::to_string(options_.port) + ": " + std::strerror(errno);
        ::close(fd);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return false;
    }
    listenFd_ = fd;
    wakeRead_ = pipeFds[0];
    wakeWrite_.store(pipeFds[1]);
    // Cleared here so that the server can be opened again after a stop().
    stopping_.store(false);
    port_.store(ntohs(addr.sin_port));
    return true;
}

// open() takes stateMutex_ itself and must return before the lock here, as std::mutex can't be
// locked twice by one thread.
bool ServerKit::start() {
    if (!open()) return false;
    std::lock_guard<std::mutex> lock(stateMutex_);
    if (serving_) {
        error_ = "already serving";
        return false;
    }
    serving_ = true;
    thread_ = std::thread([this] { acceptLoop(); });
    return true;
}

// Runs the loop on the caller's thread and returns when it has ended. The lock's block must close
// first, because acceptLoop() takes the same mutex.
bool ServerKit::serve() {
    if (!open()) return false;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        if (serving_) {
            error_ = "already serving";
            return false;
        }
        serving_ = true;
    }
    acceptLoop();
    return true;
}

// Takes no lock. The flag is set before the byte is written, so a thread woken by the pipe finds
// it set.
void ServerKit::requestStop() {
    stopping_.store(true);
    int fd = wakeWrite_.load();
    if (fd >= 0) {
        char byte = 1;
        // The byte is never read back. The pipe therefore stays readable and wakes the loop as
        // well as each worker waiting in pause() or writeReply().
        ssize_t ignored = ::write(fd, &byte, 1);
        (void)ignored;
    }
}

// Must not be called from a handler or guard: the loop joins the worker running it, while stop()
// waits for the loop. Calling it twice is fine, as the second call finds no thread and nothing
// left to close.
void ServerKit::stop() {
    requestStop();
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        // Moved out under the lock but joined outside it, since the loop needs stateMutex_ for its
        // last steps.
        thread = std::move(thread_);
    }
    if (thread.joinable()) thread.join();
    std::unique_lock<std::mutex> lock(stateMutex_);
    stateCv_.wait(lock, [this] { return !serving_; });  // a foreground serve() ending
    closeListener();
    closeQuietly(wakeRead_);
    // Swapped for -1 before closing, so that a later requestStop() does not write to a number the
    // system may have given to another file.
    int w = wakeWrite_.exchange(-1);
    closeQuietly(w);
}

// The caller holds stateMutex_.
void ServerKit::closeListener() { closeQuietly(listenFd_); }

bool ServerKit::isOpen() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return listenFd_ >= 0;
}

std::uint16_t ServerKit::port() const { return port_.load(); }

std::string ServerKit::error() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return error_;
}

// ---------------------------------------------------------------------------------------------
// ServerKit: serving
//
// One loop watches every open connection: it accepts, reads request lines as their bytes come
// (each connection against its own deadline) and closes connections once answered. Complete
// requests go to a few worker threads that route and answer them. So idle and slow peers cost
// a socket and a bounded buffer each, never a thread, and never hold up the rest.

namespace {

// Reads what has arrived without waiting; true when the request is complete (status set).
bool takeBytes(int fd, Request& request, std::size_t maxBytes, std::size_t maxDepth) {
    char buffer[4096];
    // Sixteen reads of 4096 bytes make at most 64 KiB a turn. What is left keeps the socket
    // readable, so the next poll() returns at once.
    for (int reads = 0; reads < 16; ++reads) {  // a fast sender cannot keep the loop to itself
        ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
            request.status = RequestStatus::ClosedEarly;
            return true;
        }
        if (n == 0) {
            request.status = RequestStatus::ClosedEarly;
            return true;
        }
        // Earlier bytes held no line end, or the request would have been complete, so the search
        // covers the new ones alone.
        std::size_t scanFrom = request.raw.size();
        request.raw.append(buffer, static_cast<std::size_t>(n));
        std::size_t eol = request.raw.find('\n', scanFrom);
        if (eol != std::string::npos) {
            // The cap holds for the line itself, however it arrived.
            if (eol > maxBytes) {
                request.status = RequestStatus::TooLong;
                return true;
            }
            // Bytes after the line end stay in raw and are not treated as a second request.
            request.line = request.raw.substr(0, eol);
            if (!request.line.empty() && request.line.back() == '\r') request.line.pop_back();
            parseLine(request, maxDepth);
            return true;
        }
        // With a cap of 10, ten bytes and "\n" pass, as the line end is at index 10. Ten bytes and
        // "\r\n" do not, because the "\r" counts and moves it to 11. This check catches a line
        // that outgrows the cap before it ends.
        if (request.raw.size() > maxBytes) {
            request.status = RequestStatus::TooLong;
            return true;
        }
    }
    return false;
}

// Drops what the peer sent; false once it has closed or failed.
bool dropBytes(int fd) {
    char sink[1024];
    for (int reads = 0; reads < 16; ++reads) {
        ssize_t n = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
        if (n > 0) continue;
        if (n == 0) return false;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    return true;
}

}  // namespace

// One socket in the loop's care: Reading gathers the request, Holding keeps an answered connection
// open, and Closing has shut our sending side and waits for the peer's end. Destroying an entry
// does not close fd, so whoever drops one closes the socket or passes it on.
struct ServerKit::Watched {
    enum class Phase { Reading, Holding, Closing };
    int fd = -1;
    Phase phase = Phase::Reading;
    Request request;
    Clock::time_point opened;
    std::optional<Clock::time_point> deadline;  // none: held until the peer closes
};

// Sets up the workers, serves until stopped or until poll() fails, then joins the workers before
// closing the sockets they might still use. It runs on the thread of start() or on the caller of
// serve().
void ServerKit::acceptLoop() {
    // The copies can be used without the lock, because stop() closes these descriptors only after
    // serving_ has become false.
    int listenFd, wakeFd;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        listenFd = listenFd_;
        wakeFd = wakeRead_;
    }
    // Accepting drains the queue of the listener, which must not block once it is empty.
    ::fcntl(listenFd, F_SETFL, ::fcntl(listenFd, F_GETFL) | O_NONBLOCK);
    int handFds[2] = {-1, -1};
    if (::pipe2(handFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        log_.add(std::string("pipe failed: ") + std::strerror(errno));
    } else {
        handRead_ = handFds[0];
        handWrite_.store(handFds[1]);
        workersStop_ = false;
        // At least one worker, or queued requests would wait for ever.
        for (std::size_t i = 0; i < std::max<std::size_t>(options_.workers, 1); ++i)
            workers_.emplace_back([this] { workerLoop(); });
    }
    std::vector<Watched> watched;
    std::vector<pollfd> fds;
    while (handRead_ >= 0 && !stopping()) {
        takeHandedBack(watched);
        // Slots 0 to 2 are the listener, the stop pipe and the hand-back pipe, and watched[i] sits
        // at 3 + i. So watched must not change between here and the end of the loop over it; new
        // connections are accepted after that.
        fds.assign({{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}, {handRead_, POLLIN, 0}});
        // Sleeps one second at most, or less when a deadline is nearer: one due in 200 ms gives a
        // wait of about 200 ms.
        auto nearest = Clock::now() + Millis{1000};
        for (const Watched& w : watched) {
            fds.push_back({w.fd, POLLIN, 0});
            if (w.deadline) nearest = std::min(nearest, *w.deadline);
        }
        int ready = ::poll(fds.data(), fds.size(), remainingMs(nearest));
        if (ready < 0) {
            if (errno == EINTR) continue;
            log_.add(std::string("poll failed: ") + std::strerror(errno));
            break;
        }
        if (fds[1].revents != 0) break;
        // Empties the pipe, so many hand-backs cost one wake-up. A worker queues its socket before
        // writing the byte, so takeHandedBack() finds it at the start of the next turn.
        if (fds[2].revents != 0) {
            char drained[64];
            while (::read(handRead_, drained, sizeof drained) > 0) {
            }
        }
        const auto now = Clock::now();
        std::vector<Watched> kept;
        kept.reserve(watched.size());
        for (std::size_t i = 0; i < watched.size(); ++i) {
            Watched& w = watched[i];
            // Any event counts, errors and hang-ups too; the recv() that follows then reports
            // them.
            const bool readable = fds[3 + i].revents != 0;
            const bool late = w.deadline && now >= *w.deadline;
            if (w.phase == Watched::Phase::Reading) {
                // Bytes are read before the deadline is checked, so a line completed in the same
                // turn still counts as on time.
                bool complete = readable && takeBytes(w.fd, w.request, options_.maxRequestBytes, options_.maxJsonDepth);
                if (!complete && late) {
                    w.request.status = RequestStatus::TimedOut;
                    complete = true;
                }
                if (complete) {
                    // The socket now belongs to a worker, so it is not carried over into kept.
                    // Timed-out requests go the same way and get logged and recorded there.
                    dispatch(w.fd, std::move(w.request));
                    continue;
                }
            } else {
                // Whatever the peer sends after its request is thrown away; its closing ends a
                // hold early.
                const bool open = !readable || dropBytes(w.fd);
                if (!open || (late && w.phase == Watched::Phase::Closing)) {
                    closeAfterDraining(w.fd);
                    continue;
                }
                if (late) {  // held long enough: the orderly close
                    ::shutdown(w.fd, SHUT_WR);
                    w.phase = Watched::Phase::Closing;
                    w.deadline = now + options_.closeLinger;
                }
            }
            kept.push_back(std::move(w));
        }
        watched = std::move(kept);
        if (fds[0].revents & POLLIN) acceptWaiting(listenFd, watched);
    }
    // Stopping: the workers end their exchanges at the wake-up, then every socket closes.
    {
        // Set under the lock, since a worker that has just checked its condition but is not asleep
        // yet would otherwise miss the notification.
        std::lock_guard<std::mutex> lock(workMutex_);
        workersStop_ = true;
    }
    workCv_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
    // Requests that no worker had picked up are closed without an answer.
    for (Work& w : work_) ::close(w.fd);
    work_.clear();
    // Workers may have handed sockets back after the last turn; with the threads joined, no more
    // can follow.
    takeHandedBack(watched);
    for (Watched& w : watched) {
        ::shutdown(w.fd, SHUT_WR);
        closeAfterDraining(w.fd);
    }
    closeQuietly(handRead_);
    int hw = handWrite_.exchange(-1);
    closeQuietly(hw);
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        closeListener();
        serving_ = false;
    }
    stateCv_.notify_all();
}

void ServerKit::acceptWaiting(int listenFd, std::vector<Watched>& watched) {
    // At most 256 a turn, so a flood of connections does not keep the loop from the open ones. The
    // rest wait in the listener's queue for the next poll().
    for (int accepted = 0; accepted < 256; ++accepted) {
        // Non-blocking sockets let writeReply() see a full send buffer as EAGAIN and wait with a
        // deadline.
        int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK && errno != ECONNABORTED) {
                log_.add(std::string("accept failed: ") + std::strerror(errno));
                // After a failure such as running out of descriptors the connection stays queued
                // and poll() would report it at once. The short wait keeps the loop from spinning.
                pause(Millis{50});
            }
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        // busy_ counts sockets with the workers or on their way back. With a cap of 100, 60
        // watched and 40 busy connections are full.
        if (watched.size() + busy_.load() >= options_.maxConnections) {
            // At the cap the peer that has taken longest over its line makes room: a client
            // that sends at once is never the one.
            auto oldest = watched.end();
            for (auto it = watched.begin(); it != watched.end(); ++it)
                if (it->phase == Watched::Phase::Reading && (oldest == watched.end() || it->opened < oldest->opened))
                    oldest = it;
            if (oldest == watched.end()) {
                log_.add("too many connections; closing a new one");
                ::close(fd);
                continue;
            }
            log_.add("too many connections; closing the one waiting longest for its line");
            ::close(oldest->fd);
            watched.erase(oldest);
        }
        Watched w;
        w.fd = fd;
        w.opened = Clock::now();
        // Set once for the whole line and not extended when bytes arrive, so sending slowly gains
        // no time.
        w.deadline = w.opened + options_.readTimeout;
        watched.push_back(std::move(w));
    }
}

void ServerKit::dispatch(int fd, Request request) {
    // Counted before the request is queued, so a fast worker can't lower the count ahead of this.
    busy_.fetch_add(1);
    {
        std::lock_guard<std::mutex> lock(workMutex_);
        work_.push_back({fd, std::move(request)});
    }
    workCv_.notify_one();
}

void ServerKit::workerLoop() {
    for (;;) {
        Work work;
        {
            std::unique_lock<std::mutex> lock(workMutex_);
            workCv_.wait(lock, [this] { return workersStop_ || !work_.empty(); });
            // Stopping comes before queued work; the loop closes what remains.
            if (workersStop_) return;
            work = std::move(work_.front());
            work_.pop_front();
        }
        // A connection handed back stays counted until the loop has taken it.
        if (!answer(work.fd, work.request)) busy_.fetch_sub(1);
    }
}

// Returns false when the socket was closed here and true when it went back to the loop, which then
// lowers busy_.
bool ServerKit::answer(int fd, Request& request) {
    Reply reply;
    if (request.status == RequestStatus::Ok || request.status == RequestStatus::NoCommand ||
        request.status == RequestStatus::BadJson || request.status == RequestStatus::TooDeep) {
        reply = route(request);
    } else {
        // A line too long, too late or cut off gets no routing. It is recorded here because
        // route() does its own recording, so a request is recorded once either way.
        log_.add(std::string("request not read: ") + toString(request.status));
        record(request);
    }
    writeReply(fd, reply);
    if (reply.ending == Ending::Reset) {
        // Lingering switched on with a time of zero makes close() send a reset and drop unsent
        // data.
        linger hard{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        ::close(fd);
        return false;
    }
    // The serving loop closes it: held for a while first, or at once (our end sent, then a
    // short wait for the peer's, so that unread bytes never turn the close into a reset).
    Watched w;
    w.fd = fd;
    w.opened = Clock::now();
    if (reply.ending == Ending::Hold) {
        w.phase = Watched::Phase::Holding;
        if (reply.holdFor.count() > 0) w.deadline = w.opened + reply.holdFor;
    } else {
        ::shutdown(fd, SHUT_WR);
        w.phase = Watched::Phase::Closing;
        w.deadline = w.opened + options_.closeLinger;
    }
    {
        std::lock_guard<std::mutex> lock(workMutex_);
        handedBack_.push_back(std::move(w));
    }
    int hw = handWrite_.load();
    if (hw >= 0) {
        char byte = 1;
        // The result can be ignored: a full pipe already has bytes that will wake the loop.
        ssize_t ignored = ::write(hw, &byte, 1);
        (void)ignored;
    }
    return true;
}

void ServerKit::takeHandedBack(std::vector<Watched>& watched) {
    std::lock_guard<std::mutex> lock(workMutex_);
    for (Watched& w : handedBack_) watched.push_back(std::move(w));
    // The sockets join watched and leave busy_ on the loop's own thread, so the count in
    // acceptWaiting() does not miss them.
    busy_.fetch_sub(handedBack_.size());
    handedBack_.clear();
}

// A sleep that stop() can cut short: it waits on the stop pipe instead of the clock alone. Returns
// false when the server is stopping, and callers then give up their work.
bool ServerKit::pause(Millis time) {
    if (time.count() <= 0) return !stopping();
    pollfd fd{wakeRead_, POLLIN, 0};
    auto deadline = Clock::now() + time;
    while (!stopping()) {
        int left = remainingMs(deadline);
        if (left == 0) break;
        int r = ::poll(&fd, 1, left);
        if (r < 0 && errno != EINTR) break;
    }
    return !stopping();
}

// Tries the guard, then scripted replies, then the handler, then the unknown reply. The request is
// recorded before the reply is returned, and so before the client receives it.
Reply ServerKit::route(Request& request) {
    Reply reply;
    Guard guard;
    {
        std::lock_guard<std::mutex> lock(routeMutex_);
        // Copied so that it runs without the lock; a guard or handler may then change the routing
        // table itself without a deadlock.
        guard = guard_;
        if (request.status != RequestStatus::Ok) {
            request.route = Route::Unknown;
            reply = unknown_;
        }
    }
    if (request.status != RequestStatus::Ok) {
        log_.add(std::string("request line not understood (") + toString(request.status) + ")");
        record(request);
        return reply;
    }

    // A handler or guard that throws answers "perr" rather than taking the server down.
    auto failed = [&](const std::exception& e) {
        log_.add("handling '" + request.command + "' failed: " + e.what());
        return Reply::notice("perr");
    };

    if (guard) {
        std::optional<Reply> refused;
        try {
            refused = guard(request);
        } catch (const std::exception& e) {
            refused = failed(e);
        }
        if (refused) {
            request.route = Route::Guard;
            record(request);
            return *refused;
        }
    }

    Handler handler;
    {
        std::lock_guard<std::mutex> lock(routeMutex_);
        // The command's own scripts come before those for any command, and within a key the
        // one-time replies come before the lasting one. With A scripted once and B always for
        // "tms", the first "tms" gets A and later ones B.
        for (const std::string& key : {request.command, std::string(kAnyCommand)}) {
            auto once = once_.find(key);
            if (once != once_.end() && !once->second.empty()) {
                reply = std::move(once->second.front());
                once->second.pop_front();
                if (once->second.empty()) once_.erase(once);
                request.route = Route::Script;
                break;
            }
            auto always = always_.find(key);
            if (always != always_.end()) {
                reply = always->second;
                request.route = Route::Script;
                break;
            }
        }
        if (request.route == Route::None) {
            auto h = handlers_.find(request.command);
            if (h != handlers_.end()) {
                // A copy, so removeHandler() can't destroy it while it runs.
                handler = h->second;
                request.route = Route::Handler;
            } else {
                reply = unknown_;
                request.route = Route::Unknown;
            }
        }
    }
    if (request.route == Route::Handler) {
        try {
            reply = handler(request);
        } catch (const std::exception& e) {
            reply = failed(e);
        }
    }
    if (request.route == Route::Unknown) log_.add("unknown command '" + request.command + "'");
    record(request);
    return reply;
}

// Leaves early without an error when the server stops or the peer is gone or does not read;
// answer() still sees to the socket's ending.
void ServerKit::writeReply(int fd, const Reply& reply) {
    if (!pause(reply.delay)) return;
    const std::string bytes = reply.bytes();
    // Cleans the offsets and adds the end as the last cut. For 10 bytes, offsets 8, 3, 3, 0 and 20
    // become 3, 8 and 10. An empty reply has the single cut 0 and sends nothing.
    std::vector<std::size_t> cuts;
    for (std::size_t at : reply.splitAt)
        if (at > 0 && at < bytes.size()) cuts.push_back(at);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    cuts.push_back(bytes.size());

    std::size_t from = 0;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        if (i > 0 && !pause(reply.splitDelay)) return;
        // Each piece gets its own time limit, so the pauses between pieces don't use it up.
        auto deadline = Clock::now() + options_.readTimeout;
        while (from < cuts[i]) {
            // May take part of the piece, hence the loop. MSG_NOSIGNAL turns writing to a closed
            // connection into an error instead of a signal that would end the process.
            ssize_t n = ::send(fd, bytes.data() + from, cuts[i] - from, MSG_NOSIGNAL);
            if (n > 0) {
                from += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // A peer that does not read: wait for room, but not forever.
                pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeRead_, POLLIN, 0}};
                int left = remainingMs(deadline);
                if (left == 0 || ::poll(fds, 2, left) <= 0 || fds[1].revents != 0) return;
                continue;
            }
            return;  // the peer is gone
        }
    }
}

// ---------------------------------------------------------------------------------------------
// ServerKit: routing table and records

void ServerKit::handle(const std::string& command, Handler handler) {
    std::lock_guard<std::mutex> lock(routeMutex_);
    handlers_[command] = std::move(handler);
}

void ServerKit::removeHandler(const std::string& command) {
    std::lock_guard<std::mutex> lock(routeMutex_);
    handlers_.erase(command);
}

bool ServerKit::hasHandler(const std::string& command) const {
    std::lock_guard<std::mutex> lock(routeMutex_);
    return handlers_.count(command) != 0;
}

void ServerKit::setGuard(Guard guard) {
    std::lock_guard<std::mutex> lock(routeMutex_);
    guard_ = std::move(guard);
}

void ServerKit::scriptOnce(const std::string& command, Reply reply) {
    std::lock_guard<std::mutex> lock(routeMutex_);
    // Replies for one command queue up and are used in the order they were added, whereas
    // scriptAlways() replaces the one before.
    once_[command].push_back(std::move(reply));
}

void ServerKit::scriptAlways(const std::string& command, Reply reply) {
    std::lock_guard<std::mutex> lock(routeMutex_);
    always_[command] = std::move(reply);
}

void ServerKit::clearScript(const std::string& command) {
    std::lock_guard<std::mutex> lock(routeMutex_);
    once_.erase(command);
    always_.erase(command);
}

void ServerKit::clearScripts() {
    std::lock_guard<std::mutex> lock(routeMutex_);
    once_.clear();
    always_.clear();
}

void ServerKit::setUnknownReply(Reply reply) {
    std::lock_guard<std::mutex> lock(routeMutex_);
    unknown_ = std::move(reply);
}

// Stores a shortened copy so that large requests don't fill the memory. rawSize keeps the true
// size, and the parsed body is left out once the text has been cut.
void ServerKit::record(const Request& request) {
    Request kept;
    const std::size_t cap = options_.maxRecordedBytes;
    kept.rawSize = request.raw.size();
    kept.cut = request.raw.size() > cap || request.line.size() > cap;
    kept.raw = request.raw.substr(0, cap);
    kept.line = request.line.substr(0, cap);
    if (!kept.cut) kept.body = request.body;
    kept.command = request.command.substr(0, cap);
    kept.status = request.status;
    kept.route = request.route;
    {
        std::lock_guard<std::mutex> lock(recordMutex_);
        records_.push_back(std::move(kept));
        while (records_.size() > options_.maxRecords) records_.pop_front();
        // Counts on when old records are dropped: with room for 100, after 250 requests requests()
        // returns 100 and requestsSeen() says 250.
        ++seen_;
    }
    recordCv_.notify_all();
}

std::vector<Request> ServerKit::requests() const {
    std::lock_guard<std::mutex> lock(recordMutex_);
    return {records_.begin(), records_.end()};
}

std::size_t ServerKit::requestsSeen() const {
    std::lock_guard<std::mutex> lock(recordMutex_);
    return seen_;
}

std::vector<Request> ServerKit::requestsFor(const std::string& command) const {
    std::lock_guard<std::mutex> lock(recordMutex_);
    std::vector<Request> out;
    for (const Request& r : records_)
        if (r.command == command) out.push_back(r);
    return out;
}

void ServerKit::clearRecords() {
    std::lock_guard<std::mutex> lock(recordMutex_);
    records_.clear();
    // The count starts again too, so a later waitForRequests() counts from this point.
    seen_ = 0;
}

// The count is the total since the start or the last clearRecords(), not the number still to come,
// so it returns true at once when that many have been seen. False means the time ran out.
bool ServerKit::waitForRequests(std::size_t count, Millis timeout) const {
    std::unique_lock<std::mutex> lock(recordMutex_);
    return recordCv_.wait_for(lock, timeout, [&] { return seen_ >= count; });
}

}  // namespace standin
