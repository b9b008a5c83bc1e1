/*
 * Takes the lines of a socket reply, matches each against what a screen registered, and runs its
 * handler or shows its text. In the two deferred forms callSocketFinished and callSocketNoReply
 * only record the outcome, and the scheduled resolve picks it up on a later tick; the Immediate
 * form goes straight on. Lines from both paths meet in handleLinesInPlace, which ends the exchange
 * and then passes them in order to handleLine, and from there elements go to handleSuccess or
 * handleFailure. The expected commands and failures sit in maps keyed by name, so a screen has to
 * register them before the reply is handled.
 */
#include "ReplyHandler.h"
#include "JsonUtils.h"
#include "Log.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"

const char* const kNoticeBusyText = "网络繁忙,请您重试...";
const char* const kNoticeRestartText = "服务器已重新启动,本次通信失败,请重新登陆";
const char* const kNoticeElsewhereText = "您的账号已在别的地点登陆";

ReplyNotices standardNotices() { return noticesWith(kNoticeBusyText, kNoticeRestartText, kNoticeElsewhereText); }

// The order matters: handleLine compares from the front and the first match ends the line.
ReplyNotices noticesWith(const std::string& perr, const std::string& restart, const std::string& tonly) {
    return {{"perr", perr}, {"restart", restart}, {"tonly", tonly}};
}

namespace {

// Command names come from the server: keep what a log line shows of them short.
std::string shortName(const std::string& s) { return s.size() <= 32 ? s : s.substr(0, 32) + "..."; }

// "m" of a failure as a number: under "p", or (object lines) beside "c". -1 when absent.
int failureNumber(eng::Dictionary* element, bool objectLine) {
    // A missing "p" and a "p" of another kind both leave m null, since dynamic_cast passes null
    // through. For example {"c":"abof","p":{"m":"2"}} gives 2, while {"c":"abof","m":"2"} gives 2
    // only on an object line and -1 inside an array.
    eng::String* m = nullptr;
    if (auto* p = dynamic_cast<eng::Dictionary*>(element->objectForKey("p")))
        m = dynamic_cast<eng::String*>(p->objectForKey("m"));
    if (!m && objectLine) m = dynamic_cast<eng::String*>(element->objectForKey("m"));
    if (!m) return -1;
    // An "m" that is present but does not read as a number gives the same -1 as an absent one.
    return eng::intLeaf(m).value_or(-1);
}

}  // namespace

ReplyHandler::ReplyHandler(eng::Node* screen, ReplyUi* ui, Form form)
    : m_screen(screen), m_ui(ui), m_form(form), m_notices(standardNotices()), m_noReplyText(kNoticeBusyText) {
    // For two forms m_flag points at a bool, for OwnFlag one inside this very object, which is one
    // reason the handler cannot be copied.
    switch (form) {
    case Form::SharedFlag:
        m_flag = &m_socketFlag;
        m_resolverName = "ResolveTheSocketAction";
        break;
    case Form::OwnFlag:
        m_flag = &m_ownFlag;
        m_resolverName = "setResolve";
        break;
    case Form::Immediate:
        // With no flag, resolve stops at its flag check, so this form never waits for a tick to
        // handle lines.
        m_flag = nullptr;
        m_resolverName = "ResolveTheSocketAction";
        break;
    }
}

ReplyHandler::~ReplyHandler() {
    // The scheduled callback captures this, so it has to be off the scheduler before the object is
    // gone. The screen is held as a plain pointer and must still be valid at this point.
    if (m_screen) m_screen->unschedule(m_resolverName);
    // The client keeps its last delegate; don't leave it pointing here.
    MySocket* client = MySocket::sharedDirector();
    // Another sender may have made itself the delegate since; its registration must not be wiped.
    if (client->m_pDelegate == this) client->m_pDelegate = nullptr;
}

ReplyHandler& ReplyHandler::expect(const std::string& command, AnyHandler fn) {
    Expected e;
    e.kind = Expected::Kind::Any;
    e.any = std::move(fn);
    // Registering a command again replaces the earlier entry whole, even one of another kind.
    m_expected[command] = std::move(e);
    return *this;
}

ReplyHandler& ReplyHandler::expectDictionary(const std::string& command, DictionaryHandler fn) {
    Expected e;
    e.kind = Expected::Kind::Dictionary;
    e.dictionary = std::move(fn);
    m_expected[command] = std::move(e);
    return *this;
}

ReplyHandler& ReplyHandler::expectArray(const std::string& command, ArrayHandler fn) {
    Expected e;
    e.kind = Expected::Kind::Array;
    e.array = std::move(fn);
    m_expected[command] = std::move(e);
    return *this;
}

ReplyHandler& ReplyHandler::failureTexts(const std::string& failure, std::map<int, std::string> texts,
                                         std::string otherText) {
    // Creating the entry is what makes an irregular name such as "lisf" count as a failure in
    // failureFor. A handler set earlier by onFailure stays, and still wins over these texts.
    Failure& f = m_failures[failure];
    f.texts = std::move(texts);
    f.otherText = std::move(otherText);
    return *this;
}

ReplyHandler& ReplyHandler::onFailure(const std::string& failure, FailureHandler fn) {
    m_failures[failure].handler = std::move(fn);
    return *this;
}

ReplyHandler& ReplyHandler::defaultFailureText(std::string text) {
    m_defaultFailureText = std::move(text);
    return *this;
}

ReplyHandler& ReplyHandler::notices(ReplyNotices n) {
    m_notices = std::move(n);
    return *this;
}

ReplyHandler& ReplyHandler::objectLinesAnswer(bool on) {
    m_objectLines = on;
    return *this;
}

ReplyHandler& ReplyHandler::useFlag(bool* flag) {
    // Null goes back to the form's own default. The pointer is kept, so a flag passed in must
    // outlive this handler.
    if (m_form != Form::Immediate) m_flag = flag ? flag : (m_form == Form::SharedFlag ? &m_socketFlag : &m_ownFlag);
    return *this;
}

ReplyHandler& ReplyHandler::noReplyText(std::string text) {
    m_noReplyText = std::move(text);
    return *this;
}

ReplyHandler& ReplyHandler::onNoReply(std::function<void()> fn) {
    m_onNoReply = std::move(fn);
    return *this;
}

ReplyHandler& ReplyHandler::interval(float seconds) {
    m_interval = seconds > 0 ? seconds : kDefaultInterval;
    // A resolver already waiting is scheduled again under the same name so that it runs at the new
    // interval.
    if (isResolverScheduled()) m_screen->schedule(m_resolverName, [this](float) { resolve(); }, m_interval);
    return *this;
}

ReplyHandler& ReplyHandler::resolverName(std::string name) {
    if (name.empty() || name == m_resolverName) return *this;
    bool wasScheduled = isResolverScheduled();
    // The name is the key the resolver is found by. Were it changed first, finishExchange would
    // unschedule the new name and the old callback would go on ticking.
    if (wasScheduled) m_screen->unschedule(m_resolverName);
    m_resolverName = std::move(name);
    if (wasScheduled) m_screen->schedule(m_resolverName, [this](float) { resolve(); }, m_interval);
    return *this;
}

// The screen is kept until the send is over: an Immediate reply may make its opener remove it.
void ReplyHandler::send(const GameRequest& request) {
    eng::RefGuard keep(m_screen);
    request.send(this);
    sent();
}

void ReplyHandler::send(const AccountRequest& request) {
    eng::RefGuard keep(m_screen);
    request.send(this);
    sent();
}

void ReplyHandler::sent() {
    if (m_form == Form::Immediate) return;
    if (m_ui) m_ui->startBusy();
    // With a null screen nothing is scheduled, and a stored reply waits until someone calls
    // resolve.
    if (m_screen) m_screen->schedule(m_resolverName, [this](float) { resolve(); }, m_interval);
}

bool ReplyHandler::isResolverScheduled() const {
    return m_screen && eng::Scheduler::shared().isScheduled(m_resolverName, m_screen);
}

void ReplyHandler::callSocketFinished(eng::Array* lines) {
    // Lines that arrive overrule an earlier no-reply still waiting for its tick.
    m_noReply = false;
    if (m_form == Form::Immediate) {
        // Handled while the client still holds the lines: read in place, not copied.
        std::vector<const std::string*> got;
        if (lines)
            for (eng::Ref* r : *lines)
                if (auto* s = dynamic_cast<eng::String*>(r)) got.push_back(&s->getString());
        handleLinesInPlace(got);
        return;
    }
    std::vector<std::string> got;
    if (lines)
        for (eng::Ref* r : *lines)
            if (auto* s = dynamic_cast<eng::String*>(r)) got.push_back(s->getString());
    if (m_form == Form::SharedFlag) m_lines = std::move(got);
    else m_lines.insert(m_lines.end(), got.begin(), got.end());
    if (m_flag) *m_flag = true;
}

void ReplyHandler::callSocketNoReply() {
    if (m_form == Form::Immediate) {
        handleNoReply();
        return;
    }
    // The send has not yet started the busy indicator and the resolver: the resolver's
    // next tick ends the exchange.
    m_noReply = true;
}

void ReplyHandler::handleNoReply() {
    eng::RefGuard keep(m_screen);
    // Cleared before the message and the screen's step run, because that step may send again and
    // receive fresh news of its own.
    m_noReply = false;
    finishExchange();
    eng::log("reply: the exchange ended with no reply");
    if (m_ui && !m_noReplyText.empty()) m_ui->showMessage(m_noReplyText);
    if (m_onNoReply) m_onNoReply();
}

void ReplyHandler::resolve() {
    if (m_noReply) {
        // Lines an earlier send appended (OwnFlag) are still handled, after the message.
        std::vector<std::string> earlier;
        earlier.swap(m_lines);
        // The onNoReply step may close the screen and free this handler with it; the guard keeps
        // both until the earlier lines are done as well.
        eng::RefGuard keep(m_screen);
        handleNoReply();
        if (!earlier.empty()) handleLines(earlier);
        return;
    }
    if (!m_flag || !*m_flag || m_lines.empty()) return;
    std::vector<std::string> lines;
    // Taken out before any handler runs, so lines stored for a request that a handler sends are
    // left for their own tick.
    lines.swap(m_lines);
    handleLines(lines);
}

void ReplyHandler::finishExchange() {
    if (m_flag) *m_flag = false;
    if (m_screen) m_screen->unschedule(m_resolverName);
    if (m_ui) m_ui->stopBusy();
}

void ReplyHandler::handleLines(const std::vector<std::string>& lines) {
    std::vector<const std::string*> in;
    in.reserve(lines.size());
    // These are pointers into the caller's strings, so the vector must stay unchanged until the
    // last handler returns. That is why resolve passes a local one.
    for (const std::string& l : lines) in.push_back(&l);
    handleLinesInPlace(in);
}

void ReplyHandler::handleLinesInPlace(const std::vector<const std::string*>& lines) {
    // A handler may close the screen (and so free this handler with it): keep it alive
    // until the last line is done. Declared first, so it is let go last.
    eng::RefGuard keep(m_screen);
    finishExchange();
    for (const std::string* line : lines) handleLine(*line);
}

void ReplyHandler::stopLine() {
    // Points at the local flag of the innermost handleLine running, and is null between lines.
    if (m_lineStop) *m_lineStop = true;
}

void ReplyHandler::handleLine(const std::string& line) {
    if (line.empty()) return;
    // This line's stop, put back to the enclosing line's (if any) on every way out.
    bool stop = false;
    // Suppose a handler in line A sends an Immediate request and line B is handled inside it. When
    // B returns, the slot points at A's flag again, so a stopLine() after that send still stops A.
    struct StopScope {
        bool*& slot;
        bool* outer;
        ~StopScope() { slot = outer; }
    } scope{m_lineStop, m_lineStop};
    m_lineStop = &stop;
    eng::Ref* root = readJsonContainers(line);
    if (!root) {
        eng::log("reply: a line of %zu bytes is not JSON, skipped", line.size());
        return;
    }
    // The test looks at the very first character, so an array with a space before it is not read
    // as elements.
    if (line[0] == '[') {
        auto* elements = dynamic_cast<eng::Array*>(root);
        if (!elements) {
            eng::log("reply: a line of %zu bytes cannot be read, skipped", line.size());
            return;
        }
        const size_t count = elements->count();
        for (size_t i = 0; i < count; ++i) {
            auto* element = dynamic_cast<eng::Dictionary*>(elements->objectAtIndex(i));
            if (!element) {
                eng::log("reply: an element that is not an object, skipped");
                continue;
            }
            if (!handleElement(element, false))
                eng::log("reply: \"%s\" skipped", shortName(element->valueForKey("c")->getString()).c_str());
            if (stop) {
                // Stopping at index 1 of 5 elements leaves 5 - 1 - 1 = 3 skipped.
                if (i + 1 < count) eng::log("reply: line stopped, %zu element(s) after it skipped", count - i - 1);
                break;
            }
        }
        // Array lines never reach the notice comparison below; a "restart" element counts only if
        // it was registered.
        return;
    }
    // Any other JSON line reads as an object; one that is not has no members.
    auto* object = dynamic_cast<eng::Dictionary*>(root);
    // An empty dictionary stands in, so the code below needs no null check and the line ends up in
    // the log.
    if (!object) object = eng::Dictionary::create();
    const std::string& c = object->valueForKey("c")->getString();
    for (const auto& n : m_notices) {
        if (c == n.first) {
            // A notice with an empty text still ends the line, just without a message.
            if (m_ui && !n.second.empty()) m_ui->showMessage(n.second);
            return;
        }
    }
    // Notices come first, so on an object line a command named like a notice does not reach its
    // handler.
    if (m_objectLines && handleElement(object, true)) return;
    eng::log("reply: line \"%s\" not handled", shortName(c).c_str());
}

bool ReplyHandler::handleElement(eng::Dictionary* element, bool objectLine) {
    const std::string c = element->valueForKey("c")->getString();
    auto it = m_expected.find(c);
    // Expected commands win over failures: if both "abo" and "abof" are expected, "abof" goes to
    // its success handler. The entry is passed by reference, so a handler must not register its
    // own command again while it runs.
    if (it != m_expected.end()) {
        handleSuccess(c, it->second, element);
        return true;
    }
    bool isFailure = false;
    failureFor(c, &isFailure);
    if (isFailure) {
        handleFailure(c, element, objectLine);
        return true;
    }
    return false;
}

void ReplyHandler::handleSuccess(const std::string& command, const Expected& e, eng::Dictionary* element) {
    eng::Ref* p = element->objectForKey("p");
    switch (e.kind) {
    case Expected::Kind::Any:
        if (e.any) e.any(p, element);
        return;
    case Expected::Kind::Dictionary:
        // A missing "p" fails this cast just as a wrong kind does, and both fall through to the
        // log line at the end. handleElement still reports the element as handled.
        if (auto* d = dynamic_cast<eng::Dictionary*>(p)) {
            if (e.dictionary) e.dictionary(d, element);
            return;
        }
        break;
    case Expected::Kind::Array:
        if (auto* a = dynamic_cast<eng::Array*>(p)) {
            if (e.array) e.array(a, element);
            return;
        }
        break;
    }
    eng::log("reply: \"%s\" %s, skipped", shortName(command).c_str(),
             p ? "has a \"p\" of the wrong kind" : "has no \"p\"");
}

// Tells two things apart: isFailure says whether the name is a failure, the result is its entry if
// it has one. With only "abo" expected, "abof" is a failure with a null entry, while a lone "f" is
// too short to be one.
const ReplyHandler::Failure* ReplyHandler::failureFor(const std::string& name, bool* isFailure) const {
    auto it = m_failures.find(name);
    if (it != m_failures.end()) {
        *isFailure = true;
        return &it->second;
    }
    *isFailure = name.size() > 1 && name.back() == 'f' && m_expected.count(name.substr(0, name.size() - 1)) > 0;
    return nullptr;
}

void ReplyHandler::handleFailure(const std::string& name, eng::Dictionary* element, bool objectLine) {
    bool isFailure = false;
    const Failure* f = failureFor(name, &isFailure);
    int number = failureNumber(element, objectLine);
    if (number < 0) eng::log("reply: \"%s\" carries no failure number", shortName(name).c_str());
    // The screen's own handler comes before all texts and also receives -1 when there was no
    // readable number.
    if (f && f->handler) {
        f->handler(number, element);
        return;
    }
    std::string text;
    if (f) {
        // With texts for 1 and 2, number 7 takes otherText, and so does -1 unless it was given a
        // text.
        auto t = f->texts.find(number);
        if (t != f->texts.end()) text = t->second;
        else text = f->otherText;
    }
    // This also catches a number whose own text is empty: it goes to the default, not to
    // otherText.
    if (text.empty()) text = m_defaultFailureText;
    if (text.empty()) {
        eng::log("reply: \"%s\" %d has no text on this screen", shortName(name).c_str(), number);
        return;
    }
    if (m_ui) m_ui->showMessage(text);
}
