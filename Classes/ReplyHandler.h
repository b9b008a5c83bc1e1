#pragma once
// How a screen takes the replies to its requests, written once. A screen keeps one
// ReplyHandler, tells it the commands it expects, its texts for their error numbers and its
// wording of the notices, and sends through it:
//
//     m_reply.expectDictionary("abo", [this](eng::Dictionary* p, eng::Dictionary*) { ... })
//            .failureTexts("abof", {{1, "..."}, {2, "..."}}, "...");
//     m_reply.send(GameRequest("ml", "abo").add("x", "1"));
//
// Three forms:
//  - SharedFlag: the reply lines replace the stored ones and raise the shared m_socketFlag;
//    a resolver on the screen ("ResolveTheSocketAction", every 0.1 s) handles them.
//  - OwnFlag: the lines are appended and a flag of the screen's own is raised; the resolver
//    ("setResolve") works the same way on that flag.
//  - Immediate: the lines are handled inside the client's callback.
//
// Handling, one line at a time in order: a line starting with "[" is an array of elements;
// an element whose "c" is expected goes to its handler with "p" and the whole element (it
// may carry "n" beside "p"); "<c>f" (or a failure name given to failureTexts/onFailure) is a
// failure: "p" → "m" is the error number and the screen's text for it is shown. Any other
// line is an object compared with the notices ("perr", "restart", "tonly", in that order, or
// the screen's own list); a match shows the screen's text for it.
//
// A handler that finds its element ends the line calls stopLine() while it runs: the
// elements after it in the same line are not handled; the next line is handled as usual.
//
//     m_reply.expect("rc", [this](eng::Ref*, eng::Dictionary* e) {
//         if (!hasMessages(e)) { m_reply.stopLine(); return; }
//         ...
//     });
//
// An exchange that ends with no reply at all (nothing listening, a time-out, a reset, an
// over-size or empty reply) ends the same way: at the resolver's next tick (Immediate: at
// once) the flag is cleared, the busy indicator stopped, the resolver unscheduled, one
// message box shows the screen's busy text (noReplyText) and the screen's onNoReply step
// runs, so the player can try again.
//
// When a reply is handled the exchange is over, whatever the lines held: the flag is
// cleared, the busy indicator stopped and the resolver unscheduled, before any handler runs
// (so a handler may send the next request and have it waited for). Lines that are not
// JSON, unknown commands, a "p" of the wrong type or a missing "p" are skipped with a log
// line and show no message; a failure without a readable number shows the screen's other
// text for that failure.
#include "Containers.h"
#include "MySocket.h"
#include "Node.h"
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class GameRequest;
class AccountRequest;

// What the handler asks of the screen's dialogs. The screen plugs in its message box and
// busy indicator; every default does nothing.
class ReplyUi {
public:
    virtual ~ReplyUi() = default;
    // A kind-1 message box with the text.
    virtual void showMessage(const std::string& text) { (void)text; }
    // After a request has been sent (forms SharedFlag and OwnFlag). Showing an indicator
    // that is already shown should do nothing.
    virtual void startBusy() {}
    // When the reply has been handled.
    virtual void stopBusy() {}
};

// The standard notice texts.
extern const char* const kNoticeBusyText;       // "perr"
extern const char* const kNoticeRestartText;    // "restart"
extern const char* const kNoticeElsewhereText;  // "tonly"

// Notice names and the text each shows, compared in this order.
using ReplyNotices = std::vector<std::pair<std::string, std::string>>;
// "perr", "restart", "tonly" with the standard texts.
ReplyNotices standardNotices();
// A screen's own wording of the three.
ReplyNotices noticesWith(const std::string& perr, const std::string& restart, const std::string& tonly);

class ReplyHandler : public MySocketDelegate {
public:
    enum class Form { SharedFlag, OwnFlag, Immediate };

    using AnyHandler = std::function<void(eng::Ref* p, eng::Dictionary* element)>;
    using DictionaryHandler = std::function<void(eng::Dictionary* p, eng::Dictionary* element)>;
    using ArrayHandler = std::function<void(eng::Array* p, eng::Dictionary* element)>;
    // The error number, -1 when the failure carries none.
    using FailureHandler = std::function<void(int number, eng::Dictionary* element)>;

    static constexpr float kDefaultInterval = 0.1f;

    // screen: the node the resolver runs on and that is kept alive while replies are
    // handled (may be null for the Immediate form). ui: the screen's dialogs (may be null).
    ReplyHandler(eng::Node* screen, ReplyUi* ui, Form form = Form::SharedFlag);
    ~ReplyHandler() override;
    ReplyHandler(const ReplyHandler&) = delete;
    ReplyHandler& operator=(const ReplyHandler&) = delete;

    // An expected command. p may be null or of any kind.
    ReplyHandler& expect(const std::string& command, AnyHandler fn);
    // An expected command whose "p" must be an object (or an array); otherwise skipped.
    ReplyHandler& expectDictionary(const std::string& command, DictionaryHandler fn);
    ReplyHandler& expectArray(const std::string& command, ArrayHandler fn);
    // The texts of a failure by its name ("abof", or an irregular one such as "lisf"), and
    // the text for any other number (empty: the handler's default failure text).
    ReplyHandler& failureTexts(const std::string& failure, std::map<int, std::string> texts,
                               std::string otherText = std::string());
    // A failure the screen handles itself (no message is shown for it).
    ReplyHandler& onFailure(const std::string& failure, FailureHandler fn);
    // The text of a failure that has none of its own; empty shows nothing.
    ReplyHandler& defaultFailureText(std::string text);
    ReplyHandler& notices(ReplyNotices n);
    // Also let object lines answer (the account server replies with objects such as
    // {"c": "usid", ...}): after the notices, an object line whose "c" is expected or a
    // failure is handled as an element.
    ReplyHandler& objectLinesAnswer(bool on);
    // The flag to raise (SharedFlag: m_socketFlag by default; OwnFlag: one kept here).
    ReplyHandler& useFlag(bool* flag);
    // The message of an exchange with no reply (default: the standard busy notice); empty
    // shows none.
    ReplyHandler& noReplyText(std::string text);
    // What the screen does besides when an exchange ended with no reply.
    ReplyHandler& onNoReply(std::function<void()> fn);
    ReplyHandler& interval(float seconds);
    ReplyHandler& resolverName(std::string name);

    // Sends with this handler as the client's delegate, then does what follows a send.
    void send(const GameRequest& request);
    void send(const AccountRequest& request);
    // What follows a send the screen made itself (with this handler, or the screen
    // forwarding to it, as the delegate): forms SharedFlag and OwnFlag start the busy
    // indicator and schedule the resolver; Immediate does nothing.
    void sent();

    // Stores the lines (SharedFlag, OwnFlag) or handles them at once (Immediate). A screen
    // that is the delegate itself forwards its callSocketFinished here.
    void callSocketFinished(eng::Array* lines) override;
    // The exchange ended with no reply: kept for the resolver (Immediate: handled at once).
    // A screen that is the delegate itself forwards its callSocketNoReply here.
    void callSocketNoReply() override;
    // The resolver: an exchange that ended with no reply is ended; otherwise nothing while
    // the flag is down or while this handler holds no lines (the shared flag may have been
    // raised for another screen); else handles them.
    void resolve();
    // A reply, or the news that none will come, waits for the resolver.
    bool replyPending() const { return m_noReply || (flagRaised() && !m_lines.empty()); }
    // Ends the exchange and handles the lines now, whatever the form.
    void handleLines(const std::vector<std::string>& lines);
    // Called from a handler (success or failure) while its element is handled: the rest of
    // that line is skipped. Outside a handler it does nothing.
    void stopLine();

    Form form() const { return m_form; }
    bool flagRaised() const { return m_flag && *m_flag; }
    bool isResolverScheduled() const;
    const std::string& resolverKey() const { return m_resolverName; }
    float resolverInterval() const { return m_interval; }
    size_t storedLineCount() const { return m_lines.size(); }

private:
    // The client's line strings, one reference each: held for the resolver, not copied.
    class HeldLines {
    public:
        HeldLines() = default;
        ~HeldLines() { clear(); }
        HeldLines(const HeldLines&) = delete;
        HeldLines& operator=(const HeldLines&) = delete;
        void add(eng::String* s) {
            s->retain();
            m_held.push_back(s);
        }
        // Appends other's lines and leaves it empty.
        void takeFrom(HeldLines& other);
        void swap(HeldLines& other) { m_held.swap(other.m_held); }
        void clear();
        bool empty() const { return m_held.empty(); }
        size_t size() const { return m_held.size(); }
        std::vector<const std::string*> texts() const;

    private:
        std::vector<eng::String*> m_held;
    };

    struct Expected {
        enum class Kind { Any, Dictionary, Array } kind = Kind::Any;
        AnyHandler any;
        DictionaryHandler dictionary;
        ArrayHandler array;
    };
    struct Failure {
        std::map<int, std::string> texts;
        std::string otherText;
        FailureHandler handler;
    };

    void finishExchange();
    void handleLinesInPlace(const std::vector<const std::string*>& lines);
    void handleNoReply();
    void handleLine(const std::string& line);
    // True when the element was an expected command or a failure.
    bool handleElement(eng::Dictionary* element, bool objectLine);
    void handleSuccess(const std::string& command, const Expected& e, eng::Dictionary* element);
    void handleFailure(const std::string& name, eng::Dictionary* element, bool objectLine);
    const Failure* failureFor(const std::string& name, bool* isFailure) const;

    eng::Node* m_screen;
    ReplyUi* m_ui;
    Form m_form;
    bool m_ownFlag = false;
    bool* m_flag;
    float m_interval = kDefaultInterval;
    std::string m_resolverName;
    std::map<std::string, Expected> m_expected;
    std::map<std::string, Failure> m_failures;
    std::string m_defaultFailureText;
    ReplyNotices m_notices;
    bool m_objectLines = false;
    HeldLines m_lines;
    bool m_noReply = false;
    std::string m_noReplyText;
    std::function<void()> m_onNoReply;
    // The stop of the line being handled; null between lines. A handler that sends (the
    // Immediate form) handles the next reply's lines inside it, each with its own stop.
    bool* m_lineStop = nullptr;
};
