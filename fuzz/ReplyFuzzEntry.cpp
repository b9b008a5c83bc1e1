/*
 * Runs one fuzz input through the reply code and aborts as soon as a rule fails to hold.
 * bmFuzzReply splits the bytes into lines, converts each line by two JSON routes that must agree,
 * and checks the redacted form of the whole text. It then gives the same lines to two ReplyHandler
 * objects, one working at once and one through the shared flag, with RecordingUi noting what the
 * player would see. Objects and log entries left by the run are dropped at the end, so inputs do
 * not build up on each other.
 */
#include "ReplyFuzzEntry.h"
#include "JsonTree.h"
#include "Log.h"
#include "MySocket.h"
#include "PlayerState.h"
#include "ReplyHandler.h"
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

// Aborting ends the process with a signal, which a fuzzer counts as a crash and so keeps the
// input; the text on stderr tells which rule broke.
[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "bmFuzzReply: %s\n", what);
    std::abort();
}

class RecordingUi : public ReplyUi {
public:
    void showMessage(const std::string& text) override { messages.push_back(text); }
    void stopBusy() override { ++stops; }
    std::vector<std::string> messages;
    int stops = 0;
};

// Reads a converted tree down to its leaves, as a screen taking values out of it would.
size_t walk(eng::Ref* r, int depth) {
    // Besides catching a conversion that nests too far, this ends the recursion if a tree ever
    // contains itself.
    if (depth > 2 * JsonDocument::kMaxDepth) broken("converted tree deeper than the parser allows");
    // Adding the low bit of intValue makes the number conversion part of the walk, whatever text
    // the leaf holds.
    if (auto* s = dynamic_cast<eng::String*>(r)) return s->length() + static_cast<size_t>(s->intValue() & 1);
    // A null falls through both casts below and counts as 0, so callers may pass the result of a
    // failed lookup.
    size_t n = 0;
    if (auto* a = dynamic_cast<eng::Array*>(r))
        for (eng::Ref* c : *a) n += walk(c, depth + 1);
    if (auto* d = dynamic_cast<eng::Dictionary*>(r))
        for (const std::string& k : d->keys()) n += k.size() + walk(d->objectForKey(k), depth + 1);
    return n;
}

// Lines must hold the bytes of the text in order, less its line ends. For "a\r\n\nb" the lines are
// "a" and "b", and both joined and stripped come to "ab".
void checkSplit(const std::string& text, const std::vector<std::string>& lines) {
    std::string joined, stripped;
    for (const std::string& l : lines) {
        if (l.empty()) broken("empty line kept");
        if (l.find_first_of("\r\n") != std::string::npos) broken("line end inside a line");
        joined += l;
    }
    for (char c : text)
        if (c != '\r' && c != '\n') stripped += c;
    if (joined != stripped) broken("split lost or added bytes");
}

// Two texts of one double, the second (the reader's) no longer than the first (the tree's,
// whose number writing is not always the shortest, nor the nearest of equal length).
bool sameNumber(const std::string& tree, const std::string& read) {
    // An empty text is refused because strtod reads it as 0, which would make it equal to "0".
    // With "1.50" from the tree, "1.5" from the reader passes; the other way round fails on
    // length.
    if (tree.empty() || read.empty() || read.size() > tree.size()) return false;
    char* end1 = nullptr;
    char* end2 = nullptr;
    const double a = std::strtod(tree.c_str(), &end1);
    const double b = std::strtod(read.c_str(), &end2);
    // Both texts must be used up to their end, so "1.5x" does not pass as 1.5.
    return *end1 == 0 && *end2 == 0 && a == b;
}

// The same containers, leaf for leaf (x is the tree's).
bool sameTree(eng::Ref* x, eng::Ref* y) {
    if (auto* s = dynamic_cast<eng::String*>(x)) {
        auto* t = dynamic_cast<eng::String*>(y);
        return t && (s->getString() == t->getString() || sameNumber(s->getString(), t->getString()));
    }
    if (auto* a = dynamic_cast<eng::Array*>(x)) {
        auto* b = dynamic_cast<eng::Array*>(y);
        if (!b || a->count() != b->count()) return false;
        for (size_t i = 0; i < a->count(); ++i)
            if (!sameTree(a->objectAtIndex(i), b->objectAtIndex(i))) return false;
        return true;
    }
    auto* d = dynamic_cast<eng::Dictionary*>(x);
    auto* e = dynamic_cast<eng::Dictionary*>(y);
    // A null on either side, or two different kinds, ends up false. Once the keys are equal, each
    // lookup below asks both dictionaries for a key they have.
    if (!d || !e || d->keys() != e->keys()) return false;
    for (const std::string& k : d->keys())
        if (!sameTree(d->objectForKey(k), e->objectForKey(k))) return false;
    return true;
}

void checkConversion(const std::string& line) {
    JsonDocument doc = JsonDocument::parse(line);
    eng::Ref* read = readJsonContainers(line);
    // A null from the reader has to mean the same as a failed parse; only then can the trees be
    // compared.
    if (doc.ok() != (read != nullptr)) broken("the one-pass reader and the tree disagree on a line being JSON");
    if (!doc.ok()) return;
    JsonNode root = doc.root();
    // The root's type picks the conversion, and a root that is neither array nor object becomes
    // one string leaf, as the reader is expected to give.
    eng::Ref* tree = root.type() == JsonNode::Type::Array    ? static_cast<eng::Ref*>(getJSONArray(root))
                     : root.type() == JsonNode::Type::Object ? static_cast<eng::Ref*>(getJSONDictionary(root))
                                                             : eng::String::create(root.asString());
    if (!sameTree(tree, read)) broken("the one-pass reader and the tree read a line differently");
    // Both conversions are also tried on roots of the wrong type, where they may return null or,
    // for the dictionary, an empty one.
    eng::Array* a = getJSONArray(root);
    eng::Dictionary* d = getJSONDictionary(root);
    if (a) {
        if (root.type() == JsonNode::Type::Array || root.type() == JsonNode::Type::Object) {
            if (a->count() != root.size()) broken("array conversion changed the element count");
        }
        walk(a, 0);
    }
    if (d) {
        if (root.type() != JsonNode::Type::Object && d->count() != 0) broken("dictionary of a non-object");
        walk(d, 0);
    }
}

// The redacted form of a request never shows a value of "uk", "sin", "ln" or "p".
void checkRedaction(const std::string& text) {
    std::string shown = redactRequestForLog(text);
    // An empty result or one opening with a bracket is taken as a note in place of the request,
    // with no JSON to look into.
    if (shown.empty() || shown[0] == '(') return;
    JsonDocument doc = JsonDocument::parse(shown);
    if (!doc.ok()) broken("redacted request is not JSON");
    // A work list takes the place of recursion, so nesting depth costs heap and not call stack.
    std::vector<JsonNode> todo{doc.root()};
    while (!todo.empty()) {
        JsonNode n = todo.back();
        todo.pop_back();
        for (const JsonNode& c : n.asArray()) {
            const std::string& k = c.name();
            // Only an empty string may stand under these keys, at any depth: {"p":""} passes,
            // while {"p":"x"} and {"p":5} both fail.
            if (n.type() == JsonNode::Type::Object && (k == "uk" || k == "sin" || k == "ln" || k == "p") &&
                !(c.type() == JsonNode::Type::String && c.asString().empty()))
                broken("a secret survived redaction");
            todo.push_back(c);
        }
    }
}

// The callbacks keep a reference to seen, so it has to outlive the handler; both callers declare
// it first.
void configure(ReplyHandler& h, std::vector<std::string>& seen) {
    h.expectDictionary("abo",
                       [&seen](eng::Dictionary* p, eng::Dictionary* e) {
                           if (!p || !e) broken("dictionary handler without p or element");
                           seen.push_back("abo");
                           walk(p, 0);
                           walk(e->objectForKey("n"), 0);
                       })
        .expectArray("ggn",
                     [&seen](eng::Array* p, eng::Dictionary* e) {
                         if (!p || !e) broken("array handler without p or element");
                         seen.push_back("ggn");
                         walk(p, 0);
                     })
        .expect("gbbi",
                [&seen](eng::Ref* p, eng::Dictionary* e) {
                    // Here p may be null, unlike in the dictionary and array forms above, which
                    // fail on it.
                    if (!e) broken("handler without element");
                    seen.push_back("gbbi");
                    if (p) walk(p, 0);
                })
        .expect("usid", [&seen](eng::Ref*, eng::Dictionary*) { seen.push_back("usid"); })
        .failureTexts("abof", {{1, "one"}, {2, "two"}}, "other abo")
        .failureTexts("lisf", {{3, "three"}})
        .onFailure("pdwf", [&seen](int, eng::Dictionary*) { seen.push_back("pdwf"); })
        .defaultFailureText("failed");
}

// Holds the texts given in configure, the standard notices and the extra one added in bmFuzzReply.
// A text added in either place must be added here too, or the message check aborts on it.
const std::set<std::string>& allowedMessages() {
    static const std::set<std::string> s{"one",          "two",           "other abo",          "three",
                                         "failed",       kNoticeBusyText, kNoticeRestartText, kNoticeElsewhereText,
                                         "gbbif notice"};
    return s;
}

}  // namespace

int bmFuzzReply(const uint8_t* data, size_t size) {
    // A static initialiser runs on the first call only, so echo is turned off once for the whole
    // process.
    static const bool quiet = [] {
        eng::LogCapture::shared().setEcho(false);
        return true;
    }();
    (void)quiet;
    // Built from pointer and length, so zero bytes in the input stay part of the text.
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::vector<std::string> lines = splitReplyLines(text);
    checkSplit(text, lines);
    for (const std::string& l : lines) checkConversion(l);
    checkRedaction(text);

    auto* array = new eng::Array();
    for (const std::string& l : lines) {
        // Released once added, which leaves the array as the string's owner; the array itself is
        // kept until both handler runs are over.
        auto* s = new eng::String(l);
        array->addObject(s);
        s->release();
    }

    // Handled at once, with object lines answering as on the account screens.
    {
        RecordingUi ui;
        std::vector<std::string> seen;
        ReplyHandler h(nullptr, &ui, ReplyHandler::Form::Immediate);
        configure(h, seen);
        ReplyNotices n = standardNotices();
        n.emplace_back("gbbif", "gbbif notice");
        // The length of the input picks the mode: 7 bytes turn it on, 8 turn it off. Both get
        // covered without giving up an input byte to a switch.
        h.notices(n).objectLinesAnswer(size % 2 == 1);
        if (!lines.empty()) h.callSocketFinished(array);
        // One stop per reply, however many lines it has or how many of them fail; with no lines
        // the handler was never called, so none.
        if (ui.stops != (lines.empty() ? 0 : 1)) broken("busy indicator not stopped exactly once");
        // Only texts set up beforehand may reach the player, so wording taken from the reply
        // itself fails here.
        for (const std::string& m : ui.messages)
            if (!allowedMessages().count(m)) broken("a message the screen never gave");
    }
    // Stored under the shared flag and handled by the resolver (the client never hands
    // over an empty reply).
    if (!lines.empty()) {
        RecordingUi ui;
        std::vector<std::string> seen;
        ReplyHandler h(nullptr, &ui, ReplyHandler::Form::SharedFlag);
        configure(h, seen);
        // Lowered first, so the check after the call sees this handler raise it and not a value
        // left from before.
        m_socketFlag = false;
        h.callSocketFinished(array);
        if (m_socketFlag != true) broken("shared flag not raised");
        h.resolve();
        if (m_socketFlag || h.storedLineCount() != 0) broken("resolver left the reply pending");
        // A second call, with the flag down and no lines stored, must cope with having nothing to
        // do.
        h.resolve();
    }
    array->release();

    // Drained only after the handlers are gone and the array is released, when the run no longer
    // uses any converted tree.
    eng::AutoreleasePool::shared().drain();
    eng::LogCapture::shared().clear();
    return 0;
}
