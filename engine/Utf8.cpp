#include "Utf8.h"
#include <cstdint>
#include <cstring>

namespace eng {

namespace {

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

Utf8Step utf8StepAt(std::string_view s, std::size_t i) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    const unsigned char b = p[i];
    if (b < 0x80) return {b, 1, true};
    // The sequence's length and the range its second byte must lie in: the narrower ranges
    // after E0, ED, F0 and F4 leave out overlong forms, surrogates and values past U+10FFFF.
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp;
    if (b >= 0xC2 && b <= 0xDF) { len = 2; cp = b & 0x1F; }
    else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        cp = b & 0x0F;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        cp = b & 0x07;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return {kReplacementCharacter, 1, false};
    }
    for (std::size_t k = 1; k < len; ++k) {
        if (i + k >= n) return {kReplacementCharacter, k, false};
        const unsigned char c = p[i + k];
        const bool inRange = k == 1 ? (c >= lo && c <= hi) : isContinuation(c);
        // The maximal subpart ends before the byte that does not fit.
        if (!inRange) return {kReplacementCharacter, k, false};
        cp = (cp << 6) | (c & 0x3F);
    }
    return {cp, len, true};
}

bool utf8WellFormed(std::string_view s) {
    const char* p = s.data();
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        if (i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            if ((w & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        if (static_cast<unsigned char>(p[i]) < 0x80) {
            ++i;
            continue;
        }
        const Utf8Step st = utf8StepAt(s, i);
        if (!st.wellFormed) return false;
        i += st.bytes;
    }
    return true;
}

std::vector<char32_t> utf8CodePoints(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        Utf8Step st = utf8StepAt(s, i);
        out.push_back(st.cp);
        i += st.bytes;
    }
    return out;
}

std::size_t utf8Length(std::string_view s) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); i += utf8StepAt(s, i).bytes) ++count;
    return count;
}

std::size_t utf8PrefixBytes(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t k = 0; k < n && i < s.size(); ++k) i += utf8StepAt(s, i).bytes;
    return i;
}

std::size_t utf8CutAtMost(std::string_view s, std::size_t maxBytes) {
    if (maxBytes >= s.size()) return s.size();
    // A character is at most 4 bytes and never starts with a continuation byte, so the one
    // that holds the cut starts at most 3 bytes before it, at the last byte that is none.
    std::size_t start = maxBytes;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    while (start > 0 && maxBytes - start < 3 && isContinuation(p[start])) --start;
    if (isContinuation(p[start])) return maxBytes;  // only lone continuation bytes: each stands alone
    return start + utf8StepAt(s, start).bytes <= maxBytes ? maxBytes : start;
}

std::string utf8Repaired(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        Utf8Step st = utf8StepAt(s, i);
        if (st.wellFormed) out.append(s.substr(i, st.bytes));
        else out += utf8Encode(kReplacementCharacter);
        i += st.bytes;
    }
    return out;
}

std::string utf8Encode(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

}  // namespace eng
