/*
 * Cuts and rewrites separator-joined text, checks text against patterns and converts bytes to and
 * from Base64. The myCutString overloads share one cutting loop and differ in the piece type and
 * in what a trailing separator yields. Overloads taking an engine string read a null one as empty
 * text. Compiled patterns stay in a map between calls; the other functions work from their
 * arguments alone.
 */
#include "TextUtils.h"
#include "Log.h"
#include <cstdlib>
#include <memory>
#include <regex>
#include <unordered_map>

namespace {

// Returns a reference, so the empty text for null has to be static to outlive the call.
const std::string& textOf(const eng::String* s) {
    static const std::string empty;
    return s ? s->getString() : empty;
}

template <class Add>
void cutAt(const std::string& text, char sep, bool keepTrailingEmpty, Add add) {
    if (text.empty()) return;
    size_t start = 0;
    for (;;) {
        size_t p = text.find(sep, start);
        if (p == std::string::npos) {
            add(text.substr(start));
            return;
        }
        add(text.substr(start, p - start));
        start = p + 1;
        // The text ended in a separator. Without this stop the next pass would find no further one
        // and add the empty tail for both kinds of caller. Empty pieces in the middle are kept
        // either way: "a||b" gives a, "" and b.
        if (start == text.size()) {
            if (keepTrailingEmpty) add(std::string());
            return;
        }
    }
}

}  // namespace

void myCutString(const std::string& text, char sep, std::vector<eng::String*>& out) {
    cutAt(text, sep, true, [&](std::string piece) { out.push_back(eng::String::create(piece)); });
}

void myCutString(const eng::String* text, char sep, std::vector<eng::String*>& out) {
    myCutString(textOf(text), sep, out);
}

void myCutString(const std::string& text, char sep, std::vector<std::string>& out) {
    cutAt(text, sep, false, [&](std::string piece) { out.push_back(std::move(piece)); });
}

void myCutString(const eng::String* text, char sep, std::vector<std::string>& out) {
    myCutString(textOf(text), sep, out);
}

std::vector<std::string> split(const std::string& text, const std::string& delim) {
    // An empty delimiter would be found at pos itself, and the loop would never advance.
    if (delim.empty()) return {text};
    std::vector<std::string> out;
    // The added delimiter closes the last piece too, so it needs no case of its own: "a,b" becomes
    // "a,b,", giving a at 0 and b at 2, and pos 4 ends the loop.
    std::string s = text + delim;
    size_t pos = 0;
    while (pos < s.size()) {
        size_t p = s.find(delim, pos);
        out.push_back(s.substr(pos, p - pos));
        pos = p + delim.size();
    }
    return out;
}

void myLogoCut(const std::string& code, std::vector<eng::String*>& out) {
    std::string s = code;
    // Restores lost leading zeros: "10203" becomes "010203" and gives 0, 1, 2. An empty code
    // becomes six zeros and gives -1 three times.
    if (s.size() < 6) s.insert(0, 6 - s.size(), '0');
    for (size_t i = 0; i < 6; i += 2) {
        std::string pair = s.substr(i, 2);
        int n = eng::readInt(pair).value_or(0);
        out.push_back(eng::String::create(std::to_string(n - 1)));
    }
}

void myLogoCut(const eng::String* code, std::vector<eng::String*>& out) { myLogoCut(textOf(code), out); }

eng::String* myReplaceString(const std::string& text, const std::string& first, const std::string& further) {
    std::string s = text;
    size_t from = 0;
    bool isFirst = true;
    for (;;) {
        size_t p = s.find('<', from);
        if (p == std::string::npos) break;
        const std::string& with = isFirst ? first : further;
        // With X and Y, "a<1>b<2>c" becomes "aXbYc". Fewer than three characters at the end are
        // replaced as far as they go, and going on behind the inserted text keeps a '<' within it
        // from being replaced again.
        s.replace(p, 3, with);
        from = p + with.size();
        isFirst = false;
    }
    return eng::String::create(s);
}

eng::String* myReplaceString(const eng::String* text, const std::string& first, const std::string& further) {
    return myReplaceString(textOf(text), first, further);
}

int ValidateUserNikName(const char* text, const char* pattern) {
    if (!pattern) return 0;
    // The explicit strings select the other overload; passing the pointers on would call this one
    // again.
    return ValidateUserNikName(std::string(text ? text : ""), std::string(pattern));
}

int ValidateUserNikName(const std::string& text, const std::string& pattern) {
    // A pattern that does not compile is kept as null, so it is reported once.
    static std::unordered_map<std::string, std::unique_ptr<std::regex>> compiled;
    // The matcher recurses per character; long texts are no names or passwords anyway.
    if (text.size() > kMaxValidatedBytes) return 0;
    auto it = compiled.find(pattern);
    if (it == compiled.end()) {
        std::unique_ptr<std::regex> re;
        try {
            re = std::make_unique<std::regex>(pattern, std::regex::ECMAScript);
        } catch (const std::regex_error&) {
            eng::log("ValidateUserNikName: pattern does not compile");
        }
        it = compiled.emplace(pattern, std::move(re)).first;
    }
    if (!it->second) return 0;
    try {
        // The whole text has to match, and matching goes by char, so a multi-byte character counts
        // as several. The matcher can itself throw when a match grows too complex, which counts as
        // no match.
        return std::regex_match(text, *it->second) ? 1 : 0;
    } catch (const std::regex_error&) {
        return 0;
    }
}

std::string setSevers(const std::string& text) { return text; }
std::string setSeverUdp(const std::string& text) { return text; }

namespace {
const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Index(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

std::string koSaveData(const unsigned char* data, size_t len) {
    std::string out;
    if (!data) return out;
    out.reserve((len + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < len because len - 2 would wrap around for inputs shorter than two bytes.
    // Three bytes give four characters: "Man" becomes "TWFu".
    for (; i + 2 < len; i += 3) {
        unsigned v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += kBase64[v & 63];
    }
    // One byte left over gives two characters and "==", two give three and "=": "M" becomes
    // "TQ==", "Ma" becomes "TWE=".
    if (i + 1 == len) {
        unsigned v = data[i] << 16;
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == len) {
        unsigned v = (data[i] << 16) | (data[i + 1] << 8);
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string koSaveData(const std::string& data) {
    return koSaveData(reinterpret_cast<const unsigned char*>(data.data()), data.size());
}

std::string koParseData(const std::string& text) {
    std::string out;
    unsigned acc = 0;
    int bits = 0;
    for (unsigned char c : text) {
        int v = base64Index(c);
        if (v < 0) break;  // '=' or anything outside the alphabet ends the data
        // Each character adds 6 bits, and a byte is taken off the top once 8 are there. At most 12
        // bits are pending, so older ones shifted out of acc do not matter. "TQ==" gives 12 bits:
        // 77, which is 'M', and 4 left over that are dropped.
        acc = (acc << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    return out;
}
