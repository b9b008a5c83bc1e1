// The loopback server kit both stand-in servers are built on: one request line per connection,
// reply lines, close. Tests script replies per command and read back the bytes received (the
// newest requests, each cut to a few KiB: a hostile client cannot fill the memory).
//
//   ServerKit kit;                                   // 127.0.0.1, an ephemeral port
//   kit.scriptOnce("zh", Reply::failure("zh", 2));   // the next "zh" only
//   kit.scriptAlways("abo", Reply::element("abo", payload).endingLinesWith(LineEnd::Lf));
//   kit.start();                                     // its own thread; kit.port() to connect
//   ... kit.requests()[0].raw == "[{...}]\n" ...
//   kit.stop();
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace standin {

// Ordered, so replies keep "c" first and recorded requests keep the client's key order.
using Json = nlohmann::ordered_json;
using Millis = std::chrono::milliseconds;

// Compact text of a value; invalid UTF-8 is replaced rather than thrown on.
std::string compact(const Json& value);

// A thread-safe, bounded log; lines are also echoed to stderr when asked.
class LogBook {
public:
    explicit LogBook(std::string prefix = "standin", bool echo = true);
    void add(const std::string& line);
    std::vector<std::string> lines() const;
    bool contains(const std::string& fragment) const;
    void clear();
    void setEcho(bool echo);

private:
    mutable std::mutex mutex_;
    std::string prefix_;
    bool echo_;
    std::deque<std::string> lines_;
};

enum class LineEnd { CrLf, Lf, Cr };

// What happens to the connection once the reply bytes are written.
enum class Ending {
    Close,  // orderly close
    Hold,   // keep it open until the hold time passes, the server stops or the peer closes
    Reset,  // abortive close: the peer sees a reset
};

// One reply: the lines and how they are put on the wire.
struct Reply {
    std::vector<std::string> lines;  // each line's exact text, without its line end
    std::optional<std::string> raw;  // when set, these exact bytes replace the lines
    LineEnd lineEnd = LineEnd::CrLf;
    int blankLines = 0;              // extra line ends between two lines
    Millis delay{0};                 // wait before the first byte
    std::vector<std::size_t> splitAt;  // byte offsets at which a new write starts
    Millis splitDelay{0};            // pause between two writes
    Ending ending = Ending::Close;
    Millis holdFor{0};               // Hold only; zero = until stop or the peer closes

    // Builders.
    static Reply none();                                  // no bytes, close at once
    static Reply text(std::string line);                  // one line, exact text
    static Reply line(const Json& value);                 // one line, the value compactly
    static Reply element(const std::string& command, const Json& payload);  // [{"c","p"}]
    static Reply elements(const std::vector<Json>& items);                  // [a,b,...] in one line
    static Reply notice(const std::string& command);      // {"c": "perr" | "restart" | "tonly"}
    static Reply failure(const std::string& command, int number);  // [{"c":"<c>f","p":{"m":"<n>"}}]
    static Reply exact(std::string bytes);                // these bytes, nothing added
    static Reply neverClosing();                          // nothing sent, held open until stop
    static Reply reset();                                 // nothing sent, connection reset

    // Modifiers, chainable.
    Reply& addText(std::string line);
    Reply& addLine(const Json& value);
    Reply& append(const Reply& other);  // other's lines after these
    Reply& endingLinesWith(LineEnd end);
    Reply& withBlankLines(int count);
    Reply& after(Millis wait);
    Reply& splitInto(std::vector<std::size_t> offsets, Millis pause = Millis{1});
    Reply& splitEvery(std::size_t bytes, Millis pause = Millis{1});  // after the lines are set
    Reply& holdOpen(Millis time = Millis{0});
    Reply& resetAfter();

    // The exact bytes written.
    std::string bytes() const;
};

// One element of an array line: {"c": command, "p": payload}.
Json element(const std::string& command, const Json& payload);

enum class RequestStatus {
    Ok,           // a line with an object and a "c"
    NoCommand,    // parsed, but no string "c"
    BadJson,      // the line is not an object nor a one-object array
    TooDeep,      // nested deeper than the parser takes (refused unparsed)
    TooLong,      // over the size cap, with or without a line feed
    TimedOut,     // no line feed within the read time-out
    ClosedEarly,  // the peer closed before a line feed
};

enum class Route { None, Guard, Script, Handler, Unknown };

const char* toString(RequestStatus status);
const char* toString(Route route);

// One received request as recorded. The record keeps at most Options::maxRecordedBytes of
// raw and of line; a request cut that way keeps no body.
struct Request {
    std::string raw;      // every byte received, up to and including the chunk with the line feed
    std::string line;     // the first line, without "\n" (and one "\r" before it, if any)
    Json body;            // the request object (null unless parsed)
    std::size_t rawSize = 0;  // the bytes received, cut or not
    bool cut = false;         // raw, line and body were cut down for the record
    std::string command;  // body's "c"
    RequestStatus status = RequestStatus::Ok;
    Route route = Route::None;

    bool has(const std::string& key) const;
    // The value of a member as text: a string as it is, a number in decimal; "" otherwise.
    std::string text(const std::string& key) const;
};

class ServerKit {
public:
    using Handler = std::function<Reply(const Request&)>;
    // Asked before scripts and handlers; a reply it returns answers the request.
    using Guard = std::function<std::optional<Reply>(const Request&)>;

    static constexpr const char* kAnyCommand = "*";

    struct Options {
        std::string name = "server";         // in log lines
        std::string host = "127.0.0.1";      // loopback only
        std::uint16_t port = 0;              // 0 = ephemeral
        std::size_t maxRequestBytes = 64 * 1024;  // the whole request line
        std::size_t maxJsonDepth = 512;           // as the client's parser
        // The record: the newest requests only, each cut to this many bytes. Enough for any
        // request the game sends, so a hostile client costs a few MiB at most.
        std::size_t maxRecords = 1000;
        std::size_t maxRecordedBytes = 4096;
        Millis readTimeout{5000};            // for the whole request line, each connection its own
        Millis closeLinger{1000};            // how long an orderly close waits for the peer
        // Connections open at once. At the cap a new one takes the place of the one that has
        // waited longest for its line, so idle peers cannot shut others out; with the line cap
        // it bounds the memory held for lines being read.
        std::size_t maxConnections = 1024;
        std::size_t workers = 16;            // threads answering complete requests
        bool echoLog = true;
    };

    ServerKit();
    explicit ServerKit(Options options);
    ~ServerKit();
    ServerKit(const ServerKit&) = delete;
    ServerKit& operator=(const ServerKit&) = delete;

    // Binds and listens; port() is known afterwards. start() and serve() open when needed.
    bool open();
    // Serves on a thread of its own.
    bool start();
    // Serves on the calling thread until stop() or requestStop(); false if it could not open.
    bool serve();
    // Ends serving promptly: open connections are closed, every thread is joined. Not from
    // inside a handler (it would wait for itself).
    void stop();
    // Async-signal-safe: asks the serving loop to end; stop() still has to be called.
    void requestStop();

    bool isOpen() const;
    std::uint16_t port() const;
    const std::string& host() const { return options_.host; }
    std::string error() const;
    LogBook& log() { return log_; }

    // Routing: guard, then scripts (one-shot before persistent, the command before "*"),
    // then the handler, then the unknown-command reply.
    void handle(const std::string& command, Handler handler);
    void removeHandler(const std::string& command);
    bool hasHandler(const std::string& command) const;
    void setGuard(Guard guard);
    void scriptOnce(const std::string& command, Reply reply);
    void scriptAlways(const std::string& command, Reply reply);
    void clearScript(const std::string& command);
    void clearScripts();
    // Default: a "perr" notice. Also answers a request without a command or with bad JSON.
    void setUnknownReply(Reply reply);

    // The record of received requests, in the order they were routed: the newest
    // Options::maxRecords of them.
    std::vector<Request> requests() const;
    // Every request recorded since the last clearRecords, including those the record let go.
    std::size_t requestsSeen() const;
    std::vector<Request> requestsFor(const std::string& command) const;
    void clearRecords();
    // Bounded wait until at least count requests were recorded since clearRecords.
    bool waitForRequests(std::size_t count, Millis timeout) const;

    // Routes and records a request as a connection would, without a socket.
    Reply route(Request& request);

private:
    struct Watched;  // a connection the serving loop reads or closes
    struct Work {
        int fd = -1;
        Request request;
    };

    void closeListener();
    void acceptLoop();
    void acceptWaiting(int listenFd, std::vector<Watched>& watched);
    void dispatch(int fd, Request request);
    void workerLoop();
    bool answer(int fd, Request& request);  // true: handed back to the loop to close
    void takeHandedBack(std::vector<Watched>& watched);
    void writeReply(int fd, const Reply& reply);
    bool pause(Millis time);  // false when stopping
    bool stopping() const { return stopping_.load(); }
    void record(const Request& request);

    Options options_;
    LogBook log_;

    mutable std::mutex stateMutex_;
    std::condition_variable stateCv_;
    int listenFd_ = -1;
    int wakeRead_ = -1;
    std::atomic<int> wakeWrite_{-1};
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint16_t> port_{0};
    bool serving_ = false;
    std::thread thread_;
    std::string error_;
    int handRead_ = -1;               // serving loop only: wakes it for a connection handed back
    std::atomic<int> handWrite_{-1};
    std::vector<std::thread> workers_;  // serving loop only
    std::mutex workMutex_;
    std::condition_variable workCv_;
    bool workersStop_ = false;
    std::deque<Work> work_;
    std::vector<Watched> handedBack_;  // answered, for the loop to close
    std::atomic<std::size_t> busy_{0};  // connections with the workers

    mutable std::mutex routeMutex_;
    Guard guard_;
    std::map<std::string, Handler> handlers_;
    std::map<std::string, std::deque<Reply>> once_;
    std::map<std::string, Reply> always_;
    Reply unknown_;

    mutable std::mutex recordMutex_;
    mutable std::condition_variable recordCv_;
    std::deque<Request> records_;
    std::size_t seen_ = 0;
};

// True when the JSON text nests arrays and objects deeper than limit (strings skipped).
bool nestsDeeperThan(const std::string& text, std::size_t limit);

// True for a dotted IPv4 address in 127.0.0.0/8.
bool isLoopbackAddress(const std::string& host);

}  // namespace standin
