#pragma once
// JSON in the client, on RapidJSON alone: reply lines read in one pass straight into engine
// containers, the same reading as events for the request log, and the text forms both use.
// Request lines are written with JsonLineWriter, members in call order.
#include "Containers.h"
#include <memory>
#include <string>
#include <string_view>

// Deeper nesting than this is treated as malformed.
constexpr int kJsonMaxDepth = 512;

// Reads a reply line in one pass straight into autoreleased engine containers (an array, a
// dictionary or, for a bare leaf, a string); no JSON tree is built. Leaves become engine
// strings: a string as it is, an integer in decimal, another number as its shortest exact
// text, "true"/"false", a JSON null as the empty text. A later member of the same name
// replaces an earlier one. A malformed text, or one nested deeper than kJsonMaxDepth, gives
// null and is logged with its length only.
eng::Ref* readJsonContainers(const std::string& text);

// The events of one line, for walks that build nothing (the request log). Returning false
// stops the reading.
class JsonEvents {
public:
    virtual ~JsonEvents() = default;
    virtual bool null() = 0;
    virtual bool boolean(bool value) = 0;
    // The number as JSON writes it back (see jsonNumberText).
    virtual bool number(std::string_view text) = 0;
    virtual bool string(std::string_view value) = 0;
    virtual bool key(std::string_view name) = 0;
    virtual bool startObject() = 0;
    virtual bool endObject() = 0;
    virtual bool startArray() = 0;
    virtual bool endArray() = 0;
};
// Reads the line with exactly the checks readJsonContainers makes; false (logged with the
// length only) when it is malformed or an event stopped it.
bool readJsonEvents(const std::string& text, JsonEvents& events);

// A number's text as written back: an integer that fits 64 bits in decimal ("-0" as "0"),
// any other number as the shortest text that reads back to the same double, with ".0" when
// it is integral and not in exponent form ("3.0", "1e+100", "2.5e-07"). False for a number
// beyond the double range.
bool jsonNumberText(std::string_view written, std::string& out);
// The leaf text of a number as jsonNumberText writes it: without a trailing ".0".
std::string_view jsonNumberLeaf(std::string_view text);
// Appends value as a JSON string, quotes included: '"', '\\' and control characters escaped
// (\b \f \n \r \t, others as \u00xx), other characters as they are; each byte sequence that is
// not UTF-8 becomes U+FFFD.
void appendJsonString(std::string& out, std::string_view value);

// A compact JSON line written by RapidJSON's Writer: members in call order, strings as
// appendJsonString writes them.
class JsonLineWriter {
public:
    JsonLineWriter();
    ~JsonLineWriter();
    JsonLineWriter(const JsonLineWriter&) = delete;
    JsonLineWriter& operator=(const JsonLineWriter&) = delete;

    void startObject();
    void endObject();
    void startArray();
    void endArray();
    void key(std::string_view name);
    void string(std::string_view value);
    void integer(long long value);
    // A number's text from jsonNumberText.
    void number(std::string_view text);
    void boolean(bool value);
    void null();
    std::string text() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};
