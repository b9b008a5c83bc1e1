#pragma once
// UTF-8 read one way for the whole client. Ill-formed input follows the Unicode standard's
// replacement rule: each maximal subpart of an ill-formed sequence (the longest start of a
// well-formed sequence, or else one byte) is one U+FFFD, and reading goes on after it. So a
// lone continuation byte, a byte C0, C1 or F5-FF, an overlong form, an encoded surrogate and
// a value past U+10FFFF give one U+FFFD per byte, and a truncated sequence one for all of it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

constexpr char32_t kReplacementCharacter = 0xFFFD;

struct Utf8Step {
    char32_t cp;       // the code point, or U+FFFD for an ill-formed part
    std::size_t bytes;  // how many bytes it took (at least 1 before the end)
    bool wellFormed;
};

// The character starting at byte i (i < s.size()).
Utf8Step utf8StepAt(std::string_view s, std::size_t i);
// Whether the whole text is well-formed; ASCII runs are checked a word at a time.
bool utf8WellFormed(std::string_view s);
// Every character's code point.
std::vector<char32_t> utf8CodePoints(std::string_view s);
// Number of characters (an ill-formed part counts as one).
std::size_t utf8Length(std::string_view s);
// The bytes of the first n characters.
std::size_t utf8PrefixBytes(std::string_view s, std::size_t n);
// The largest cut at most maxBytes into s that splits no character.
std::size_t utf8CutAtMost(std::string_view s, std::size_t maxBytes);
// The text with each ill-formed part replaced by U+FFFD.
std::string utf8Repaired(std::string_view s);
std::string utf8Encode(char32_t cp);

}  // namespace eng
