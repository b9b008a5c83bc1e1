// The one-pass reader of JSON lines: RapidJSON's event reader, behind the checks every line
// gets, building engine containers (replies) or handing on events (the request log).
// Built with the pointer-overflow check off in the sanitized builds: the reader's stack does
// arithmetic on its null pointer before its first allocation (see Classes/CMakeLists.txt).
#include "JsonUtils.h"
#include "Log.h"
#include "Utf8.h"
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <rapidjson/reader.h>

namespace {

// Up to 18 digits, so it fits 64 bits whatever its sign (the text is a JSON number).
bool isPlainInteger(std::string_view t) {
    const size_t sign = t[0] == '-';
    if (t.size() - sign > 18) return false;
    for (size_t i = sign; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9') return false;
    return true;
}

// A decimal of at most 15 significant digits without an exponent is already its shortest
// text (such a decimal reads back to itself), save for the fraction's trailing zeros; the
// layout of appendDouble keeps it as it stands while its point needs no exponent form.
bool shortDecimal(std::string_view t, std::string& out) {
    const size_t dot = t.find('.');
    if (dot == std::string_view::npos || t.find_first_of("eE", dot) != std::string_view::npos) return false;
    const size_t sign = t[0] == '-';
    const std::string_view whole = t.substr(sign, dot - sign);
    std::string_view frac = t.substr(dot + 1);
    while (frac.size() > 1 && frac.back() == '0') frac.remove_suffix(1);
    size_t significant = 0;
    if (whole == "0") {
        const size_t zeros = frac.find_first_not_of('0');
        if (zeros != std::string_view::npos) {
            if (zeros > 3) return false;  // 0.0000d is written with an exponent
            significant = frac.size() - zeros;
        }
    } else {
        significant = whole.size() + frac.size();
    }
    if (significant > 15) return false;
    out.assign(t.data(), dot + 1);
    out.append(frac.data(), frac.size());
    return true;
}

// The shortest digits of v > 0 that read back to it, laid out as JSON writes a double:
// plain up to 15 integral digits (".0" when integral), "0.000ddd" down to 4 zeros, else
// "d.ddde+XX" with at least two exponent digits.
void appendDouble(std::string& out, double v) {
    if (std::signbit(v)) out += '-';
    v = std::fabs(v);
    if (v == 0) {
        out += "0.0";
        return;
    }
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const char* e = static_cast<const char*>(std::memchr(buf, 'e', static_cast<size_t>(r.ptr - buf)));
    int exp = 0;
    std::from_chars(e + 1 + (e[1] == '+'), r.ptr, exp);
    std::string digits(1, buf[0]);
    if (e > buf + 1) digits.append(buf + 2, static_cast<size_t>(e - buf - 2));
    const int k = static_cast<int>(digits.size());
    const int n = exp + 1;  // where the point goes, counted from the first digit
    if (k <= n && n <= 15) {
        out += digits;
        out.append(static_cast<size_t>(n - k), '0');
        out += ".0";
    } else if (0 < n && n <= 15) {
        out.append(digits, 0, static_cast<size_t>(n));
        out += '.';
        out.append(digits, static_cast<size_t>(n), std::string::npos);
    } else if (-4 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-n), '0');
        out += digits;
    } else {
        out += digits[0];
        if (k > 1) {
            out += '.';
            out.append(digits, 1, std::string::npos);
        }
        const int x = n - 1;
        out += x < 0 ? "e-" : "e+";
        if (std::abs(x) < 10) out += '0';
        out += std::to_string(std::abs(x));
    }
}

// A \u escape of a lone low surrogate comes out as its three bytes; the text is then not
// UTF-8 and is refused.
bool hasSurrogate(const char* s, size_t n) {
    for (const void* p = std::memchr(s, '\xED', n); p;) {
        size_t at = static_cast<size_t>(static_cast<const char*>(p) - s);
        if (at + 1 < n && static_cast<unsigned char>(s[at + 1]) >= 0xA0) return true;
        p = at + 1 < n ? std::memchr(s + at + 1, '\xED', n - at - 1) : nullptr;
    }
    return false;
}

// The checks every line gets, between RapidJSON's reader and a sink with the events of
// JsonEvents (called directly, without virtual calls, for the containers): the nesting
// limit, lone surrogates refused, numbers as their written-back text.
template <class Sink>
class CheckedEvents : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, CheckedEvents<Sink>> {
public:
    // Texts without a backslash have no escapes to check.
    CheckedEvents(Sink& sink, bool escapes) : m_sink(sink), m_escapes(escapes) {}

    bool Null() { return m_sink.null(); }
    bool Bool(bool v) { return m_sink.boolean(v); }
    // A number's text is handed on as a part of the line where it can be (its written-back
    // text a prefix of it), else as a text of its own that lasts until the next event.
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
        std::string_view t(s, n);
        if (isPlainInteger(t)) return t == "-0" ? m_sink.number(std::string_view("0"), false) : m_sink.number(t, true);
        if (!jsonNumberText(t, m_number)) return false;
        if (t.compare(0, m_number.size(), m_number) == 0) return m_sink.number(t.substr(0, m_number.size()), true);
        return m_sink.number(m_number, false);
    }
    bool String(const char* s, rapidjson::SizeType n, bool) {
        return !(m_escapes && hasSurrogate(s, n)) && m_sink.string(std::string_view(s, n));
    }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        return !(m_escapes && hasSurrogate(s, n)) && m_sink.key(std::string_view(s, n));
    }
    bool StartObject() { return ++m_depth <= kJsonMaxDepth && m_sink.startObject(); }
    bool StartArray() { return ++m_depth <= kJsonMaxDepth && m_sink.startArray(); }
    bool EndObject(rapidjson::SizeType) {
        --m_depth;
        return m_sink.endObject();
    }
    bool EndArray(rapidjson::SizeType) {
        --m_depth;
        return m_sink.endArray();
    }

private:
    Sink& m_sink;
    bool m_escapes;
    int m_depth = 0;
    std::string m_number;
};

constexpr size_t kKeptCopy = size_t{1} << 20;

struct LineScan {
    size_t read;      // bytes before the first NUL (all of them without one)
    bool escapes;     // a backslash among them
    bool wellFormed;  // they are UTF-8
};

// One sweep for all three, a word at a time through the plain ASCII most lines are, copying
// what it has read into `copy` a few kilobytes at a time while those are still in the cache:
// a reply of 1 MiB no longer fits the core's cache, so every separate pass over it reads it
// from memory again. The copy holds the `read` bytes when the text is well-formed.
LineScan scanAndCopyLine(std::string_view text, std::string& copy) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    constexpr std::uint64_t kBackslashes = kOnes * '\\';
    constexpr size_t kStretch = 4096;
    auto hasZeroByte = [](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    // Nonzero when a byte of the word is past ASCII, a NUL or a backslash.
    auto needsLook = [&](std::uint64_t w) { return (w & kHigh) | hasZeroByte(w) | hasZeroByte(w ^ kBackslashes); };
    const char* p = text.data();
    const size_t n = text.size();
    copy.clear();
    copy.reserve(n);
    LineScan r{n, false, true};
    size_t copied = 0;
    for (size_t i = 0; i < n;) {
        if (i - copied >= kStretch) {
            copy.append(p + copied, i - copied);
            copied = i;
        }
        // 32 bytes a turn while nothing needs a look, then a word, then a byte.
        if (i + 32 <= n) {
            std::uint64_t w[4];
            std::memcpy(w, p + i, 32);
            std::uint64_t look = 0;
            for (std::uint64_t x : w) look |= needsLook(x);
            if (look == 0) {
                i += 32;
                continue;
            }
        }
        if (i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            if (needsLook(w) == 0) {
                i += 8;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(p[i]);
        if (c == 0) {
            r.read = i;
            break;
        }
        if (c < 0x80) {
            r.escapes = r.escapes || c == '\\';
            ++i;
            continue;
        }
        const eng::Utf8Step st = eng::utf8StepAt(text, i);
        if (!st.wellFormed) {
            r.wellFormed = false;
            return r;
        }
        i += st.bytes;
    }
    copy.append(p + copied, r.read - copied);
    return r;
}

// Reads the text in place from a copy: `into` when the caller keeps the texts, else one kept
// per thread for the next line.
template <class Sink>
bool readChecked(const std::string& text, Sink& sink, std::string* into = nullptr) {
    // Read in place from a copy (strings are unescaped where they stand, not pushed byte by
    // byte onto the reader's stack). The copy ends in a NUL, and unchecked the reader takes
    // one byte at a time, so it never reads past it.
    thread_local std::string copy;
    thread_local bool copyInUse = false;
    std::string own;
    std::string& buf = into ? *into : copyInUse ? own : copy;
    const bool shared = !into && !copyInUse;
    if (shared) copyInUse = true;
    // Nothing after a NUL byte is read: outside a string it ends the text, inside one it is
    // refused. Every byte before it is taken by a text that reads, and bytes past 0x7F only
    // inside strings, so checking that stretch as UTF-8 in one sweep is the reader's own
    // check, without its byte-by-byte decoding.
    const LineScan scan = scanAndCopyLine(text, buf);
    bool ok = scan.wellFormed;
    if (ok) {
        CheckedEvents<Sink> events(sink, scan.escapes);
        rapidjson::InsituStringStream in(&buf[0]);
        rapidjson::Reader parser;
        ok = !parser.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag>(in, events).IsError();
    }
    if (shared) {
        // Not more than the largest reply is kept.
        if (copy.capacity() > kKeptCopy) std::string().swap(copy);
        copyInUse = false;
    }
    return ok;
}

void logMalformed(const std::string& text) { eng::log("json parse failed (%zu bytes)", text.size()); }

// The events build the containers bottom-up: the pending members and elements of every
// open object and array wait on two shared stacks, and each container is made when it
// closes, sized once, from its slice of them. A member's leaf stays text in the line's
// copy until a page asks for it.
class ContainerSink {
public:
    explicit ContainerSink(eng::TextBlock* line) : m_line(line) {}
    ~ContainerSink() {
        for (auto& m : m_members)
            if (m.value) m.value->release();
        for (eng::Ref* r : m_elements) r->release();
        if (m_root) m_root->release();
    }
    // The finished root, owned by the caller; null until the text is read.
    eng::Ref* take() {
        eng::Ref* r = m_root;
        m_root = nullptr;
        return r;
    }

    // Texts of these kinds last as long as the line's copy.
    bool null() { return leaf(std::string_view(""), true); }
    bool boolean(bool v) { return leaf(v ? "true" : "false", true); }
    bool number(std::string_view t, bool inLine) { return leaf(jsonNumberLeaf(t), inLine); }
    bool string(std::string_view s) { return leaf(s, true); }
    // The key's text stays in the line's copy until the reading ends.
    bool key(std::string_view s) {
        // Filled where it stands: a member built aside and copied in stalls on every key.
        m_members.emplace_back().key = s;
        return true;
    }
    bool startObject() { return open(true, m_members.size()); }
    bool startArray() { return open(false, m_elements.size()); }
    bool endObject() {
        const size_t start = m_open.back().start;
        m_open.pop_back();
        auto* d = new eng::Dictionary();
        d->adoptMembers(m_members.data() + start, m_members.data() + m_members.size(), m_line);
        m_members.resize(start);
        return put(d);
    }
    bool endArray() {
        const size_t start = m_open.back().start;
        m_open.pop_back();
        auto* a = new eng::Array();
        a->adoptObjects(m_elements.data() + start, m_elements.data() + m_elements.size());
        m_elements.resize(start);
        return put(a);
    }

private:
    struct Open {
        bool object;
        size_t start;
    };

    bool open(bool object, size_t start) {
        Open& o = m_open.emplace_back();
        o.object = object;
        o.start = start;
        return true;
    }
    bool leaf(std::string_view s, bool lasting) {
        if (lasting && !m_open.empty() && m_open.back().object) {
            m_members.back().text = s;
            return true;
        }
        return put(new eng::String(s.data(), s.size()));
    }
    bool put(eng::Ref* r) {
        if (m_open.empty()) m_root = r;
        else if (m_open.back().object) m_members.back().value = r;  // the member whose key came last
        else m_elements.push_back(r);
        return true;
    }

    std::vector<Open> m_open;
    std::vector<eng::Dictionary::Pending> m_members;
    std::vector<eng::Ref*> m_elements;
    eng::Ref* m_root = nullptr;
    eng::TextBlock* m_line;
};

// JsonEvents behind the direct calls CheckedEvents makes.
struct VirtualSink {
    JsonEvents& e;
    bool null() { return e.null(); }
    bool boolean(bool v) { return e.boolean(v); }
    bool number(std::string_view t, bool) { return e.number(t); }
    bool string(std::string_view s) { return e.string(s); }
    bool key(std::string_view s) { return e.key(s); }
    bool startObject() { return e.startObject(); }
    bool endObject() { return e.endObject(); }
    bool startArray() { return e.startArray(); }
    bool endArray() { return e.endArray(); }
};

}  // namespace

bool jsonNumberText(std::string_view t, std::string& out) {
    out.clear();
    if (t.find_first_of(".eE") == std::string_view::npos) {
        // 19 or 20 digits: the 64-bit integers, signed or not, are their own text.
        if (t == "-0") {
            out = "0";
            return true;
        }
        long long i;
        unsigned long long u;
        const char* end = t.data() + t.size();
        if ((t[0] == '-' ? std::from_chars(t.data(), end, i).ec : std::from_chars(t.data(), end, u).ec) == std::errc()) {
            out.assign(t.data(), t.size());
            return true;
        }
    }
    if (shortDecimal(t, out)) return true;
    // strtod rounds correctly, and the text has been checked as a JSON number.
    const std::string s(t);
    const double v = std::strtod(s.c_str(), nullptr);
    if (!std::isfinite(v)) return false;
    appendDouble(out, v);
    return true;
}

std::string_view jsonNumberLeaf(std::string_view t) {
    if (t.size() > 2 && t.compare(t.size() - 2, 2, ".0") == 0) t.remove_suffix(2);
    return t;
}

eng::Ref* readJsonContainers(const std::string& text) {
    auto* line = new eng::TextBlock();
    eng::Ref* root = nullptr;
    {
        ContainerSink sink(line);
        root = readChecked(text, sink, &line->text) ? sink.take() : nullptr;
    }
    line->release();
    if (!root) {
        logMalformed(text);
        return nullptr;
    }
    root->autorelease();
    return root;
}

bool readJsonEvents(const std::string& text, JsonEvents& events) {
    VirtualSink sink{events};
    if (readChecked(text, sink)) return true;
    logMalformed(text);
    return false;
}
