/*
 * Supplies the token readers that the scanner's parse() loop calls, and a handler that turns the
 * token stream into a JSON library tree. The readers share one cursor, m_p: on success each leaves
 * it just past its token, and on a fault it stays near the trouble so that fail() can work out the
 * position. Strings are handed on as views, either into the text or into a scratch buffer that the
 * next escaped string overwrites. The tree builder keeps its own stacks in place of recursion, so
 * deep nesting does not use up the call stack while reading.
 */
#include "JsonScan.h"
#include "Utf8.h"
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <nlohmann/json.hpp>

namespace eng::json_scan {

bool Scanner::fail(const char* what) {
    if (!m_error.empty()) return false;
    const char* at = m_p < m_end ? m_p : m_end;
    long line = 1, column = 1;
    for (const char* c = m_begin; c < at; ++c) {
        if (*c == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    m_error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
    return false;
}

// The length is compared first so that memcmp cannot read past the end. What follows the word is
// left to parse(): "truex" passes here and then fails because something follows the value.
bool Scanner::literal(const char* word, size_t len) {
    if (static_cast<size_t>(m_end - m_p) < len || std::memcmp(m_p, word, len) != 0) return fail("unknown word");
    m_p += len;
    return true;
}

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Four hex digits at p (p + 4 <= end checked by the caller), -1 when they are not.
long hex4(const char* p) {
    // Shifts in one digit at a time, so 00E9 gives 14 * 16 + 9 = 233. The result is never negative
    // for real digits, which leaves -1 free as the failure mark.
    long v = 0;
    for (int i = 0; i < 4; ++i) {
        int d = hexDigit(p[i]);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

}  // namespace

// Expects m_p on the opening quote. Text is only copied once an escape turns up; until then the
// result is the stretch between the quotes. A view into the scratch buffer lasts until the next
// string with an escape, so the handler must be given it before reading goes on.
bool Scanner::string(std::string_view& out) {
    ++m_p;  // the opening quote
    const char* start = m_p;
    bool escaped = false;
    for (;;) {
        if (m_p == m_end) return fail("the text ends inside a string");
        const auto c = static_cast<unsigned char>(*m_p);
        if (c == '"') break;
        if (c < 0x20) return fail("a control character in a string");
        if (c >= 0x80) {
            // The whole multi-byte character is checked and stepped over at once, so the loop does
            // not stop in the middle of one.
            const Utf8Step step = utf8StepAt(std::string_view(m_p, static_cast<size_t>(m_end - m_p)), 0);
            if (!step.wellFormed) return fail("a string that is not UTF-8");
            const size_t n = step.bytes;
            if (escaped) m_scratch.append(m_p, n);
            m_p += n;
            continue;
        }
        if (c != '\\') {
            if (escaped) m_scratch += static_cast<char>(c);
            ++m_p;
            continue;
        }
        if (!escaped) {
            // At the first escape the plain part before it is copied. assign() also throws away
            // what an earlier string left in the buffer.
            m_scratch.assign(start, m_p);
            escaped = true;
        }
        if (m_end - m_p < 2) return fail("the text ends inside a string");
        const char e = m_p[1];
        m_p += 2;
        switch (e) {
            case '"': m_scratch += '"'; break;
            case '\\': m_scratch += '\\'; break;
            case '/': m_scratch += '/'; break;
            case 'b': m_scratch += '\b'; break;
            case 'f': m_scratch += '\f'; break;
            case 'n': m_scratch += '\n'; break;
            case 'r': m_scratch += '\r'; break;
            case 't': m_scratch += '\t'; break;
            case 'u': {
                // m_p is now past the "u", so four more bytes must remain before hex4() may look
                // at them.
                long cp = m_end - m_p >= 4 ? hex4(m_p) : -1;
                if (cp < 0) return fail("a \\u escape without four hex digits");
                m_p += 4;
                if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("a low surrogate with no high one before it");
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    long low = m_end - m_p >= 6 && m_p[0] == '\\' && m_p[1] == 'u' ? hex4(m_p + 2) : -1;
                    if (low < 0xDC00 || low > 0xDFFF) return fail("a high surrogate with no low one after it");
                    m_p += 6;
                    // Each half carries ten bits. D83D DE00 gives 0x3D << 10 = 0xF400 and a low
                    // part of 0x200, which with 0x10000 make 0x1F600.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                m_scratch += utf8Encode(static_cast<char32_t>(cp));
                break;
            }
            default: return fail("an unknown escape in a string");
        }
    }
    out = escaped ? std::string_view(m_scratch) : std::string_view(start, static_cast<size_t>(m_p - start));
    ++m_p;  // the closing quote
    return true;
}

// Walks the token by the JSON grammar first and converts afterwards. For the integer kinds, whole
// holds the size without the sign and real is not set; for Float, only real counts.
bool Scanner::number(Number& kind, uint64_t& whole, double& real) {
    const char* start = m_p;
    auto digit = [&] { return m_p < m_end && *m_p >= '0' && *m_p <= '9'; };
    const bool negative = m_p < m_end && *m_p == '-';
    if (negative) ++m_p;
    if (!digit()) return fail(negative ? "a minus sign with no digits" : "expected a value");
    bool overflow = false;
    whole = 0;
    // A leading zero must stand alone. For "01" the token ends after the 0, and parse() then
    // refuses the 1.
    if (*m_p == '0') {
        ++m_p;
    } else {
        for (; digit(); ++m_p) {
            const auto d = static_cast<uint64_t>(*m_p - '0');
            // Tested before multiplying, while whole is still exact. With whole at
            // 1844674407370955161, a digit 5 just reaches the 64-bit maximum and a 6 goes over it.
            // Once set, the flag stays, so the wrapped value is not used.
            if (whole > (UINT64_MAX - d) / 10) overflow = true;
            whole = whole * 10 + d;
        }
    }
    bool isFloat = false;
    if (m_p < m_end && *m_p == '.') {
        ++m_p;
        if (!digit()) return fail("a decimal point with no digits after it");
        while (digit()) ++m_p;
        isFloat = true;
    }
    if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
        ++m_p;
        if (m_p < m_end && (*m_p == '+' || *m_p == '-')) ++m_p;
        if (!digit()) return fail("an exponent with no digits");
        while (digit()) ++m_p;
        isFloat = true;
    }
    // An integer that fits 64 bits keeps its exact value; a larger one becomes a double.
    if (!isFloat && !overflow && (!negative || whole <= uint64_t{1} << 63)) {
        // A negative number may reach 2^63, one more than a positive int64_t can hold; parse()
        // puts the sign back.
        kind = negative ? Number::Negative : Number::Unsigned;
        return true;
    }
    kind = Number::Float;
    auto r = std::from_chars(start, m_p, real);
    if (r.ec == std::errc::result_out_of_range) {
        // Too small is zero (or a subnormal), as strtod gives; too large is refused below.
        std::string token(start, m_p);
        // from_chars leaves real untouched when out of range, so the value is converted again
        // here; strtod needs the terminated copy.
        real = std::strtod(token.c_str(), nullptr);
    } else if (r.ec != std::errc() || r.ptr != m_p) {
        return fail("an unreadable number");
    }
    // Catches the infinity that strtod returns for a token such as 1e999.
    if (!std::isfinite(real)) return fail("a number too large");
    return true;
}

// Builds the tree the loaders read from the scanner's tokens: a repeated key keeps its last
// value, integers keep their sign kind, as the JSON library's own parse gives them.
namespace {

// Finished values wait on one stack and keys on another, and each open container remembers how
// high both were when it began. For {"a":[1,2]} the list opens at values 0, keys 1; closing it
// takes 1 and 2 off and puts the list in their place, and the object then pairs it with "a".
class TreeBuilder {
public:
    using json = nlohmann::json;
    explicit TreeBuilder(json& root) : m_root(root) {}
    bool null() { return put(json(nullptr)); }
    bool boolean(bool v) { return put(json(v)); }
    bool integer(int64_t v) { return put(json(v)); }
    bool unsignedInteger(uint64_t v) { return put(json(v)); }
    bool floating(double v) { return put(json(v)); }
    bool string(std::string_view v) { return put(json(std::string(v))); }
    bool key(std::string_view k) {
        m_keys.emplace_back(k);
        return true;
    }
    bool startObject() { return open(); }
    bool startArray() { return open(); }
    // Keys and values pair up by position: the scanner sends exactly one key before each value of
    // an object, and inner containers have already taken their own entries off.
    bool endObject() {
        json obj(json::value_t::object);
        auto& o = *obj.get_ptr<json::object_t*>();
        const Open at = m_open.back();
        // In the text's order, so a repeated key keeps its last value.
        for (size_t i = at.values, k = at.keys; i < m_values.size(); ++i, ++k)
            o.insert_or_assign(std::move(m_keys[k]), std::move(m_values[i]));
        // close() only trims the values, so the object's keys are dropped here.
        m_keys.resize(at.keys);
        return close(std::move(obj));
    }
    bool endArray() {
        json arr(json::value_t::array);
        const Open at = m_open.back();
        // Made at its final size: no list grows element by element.
        *arr.get_ptr<json::array_t*>() = json::array_t(std::make_move_iterator(m_values.begin() + at.values),
                                                        std::make_move_iterator(m_values.end()));
        return close(std::move(arr));
    }

private:
    // A container's values (and an object's keys) wait on the stacks until it closes.
    struct Open {
        size_t values, keys;
    };
    // With no container open, this is the outermost value and becomes the root.
    bool put(json&& v) {
        if (m_open.empty()) m_root = std::move(v);
        else m_values.push_back(std::move(v));
        return true;
    }
    bool open() {
        m_open.push_back({m_values.size(), m_keys.size()});
        return true;
    }
    // The container must be popped before put(): otherwise the outermost one would land on the
    // value stack and the root would never be set.
    bool close(json&& v) {
        m_values.resize(m_open.back().values);
        m_open.pop_back();
        return put(std::move(v));
    }
    json& m_root;
    std::vector<Open> m_open;
    std::vector<json> m_values;
    std::vector<std::string> m_keys;
};

}  // namespace

// The root is assigned once the outermost value is complete, so a fault after it returns false
// with out already changed.
bool readTree(std::string_view text, nlohmann::json& out, std::string* error) {
    TreeBuilder tree(out);
    return parse(text, tree, error);
}

}  // namespace eng::json_scan
