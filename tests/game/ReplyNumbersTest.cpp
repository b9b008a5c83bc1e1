// Integer leaves of replies, read one way: each form a server may send, through the real
// reply conversion, and the places that take a number from a reply.
#include "GameFixture.h"
#include "JsonUtils.h"
#include "MySocket.h"
#include "PageKit.h"
#include "ReplyHandler.h"

#include <climits>
#include <optional>

namespace {

// The leaf "n" of {"n": <json>} as the game reads it, through the reply conversion.
std::optional<int> leafOf(const std::string& json) {
    auto* d = dynamic_cast<eng::Dictionary*>(readJsonContainers("{\"n\":" + json + "}"));
    EXPECT_NE(d, nullptr) << json;
    if (!d) return std::nullopt;
    return eng::intLeaf(d->objectForKey("n"));
}

}  // namespace

class ReplyNumbersTest : public GameTest {};

TEST_F(ReplyNumbersTest, ADecimalIntegerInRangeIsItsValueAnythingElseIsNoNumber) {
    const std::optional<int> none;
    struct Case {
        const char* json;
        std::optional<int> want;
    } cases[] = {
        {"0", 0}, {"7", 7}, {"-3", -3}, {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
        {"\"12\"", 12}, {"\"-12\"", -12}, {"\"007\"", 7},
        // A missing leaf stays 0.
        {"null", 0}, {"\"\"", 0},
        // Out of range: never wrapped or cut.
        {"4294967296", none}, {"2147483648", none}, {"-2147483649", none}, {"\"99999999999\"", none},
        {"18446744073709551617", none},
        // A JSON number that is a whole one reads as its shortest text.
        {"1.0", 1}, {"1e2", 100},
        // Other numbers and texts.
        {"1e23", none}, {"1.5", none}, {"4294967296.0", none}, {"\"7abc\"", none}, {"\"abc\"", none}, {"\" 7\"", none},
        {"\"7 \"", none}, {"\"+5\"", none}, {"\"-\"", none}, {"\"0x10\"", none}, {"true", none},
        // Lists and objects are no numbers, not 0.
        {"[]", none}, {"[1]", none}, {"{}", none}, {"{\"m\":1}", none},
    };
    for (const Case& c : cases) EXPECT_EQ(leafOf(c.json), c.want) << c.json;
    // The engine string's own reading is the same one.
    EXPECT_EQ(eng::String("4294967296").intValue(), 0);
    EXPECT_EQ(eng::String("12abc").intValue(), 0);
    EXPECT_EQ(eng::String("-45").intValue(), -45);
}

// The pages' one reading of a figure they count with: what is no number is the page's own
// fallback, never the digits it starts with.
TEST_F(ReplyNumbersTest, APagesFigureIsReadStrictlyWithThePagesFallback) {
    struct Case {
        const char* text;
        int want;  // with the fallback -1
    } cases[] = {
        {"12x", -1}, {"", -1}, {"-0", 0}, {" 7", -1}, {"2147483648", -1}, {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN}, {"7 ", -1}, {"+7", -1}, {"12.7", -1}, {"007", 7}, {"50", 50},
    };
    for (const Case& c : cases) EXPECT_EQ(kit::number(c.text, -1), c.want) << '"' << c.text << '"';
    EXPECT_EQ(kit::number("12x"), 0) << "the usual fallback";

    eng::Dictionary* d = eng::Dictionary::create();
    d->setObject(eng::String::create("12x"), "bad");
    d->setObject(eng::String::create("34"), "good");
    d->setObject(eng::Array::create(), "list");
    EXPECT_EQ(kit::number(d, "good", -1), 34);
    for (const char* key : {"bad", "list", "missing"}) EXPECT_EQ(kit::number(d, key, -1), -1) << key;
    EXPECT_EQ(kit::number(nullptr, "good", -1), -1);
}

TEST_F(ReplyNumbersTest, AFiguresWholePartIsTheIntegerBeforeItsPoint) {
    const std::optional<int> none;
    struct Case {
        const char* text;
        std::optional<int> want;
    } cases[] = {
        {"12.7", 12}, {"-6", -6}, {"-6.9", -6}, {"0.5", 0}, {"44", 44}, {"12.", none}, {".5", none},
        {"12x", none}, {"1e3", none}, {"1.2.3", none}, {"", none}, {" 7.1", none}, {"2147483648.0", none},
    };
    for (const Case& c : cases) EXPECT_EQ(kit::wholePart(c.text), c.want) << '"' << c.text << '"';
}

TEST_F(ReplyNumbersTest, AFailureNumberThatIsNoNumberShowsTheOtherText) {
    struct Case {
        const char* m;
        const char* shown;
    } cases[] = {
        {"\"1\"", "one"}, {"2", "two"}, {"4294967297", "other"}, {"\"1x\"", "other"}, {"[1]", "other"}, {"1.5", "other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m);
        struct Ui : ReplyUi {
            std::vector<std::string> shown;
            void showMessage(const std::string& t) override { shown.push_back(t); }
        } ui;
        ReplyHandler handler(nullptr, &ui, ReplyHandler::Form::Immediate);
        handler.failureTexts("abof", {{1, "one"}, {2, "two"}}, "other");
        handler.handleLines({std::string(R"([{"c":"abof","p":{"m":)") + c.m + "}}]"});
        EXPECT_EQ(ui.shown, std::vector<std::string>{c.shown});
    }
}
