// The one-pass JSON reader the package files go through: the tokens it tells, what it refuses,
// and that it agrees with the JSON library on every text here and on every layout of the game.
#include "JsonScan.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <filesystem>
#include <fstream>
#include <sstream>

using eng::json_scan::parse;

namespace {

// Each token as a short word: { } [ ] k:key s:text u:unsigned i:negative f:double t f n.
struct Trace {
    std::string out;
    void add(const std::string& w) { out += (out.empty() ? "" : " ") + w; }
    // The comma operator runs add and then answers true, which lets the reader go on; a handler
    // that answers false ends the read.
    bool null() { return add("n"), true; }
    bool boolean(bool v) { return add(v ? "t" : "f"), true; }
    bool integer(int64_t v) { return add("i:" + std::to_string(v)), true; }
    bool unsignedInteger(uint64_t v) { return add("u:" + std::to_string(v)), true; }
    // The stream writes six significant digits, so 18446744073709551616 appears as 1.84467e+19 and
    // -35.0 as -35. The expected tokens are written in that form.
    bool floating(double v) {
        std::ostringstream s;
        s << v;
        return add("f:" + s.str()), true;
    }
    bool string(std::string_view v) { return add("s:" + std::string(v)), true; }
    bool key(std::string_view k) { return add("k:" + std::string(k)), true; }
    bool startObject() { return add("{"), true; }
    bool endObject() { return add("}"), true; }
    bool startArray() { return add("["), true; }
    bool endArray() { return add("]"), true; }
};

// The third argument turns exceptions off, so text the library refuses comes back as a discarded
// value instead of throwing out of the test.
bool libraryAccepts(const std::string& text) {
    return !nlohmann::json::parse(text, nullptr, false).is_discarded();
}

}  // namespace

TEST(JsonScanTest, TellsEachTokenInOrder) {
    struct Case {
        const char* what;
        std::string text;
        const char* tokens;
    };
    const Case cases[] = {
        {"an object of every kind of value",
         R"({"a": 1, "b": -2, "c": 1.5, "d": "x", "e": true, "f": false, "g": null, "h": [], "i": {}})",
         "{ k:a u:1 k:b i:-2 k:c f:1.5 k:d s:x k:e t k:f f k:g n k:h [ ] k:i { } }"},
        {"nesting and white space of every kind", " \t\r\n[ [1 ,[ ] ] ,{\"k\" :\n[ 2 ] } ]\n",
         "[ [ u:1 [ ] ] { k:k [ u:2 ] } ]"},
        {"a repeated key is told twice", R"({"a": 1, "a": 2})", "{ k:a u:1 k:a u:2 }"},
        {"a value alone at the top", "\"top\"", "s:top"},
        {"a byte order mark before the value", "\xEF\xBB\xBF{}", "{ }"},
        {"escapes decoded", R"(["a\"b\\c\/d\b\f\n\r\t", "\u00e9\u4e2d", "\ud83c\udfc0"])",
         "[ s:a\"b\\c/d\b\f\n\r\t s:\xC3\xA9\xE4\xB8\xAD s:\xF0\x9F\x8F\x80 ]"},
        {"surrogate pairs at the ends of their ranges", R"(["\ud800\udc00", "\udbff\udfff", "\ud7ff", "\ue000"])",
         "[ s:\xF0\x90\x80\x80 s:\xF4\x8F\xBF\xBF s:\xED\x9F\xBF s:\xEE\x80\x80 ]"},
        {"UTF-8 text as it stands", "[\"灌篮高手\", \"\xF4\x8F\xBF\xBF\"]", "[ s:灌篮高手 s:\xF4\x8F\xBF\xBF ]"},
        {"numbers: zero, negative zero, exponents",
         "[0, -0, 0.25, 1e2, 1E-2, -3.5e+1, 12345678901234567890]",
         "[ u:0 i:0 f:0.25 f:100 f:0.01 f:-35 u:12345678901234567890 ]"},
        {"integers at the 64-bit edges and past them",
         "[18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809]",
         "[ u:18446744073709551615 f:1.84467e+19 i:-9223372036854775808 f:-9.22337e+18 ]"},
        {"a number too small is zero", "[1e-400]", "[ f:0 ]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Trace t;
        std::string error;
        EXPECT_TRUE(parse(c.text, t, &error)) << error;
        EXPECT_EQ(t.out, c.tokens);
        // The library has to take the text as well, so a case that strays from what it accepts
        // fails here even if the tokens match.
        EXPECT_TRUE(libraryAccepts(c.text));
    }
}

TEST(JsonScanTest, RefusesWhatIsNoJson) {
    struct Case {
        const char* what;
        std::string text;
        const char* where;  // the start of the message
    };
    const Case cases[] = {
        {"nothing", "", "line 1, column 1"},
        {"only white space", " \n ", "line 2, column 2"},
        {"cut short inside an object", "{\"a\": [1, 2", "line 1, column 12"},
        {"cut short inside a string", "[\"abc", "line 1"},
        {"a trailing comma in a list", "[1, 2,]", "line 1, column 7"},
        {"a trailing comma in an object", "{\"a\": 1,}", "line 1"},
        {"a key that is no string", "{a: 1}", "line 1, column 2"},
        {"a missing colon", "{\"a\" 1}", "line 1"},
        {"two values", "{} {}", "line 1, column 4"},
        {"a comment", "[1] // one", "line 1"},
        {"a word misspelt", "[tru]", "line 1"},
        {"a word in capitals", "[True]", "line 1"},
        {"a leading zero", "[01]", "line 1"},
        {"a leading plus", "[+1]", "line 1"},
        {"a bare decimal point", "[1.]", "line 1"},
        {"a fraction with no whole part", "[.5]", "line 1"},
        {"an exponent with no digits", "[1e]", "line 1"},
        {"a minus alone", "[-]", "line 1"},
        {"hexadecimal", "[0x1A]", "line 1"},
        {"a number too large", "[1e400]", "line 1"},
        {"infinity", "[Infinity]", "line 1"},
        {"a control character in a string", "[\"a\tb\"]", "line 1"},
        {"a NUL in a string", std::string("[\"a\0b\"]", 6), "line 1"},
        {"an unknown escape", R"(["\x41"])", "line 1"},
        {"a short \\u escape", R"(["\u12"])", "line 1"},
        {"a lone high surrogate", R"(["\ud83c"])", "line 1"},
        {"a high surrogate before a letter", R"(["\ud83cx"])", "line 1"},
        {"a lone low surrogate", R"(["\udfc0"])", "line 1"},
        {"the first low surrogate alone", R"(["\udc00"])", "line 1"},
        {"the last low surrogate alone", R"(["\udfff"])", "line 1"},
        {"a high surrogate before one below the low range", R"(["\udbff\udbff"])", "line 1"},
        {"a high surrogate before one above the low range", R"(["\ud800\ue000"])", "line 1"},
        {"two high surrogates", R"(["\ud83c\ud83c"])", "line 1"},
        {"a stray continuation byte", "[\"\x80\"]", "line 1"},
        {"an overlong encoding", "[\"\xC0\xAF\"]", "line 1"},
        {"an encoded surrogate", "[\"\xED\xA0\x80\"]", "line 1"},
        {"past U+10FFFF", "[\"\xF4\x90\x80\x80\"]", "line 1"},
        {"a sequence cut short", "[\"\xE4\xB8\"]", "line 1"},
        {"half a byte order mark", "\xEF\xBB{}", "line 1, column 1"},
        {"single quotes", "['a']", "line 1"},
        {"a closing that does not match", "[1}", "line 1, column 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Trace t;
        std::string error;
        EXPECT_FALSE(parse(c.text, t, &error));
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
        EXPECT_FALSE(libraryAccepts(c.text));
    }
}

TEST(JsonScanTest, AHandlerThatRefusesEndsTheRead) {
    struct StopAtKey : Trace {
        // Trace::key is not virtual; hiding it is enough because the reader calls the handler by
        // its own type. The key is logged before the answer is given, so k:stop is the last token
        // and its value 2 is not told.
        bool key(std::string_view k) { return Trace::key(k), k != "stop"; }
    } t;
    std::string error;
    EXPECT_FALSE(parse(R"({"go": 1, "stop": 2, "after": 3})", t, &error));
    EXPECT_EQ(t.out, "{ k:go u:1 k:stop");
    EXPECT_FALSE(error.empty());
}

// Nesting far deeper than any layout: no stack of its own to run out of.
TEST(JsonScanTest, DeepNestingIsReadWithoutRecursion) {
    // A reader that called itself for each level would need 200000 nested calls here, likely more
    // than the thread's stack holds.
    const int depth = 200000;
    std::string text = std::string(depth, '[') + std::string(depth, ']');
    struct Depth {
        int now = 0, most = 0;
        bool null() { return true; }
        bool boolean(bool) { return true; }
        bool integer(int64_t) { return true; }
        bool unsignedInteger(uint64_t) { return true; }
        bool floating(double) { return true; }
        bool string(std::string_view) { return true; }
        bool key(std::string_view) { return true; }
        bool startObject() { return true; }
        bool endObject() { return true; }
        bool startArray() { return most = std::max(most, ++now), true; }
        bool endArray() { return --now, true; }
    } d;
    EXPECT_TRUE(parse(text, d));
    EXPECT_EQ(d.most, depth);
    EXPECT_EQ(d.now, 0);
    // With the last bracket cut off, one array is still open at the end, which has to be refused.
    EXPECT_FALSE(parse(text.substr(0, text.size() - 1), d));
}

namespace {

// The same tree: the same kinds (an unsigned integer is not a signed one) and values.
bool sameTree(const nlohmann::json& a, const nlohmann::json& b) {
    // Needed because the library's == compares numbers across kinds, so a signed 1 and an unsigned
    // 1 would pass as equal. By the last line both sides are known to be of one kind.
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameTree(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        // The library keeps an object's members sorted by key, so walking both in step pairs equal
        // keys whatever order the text had.
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !sameTree(ia.value(), ib.value())) return false;
        return true;
    }
    return a == b;
}

}  // namespace

// Every layout, sheet and list of the package, and a few texts of every shape, come out as the
// JSON library's own parse gives them.
TEST(JsonScanTest, TreesAreTheLibrarysTrees) {
    // The first text repeats the key b; the library keeps the last value, so readTree has to end
    // with the object and not the 1.
    std::vector<std::string> texts = {
        R"({"b": 1, "a": [2, -3, 4.5, "x", null, true], "b": {"c": 18446744073709551615}})",
        R"([{}, [], "", 0, -0, 1e2, -9223372036854775808, 18446744073709551616])",
        "\xEF\xBB\xBF [\"\\u00e9\\ud83c\\udfc0\", \"灌篮\"]",
    };
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(BM_SOURCE_DIR "/resources")) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".ccbi" && ext != ".plist" && ext != ".json")) continue;
        // Binary mode, so that the bytes and line ends reach both readers as they are in the file.
        std::ifstream in(e.path(), std::ios::binary);
        texts.push_back(std::string(std::istreambuf_iterator<char>(in), {}));
        ++files;
    }
    // Without this check a filter that matched nothing would leave just the three texts above, and
    // the test would still pass.
    EXPECT_GT(files, 70);  // the package's layouts and sheets are found
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 80));
        nlohmann::json ours;
        std::string error;
        // Asserted, because after a refused read the comparison below would have no full tree to
        // work on.
        ASSERT_TRUE(eng::json_scan::readTree(text, ours, &error)) << error;
        EXPECT_TRUE(sameTree(ours, nlohmann::json::parse(text)));
    }
}
