// Cutting separator-joined strings, name checks and Base64.
#include "GameFixture.h"
#include "TextUtils.h"

namespace {
using Pieces = std::vector<std::string>;

// Copies the text out of the engine pointers so that a whole result can be compared with the
// expected pieces in one check; comparing the vectors of pointers would compare addresses. Every
// pointer must be non-null, as it is dereferenced here.
Pieces texts(const std::vector<eng::String*>& v) {
    Pieces out;
    for (auto* s : v) out.push_back(s->getString());
    return out;
}
}  // namespace

// Adds nothing to GameTest; it gives these tests a suite name of their own on that fixture.
class TextTest : public GameTest {};

// Each row goes through three calls: into engine strings, into std strings, and from an engine
// string into a vector that already holds a piece.
TEST_F(TextTest, CutStringKeepsEveryPieceAndTheStdVariantDropsATrailingEmptyOne) {
    struct Case {
        std::string text;
        char sep;
        // The two lists differ where the text ends in the separator: "a|b|" gives a, b and an
        // empty piece as engine strings but a and b as std strings, and "||" gives three pieces
        // against two. Leading and inner empty pieces stay in both, and empty text gives no piece
        // at all.
        Pieces engine, standard;
    } cases[] = {
        {"", '|', {}, {}},
        {"a", '|', {"a"}, {"a"}},
        {"a|b", '|', {"a", "b"}, {"a", "b"}},
        {"a|b|", '|', {"a", "b", ""}, {"a", "b"}},
        {"|", '|', {"", ""}, {""}},
        {"||", '|', {"", "", ""}, {"", ""}},
        {"a||b", '|', {"a", "", "b"}, {"a", "", "b"}},
        {"|a", '|', {"", "a"}, {"", "a"}},
        {"1-120|2-150|3-200", '|', {"1-120", "2-150", "3-200"}, {"1-120", "2-150", "3-200"}},
        {"C,30,40|PF,20", ',', {"C", "30", "40|PF", "20"}, {"C", "30", "40|PF", "20"}},
        {"北京|上海||广州", '|', {"北京", "上海", "", "广州"}, {"北京", "上海", "", "广州"}},
        {"a-b", '|', {"a-b"}, {"a-b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<eng::String*> e;
        myCutString(c.text, c.sep, e);
        EXPECT_EQ(texts(e), c.engine);
        Pieces s;
        // The type of the output vector picks the overload, and with it the rule for a trailing
        // empty piece.
        myCutString(c.text, c.sep, s);
        EXPECT_EQ(s, c.standard);
        // The engine-string argument cuts the same, and the pieces are appended.
        eng::String held(c.text);
        // Starts with one piece, so a call that cleared its output would lose "before" and fail
        // the comparison.
        std::vector<eng::String*> more{eng::String::create("before")};
        myCutString(&held, c.sep, more);
        Pieces expected{"before"};
        expected.insert(expected.end(), c.engine.begin(), c.engine.end());
        EXPECT_EQ(texts(more), expected);
    }
    // The cast names the engine-string overload; a null argument must leave the output empty.
    std::vector<eng::String*> none;
    myCutString(static_cast<const eng::String*>(nullptr), '|', none);
    EXPECT_TRUE(none.empty());
    // No length limit of its own.
    std::string big;
    // 20000 times seven bytes is 140000 bytes. The text ends in a separator, and the std variant
    // drops the empty piece after it, so the count is 20000 and not 20001.
    for (int i = 0; i < 20000; ++i) big += "qy0001|";
    Pieces s;
    myCutString(big, '|', s);
    EXPECT_EQ(s.size(), 20000u);
}

// Unlike myCutString, split keeps a trailing empty piece and turns empty text into one empty
// piece. The delimiter matches as a whole: with "--", "a-b" stays uncut and "a--b----c" has an
// empty piece between b and c. An empty delimiter gives the text back in one piece.
TEST_F(TextTest, SplitAtADelimiterText) {
    struct Case {
        std::string text, delim;
        Pieces pieces;
    } cases[] = {
        {"x&y&z", "&", {"x", "y", "z"}},
        {"", "&", {""}},
        {"x&", "&", {"x", ""}},
        {"&x", "&", {"", "x"}},
        {"x&&y", "&", {"x", "", "y"}},
        {"id&name&token", "&", {"id", "name", "token"}},
        {"a--b----c", "--", {"a", "b", "", "c"}},
        {"a-b", "--", {"a-b"}},
        {"甲，乙，丙", "，", {"甲", "乙", "丙"}},
        {"abc", "", {"abc"}},
    };
    for (const Case& c : cases) EXPECT_EQ(split(c.text, c.delim), c.pieces) << c.text;
}

// The code is padded with zeros on the left to six digits, cut into pairs, and each pair is
// lowered by one: "1" becomes 000001, so 00, 00, 01 give -1, -1, 0. Digits after the sixth are
// ignored, as "123456789" shows with 12, 34, 56.
TEST_F(TextTest, LogoCutGivesTheThreePairsLessOne) {
    struct Case {
        std::string code;
        Pieces out;
    } cases[] = {
        {"010203", {"0", "1", "2"}},
        {"102030", {"9", "19", "29"}},
        {"10203", {"0", "1", "2"}},  // padded to 010203
        {"1", {"-1", "-1", "0"}},
        {"", {"-1", "-1", "-1"}},
        {"123456789", {"11", "33", "55"}},
        {"011x05", {"0", "-1", "4"}},  // a pair that is no number counts as 00
    };
    for (const Case& c : cases) {
        std::vector<eng::String*> out;
        myLogoCut(c.code, out);
        EXPECT_EQ(texts(out), c.out) << c.code;
    }
}

// A '<' starts a mark, which takes up to three characters: the first mark gets one text and the
// later ones the other, so "<1><2><3>" becomes ABB. In "end<" the mark is cut short by the end of
// the text and is still replaced.
TEST_F(TextTest, ReplaceStringSwapsThreeCharactersAtEachMark) {
    struct Case {
        std::string text, first, further, out;
    } cases[] = {
        {"no marks", "X", "Y", "no marks"},
        {"a<b>c", "[1]", "[2]", "a[1]c"},
        {"<1><2><3>", "A", "B", "ABB"},
        {"x<1>y<2>", "<9>", "<8>", "x<9>y<8>"},  // a replacement holding '<' is not searched again
        {"end<", "Z", "Z", "endZ"},
        {"获得<n>枚<n>", "5", "金币", "获得5枚金币"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(myReplaceString(c.text, c.first, c.further)->getString(), c.out) << c.text;
        eng::String held(c.text);
        EXPECT_EQ(myReplaceString(&held, c.first, c.further)->getString(), c.out);
    }
}

// A null text counts as empty, so it matches "[a-z]*" but not "[a-z]+". A null pattern, or one
// that does not compile, gives 0 instead of throwing.
TEST_F(TextTest, ValidateMatchesTheWholeText) {
    struct Case {
        const char* text;
        const char* pattern;
        int result;
    } cases[] = {
        {"abc_123", "[_a-zA-Z0-9]{6,16}", 1},
        {"abc12", "[_a-zA-Z0-9]{6,16}", 0},
        {"abc-123", "[_a-zA-Z0-9]{6,16}", 0},
        {"abc_123", "[a-zA-Z0-9]{6,16}", 0},
        {"abc1234", "[a-zA-Z0-9]{6,16}", 1},
        {"abcdefghijklmnopq", "[a-zA-Z0-9]{6,16}", 0},
        {"xabc123x", "abc123", 0},
        {"", "[a-z]*", 1},
        {nullptr, "[a-z]*", 1},
        {nullptr, "[a-z]+", 0},
        {"abc", nullptr, 0},
        {"中文名字", "[\\s\\S]{2,16}", 1},
        {"abc", "[a-z", 0},
        {"abc", "(", 0},
        {"abc", "a{2,1}", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidateUserNikName(c.text, c.pattern), c.result)
            << (c.text ? c.text : "(null)") << " ~ " << (c.pattern ? c.pattern : "(null)");
    // The same pattern again uses its compiled form and answers the same.
    EXPECT_EQ(ValidateUserNikName(std::string("abc_123"), std::string("[_a-zA-Z0-9]{6,16}")), 1);
    // A pattern that failed to compile must fail again on its second use.
    EXPECT_EQ(ValidateUserNikName("abc", "[a-z"), 0);
}

TEST_F(TextTest, ValidateRefusesOverlongTextInsteadOfRecursingDeep) {
    // ".*" would match these 1048576 letters, so the 0 comes from the length limit and not from
    // the pattern.
    std::string huge(1 << 20, 'a');
    EXPECT_EQ(ValidateUserNikName(huge, ".*"), 0);
    // A text of exactly the limit is still matched, here with a repeated group that takes one
    // round for each letter.
    EXPECT_EQ(ValidateUserNikName(std::string(kMaxValidatedBytes, 'a'), "(a|b)*"), 1);
}

TEST_F(TextTest, Base64RoundTripsAndStopsAtPaddingOrForeignCharacters) {
    struct Case {
        // The last row passes its length because its first byte is zero, which would otherwise end
        // the string at once.
        std::string plain, encoded;
    } vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"账号", "6LSm5Y+3"},
        {std::string("\0\xff\xfe\x80", 4), "AP/+gA=="},
    };
    for (const Case& v : vectors) {
        EXPECT_EQ(koSaveData(v.plain), v.encoded);
        EXPECT_EQ(koParseData(v.encoded), v.plain);
    }
    EXPECT_EQ(koSaveData(nullptr, 3), "");
    std::string all;
    // 256 bytes are 85 groups of three and one byte over, so this round trip covers every byte
    // value and a padded end.
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(koParseData(koSaveData(all)), all);
    // The 344 characters of output hold nothing outside the alphabet and the padding sign, so no
    // line breaks are put in.
    EXPECT_EQ(koSaveData(all).find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);

    // Decoding ends at the first '=' or foreign character and keeps the bytes before it. Missing
    // padding is accepted: "Zm8" gives "fo", while the lone "Z" carries six bits, too few for a
    // byte.
    struct Stop {
        std::string text, plain;
    } stops[] = {
        {"Zm9v=Zm9v", "foo"},
        {"Zm9v Zm9v", "foo"},
        {"Zm9v\nZm9v", "foo"},
        {"Zm9vYmFy!!!", "foobar"},
        {"Zm8", "fo"},
        {"Z", ""},
        {"-_", ""},
    };
    for (const Stop& s : stops) EXPECT_EQ(koParseData(s.text), s.plain) << s.text;
}

