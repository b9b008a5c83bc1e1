#pragma once
// One pass over a JSON text with no tree built: the package's sheets, image list and layouts
// are read through it. Strict (RFC 8259) and accepting exactly what the engine's JSON library
// accepts: a UTF-8 byte order mark may open the text, nothing but white space may follow the
// value, strings must be valid UTF-8 with paired surrogate escapes, and a number too large
// for a double is refused. Nesting needs no stack space of its own, however deep.
//
// The handler is told each token in order:
//   bool null(); bool boolean(bool); bool integer(int64_t) (negative integers);
//   bool unsignedInteger(uint64_t) (the others); bool floating(double) (a fraction, an
//   exponent, or an integer too large for 64 bits); bool string(std::string_view);
//   bool key(std::string_view); bool startObject(); bool endObject(); bool startArray();
//   bool endArray().
// Views are valid only during the call. A handler returning false ends the read as a failure.
#include <nlohmann/json_fwd.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng::json_scan {

class Scanner {
public:
    explicit Scanner(std::string_view text) : m_begin(text.data()), m_p(text.data()), m_end(text.data() + text.size()) {}

    // "line L, column C: what" for the first fault, empty when none.
    const std::string& error() const { return m_error; }

    template <class H>
    bool parse(H& h);

private:
    enum class Number { Unsigned, Negative, Float };

    void skipSpace() {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
    }
    bool fail(const char* what);
    bool literal(const char* word, size_t len);
    // The string at m_p (its opening quote): a view into the text when it has no escapes,
    // else into the scratch buffer.
    bool string(std::string_view& out);
    bool number(Number& kind, uint64_t& whole, double& real);

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    std::string m_scratch;
    std::string m_error;
};

template <class H>
bool Scanner::parse(H& h) {
    if (m_end - m_p >= 3 && m_p[0] == '\xEF' && m_p[1] == '\xBB' && m_p[2] == '\xBF') m_p += 3;
    std::vector<bool> inObject;  // the open containers, innermost last
    std::string_view text;
    skipSpace();
    for (;;) {
        // A value.
        if (m_p == m_end) return fail("the text ends where a value should be");
        bool opened = false;
        switch (*m_p) {
            case '{':
            case '[': {
                const bool obj = *m_p == '{';
                ++m_p;
                if (!(obj ? h.startObject() : h.startArray())) return fail("refused");
                skipSpace();
                if (m_p < m_end && *m_p == (obj ? '}' : ']')) {
                    ++m_p;
                    if (!(obj ? h.endObject() : h.endArray())) return fail("refused");
                    break;
                }
                inObject.push_back(obj);
                opened = true;
                break;
            }
            case '"':
                if (!string(text)) return false;
                if (!h.string(text)) return fail("refused");
                break;
            case 't':
                if (!literal("true", 4)) return false;
                if (!h.boolean(true)) return fail("refused");
                break;
            case 'f':
                if (!literal("false", 5)) return false;
                if (!h.boolean(false)) return fail("refused");
                break;
            case 'n':
                if (!literal("null", 4)) return false;
                if (!h.null()) return fail("refused");
                break;
            default: {
                Number kind;
                uint64_t whole = 0;
                double real = 0;
                if (!number(kind, whole, real)) return false;
                bool ok = kind == Number::Unsigned   ? h.unsignedInteger(whole)
                          : kind == Number::Negative ? h.integer(static_cast<int64_t>(0 - whole))
                                                     : h.floating(real);
                if (!ok) return fail("refused");
            }
        }
        // After a value, or after a container's opening: a key, a separator or a closing.
        bool expectKey = opened && inObject.back();
        if (!opened) {
            for (;;) {
                skipSpace();
                if (inObject.empty()) {
                    if (m_p != m_end) return fail("something follows the value");
                    return true;
                }
                const bool obj = inObject.back();
                if (m_p == m_end) return fail("the text ends inside a list or an object");
                if (*m_p == ',') {
                    ++m_p;
                    expectKey = obj;
                    break;
                }
                if (*m_p != (obj ? '}' : ']')) return fail(obj ? "expected ',' or '}'" : "expected ',' or ']'");
                ++m_p;
                inObject.pop_back();
                if (!(obj ? h.endObject() : h.endArray())) return fail("refused");
            }
        }
        skipSpace();
        if (expectKey) {
            if (m_p == m_end || *m_p != '"') return fail("expected a key");
            if (!string(text)) return false;
            if (!h.key(text)) return fail("refused");
            skipSpace();
            if (m_p == m_end || *m_p != ':') return fail("expected ':'");
            ++m_p;
            skipSpace();
        }
    }
}

// Reads a whole text; false, with the fault in `error` when given, when it is no JSON or the
// handler refused it.
template <class H>
bool parse(std::string_view text, H& h, std::string* error = nullptr) {
    Scanner s(text);
    const bool ok = s.parse(h);
    if (!ok && error) *error = s.error();
    return ok;
}

// The whole text as a tree, as the JSON library's own parse builds it (a repeated key keeps
// its last value; non-negative integers unsigned). On a fault `out` is left unspecified.
bool readTree(std::string_view text, nlohmann::json& out, std::string* error = nullptr);

}  // namespace eng::json_scan
