// UTF-8 read one way: the replacement rule for ill-formed input, and the readers that use it
// (labels, edit boxes) agreeing on the same text.
#include "EditBox.h"
#include "EngineFixture.h"
#include "Label.h"
#include "Utf8.h"
#include <gtest/gtest.h>
#include <algorithm>

using namespace eng;

namespace {

// Runs the UTF-8 functions over tables of byte strings, so that decoding, counting, repairing,
// checking and cutting agree on where one character ends and the next begins. The first table
// lists code points, from which the expected count, repair and verdict are derived; the second
// pairs byte limits with cuts. The last test gives one broken string to a label and an edit box.
constexpr char32_t R = kReplacementCharacter;

}  // namespace

// Bytes share one R only as far as they could begin a real character. E4 B8 is such a start and
// gives one R; E0 80 AF gives three, because E0 must be followed by A0 to BF.
TEST(Utf8, EachMaximalSubpartOfAnIllFormedSequenceIsOneReplacement) {
    struct Case {
        const char* what;
        std::string in;
        std::vector<char32_t> cps;
    } cases[] = {
        {"well-formed, one to four bytes", "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x8F\x80", {'a', 0xE9, 0x4E2D, 0x1F3C0}},
        {"the edges", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         {0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0x10000, 0x10FFFF}},
        {"lone continuation bytes", "a\x80\xBFz", {'a', R, R, 'z'}},
        {"overlong two bytes", "\xC0\xAF", {R, R}},
        {"overlong C1", "\xC1\xBF", {R, R}},
        {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}},
        {"overlong four bytes", "\xF0\x80\x80\xAF", {R, R, R, R}},
        {"encoded surrogates", "\xED\xA0\x80\xED\xBF\xBF", {R, R, R, R, R, R}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"bytes above F4", "\xF5\x80\xFE\xFFx", {R, R, R, R, 'x'}},
        {"truncated at the end", "\xE4\xB8", {R}},
        {"truncated four bytes", "\xF0\x9F\x8F", {R}},
        {"truncated before ASCII", "\xE4" "a\xF0\x9F" "b", {R, 'a', R, 'b'}},
        {"truncated before a lead byte", "\xE4\xB8\xE4\xB8\xAD", {R, 0x4E2D}},
        {"a second byte out of range", "\xE0\x9F\x80", {R, R, R}},
        {"the standard's example", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         {'a', R, R, R, 'b', R, 'c', R, R, 'd'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8CodePoints(c.in), c.cps);
        EXPECT_EQ(utf8Length(c.in), c.cps.size());
        std::string repaired;
        for (char32_t cp : c.cps) repaired += utf8Encode(cp);
        EXPECT_EQ(utf8Repaired(c.in), repaired);
        // Also inside ASCII runs long enough for the word-at-a-time check.
        const bool wellFormed = std::find(c.cps.begin(), c.cps.end(), R) == c.cps.end();
        // The verdict comes from looking for R in the expected list, so a case with a properly
        // encoded R would count as ill-formed here.
        EXPECT_EQ(utf8WellFormed(c.in), wellFormed);
        // Ten bytes in front start the input off an eight-byte border, the eight below start it on
        // one.
        EXPECT_EQ(utf8WellFormed("0123456789" + c.in + "abcdefghijklmnopq"), wellFormed);
        EXPECT_EQ(utf8WellFormed("01234567" + c.in), wellFormed);
    }
}

TEST(Utf8, ACutNeverSplitsACharacterOrAnIllFormedPart) {
    struct Case {
        std::string in;
        // The cut is the last border not beyond maxBytes: "a" and E4 B8 AD have borders at 0, 1
        // and 4, so limits 1, 2 and 3 all give 1.
        size_t maxBytes, cut;
    } cases[] = {
        {"abc", 5, 3},
        {"abc", 2, 2},
        {"a\xE4\xB8\xAD", 1, 1},
        {"a\xE4\xB8\xAD", 2, 1},
        {"a\xE4\xB8\xAD", 3, 1},
        {"a\xE4\xB8\xAD" "b", 4, 4},
        {"\xF0\x9F\x8F\x80" "b", 3, 0},
        {"\xF0\x9F\x8F\x80" "b", 4, 4},
        // A truncated sequence is one part: not split either.
        {"\xE4\xB8" "b", 1, 0},
        {"\xE4\xB8" "b", 2, 2},
        // Lone continuation bytes are parts of one byte each.
        {"\x80\x80\x80\x80\x80", 3, 3},
        {"a\x80\x80\x80\x80", 4, 4},
        {"\xC0\xAF", 1, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8CutAtMost(c.in, c.maxBytes), c.cut) << c.in.size() << " " << c.maxBytes;
}

class Utf8ReadersTest : public EngineTest {};

TEST_F(Utf8ReadersTest, LabelsAndEditBoxesCountTheSameCharacters) {
    const std::string text = "\xE4\xB8" "a\xC0\xAF\xF5";  // 1 + 1 + 2 + 1
    LabelTTF* label = LabelTTF::create(text, "Helvetica", 10);
    // ASCII is half the font size, anything else the whole of it.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 4 * 10 + 5);
    EXPECT_EQ(EditBox::utf8Length(text), 5u);
    // The broken bytes come back as they were, not replaced.
    EXPECT_EQ(EditBox::utf8Prefix(text, 1), "\xE4\xB8");
}
