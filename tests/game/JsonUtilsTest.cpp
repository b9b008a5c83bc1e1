// Parsing replies, building requests and converting JSON into engine containers.
#include "GameFixture.h"
#include "JsonUtils.h"
#include "RequestEnvelope.h"
#include <random>

namespace {

eng::String* str(eng::Ref* r) { return dynamic_cast<eng::String*>(r); }
eng::Dictionary* dict(eng::Ref* r) { return dynamic_cast<eng::Dictionary*>(r); }
eng::Array* arr(eng::Ref* r) { return dynamic_cast<eng::Array*>(r); }

std::string leaf(eng::Dictionary* d, const std::string& key) {
    eng::String* s = d ? str(d->objectForKey(key)) : nullptr;
    return s ? s->getString() : "<not a string>";
}

// What a conversion printed on standard output.
template <class F>
std::string stdoutOf(F f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Texts that are not JSON, or nested too deep, with nothing of them in the log.
const std::vector<std::string>& malformedTexts() {
    static const std::vector<std::string> texts = {
        "",
        "   ",
        "{",
        "[1,]",
        R"({"a":})",
        R"({"a" 1})",
        "nul",
        "[1] x",
        R"("unterminated)",
        "{'single':'quotes'}",
        "[\"\xff\xfe\"]",                // not UTF-8
        "[\"\xf0",                       // cut inside a UTF-8 sequence
        "{\"a\":\"\xe4\xb8",
        "[\"\xed\xa0\x80\"]",           // a surrogate written out in UTF-8
        R"(["\udc00"])",                 // a lone low surrogate
        R"(["\ud800x"])",                // a high one without its pair
        "[\"a\tb\"]",                    // a raw control character
        "[\"secret-token\",",            // cut short
        std::string("[1,\0 2]", 7),
        "[1e400]",                       // out of the double range
        "[01]",
        "[+1]",
        "[.5]",
        "[NaN]",
        "[1] // comment",
        nested(JsonDocument::kMaxDepth + 1),
        std::string(200000, '['),
        std::string(300000, '{'),
        // Long plain stretches first: what comes far into a line is checked too.
        "[\"" + std::string(9000, 'x') + "\xff\"]",
        "[\"" + std::string(9000, 'x') + "\\udc00\"]",
        std::string("[\"") + std::string(9000, 'x') + std::string("\0\"]", 3),
        "[\"" + std::string(100, 'x') + "\xff" + std::string(9000, 'x') + "\"]",
        "[\"" + std::string(100, 'x') + "\\udc00" + std::string(9000, 'x') + "\"]",
        std::string("[\"") + std::string(100, 'x') + std::string(1, '\0') + std::string(9000, 'x') + "\"]",
    };
    return texts;
}

struct LeafCase {
    const char* json;
    const char* text;
    // The reference tree's text where it is not the shortest, or another of equal length
    // (both read back to the same double).
    const char* treeText = nullptr;
};
// DESIGN 7's leaf texts, with the edges of each kind.
const LeafCase kLeafCases[] = {
    {R"("plain")", "plain"},
    {R"("")", ""},
    {R"("中文字符")", "中文字符"},
    {R"("\u4e2d\u6587")", "中文"},
    {R"("a\"b\\c\nd")", "a\"b\\c\nd"},
    {R"("\ud83c\udfc0")", "🏀"},
    {"0", "0"},
    {"3", "3"},
    {"-42", "-42"},
    {"-0", "0"},
    {"123456789012345678", "123456789012345678"},
    {"-9223372036854775808", "-9223372036854775808"},
    {"9223372036854775807", "9223372036854775807"},
    {"18446744073709551615", "18446744073709551615"},
    {"18446744073709551616", "1.8446744073709552e+19"},
    {"3.5", "3.5"},
    {"0.1", "0.1"},
    {"-0.25", "-0.25"},
    {"3.0", "3"},
    {"1e3", "1000"},
    {"1E2", "100"},
    {"-0.0", "-0"},
    {"1e-400", "0"},
    {"1e100", "1e+100"},
    {"2.5e-7", "2.5e-07"},
    {"1e15", "1e+15"},
    {"123456789012345.6", "123456789012345.6"},
    {"0.0001", "0.0001"},
    {"0.00012", "0.00012"},
    {"0.00001", "1e-05"},
    {"100.000", "100"},
    {"-0.0010", "-0.001"},
    {"0.000", "0"},
    {"1.050", "1.05"},
    {"0.123456789012345", "0.123456789012345"},
    {"0.1234567890123456", "0.1234567890123456"},
    {"123456789012345.0", "123456789012345"},
    {"1234567890123456.0", "1.234567890123456e+15"},
    {"4.1752050594835004e+78", "4.1752050594835e+78", "4.1752050594835004e+78"},
    {"4018125518583.7813", "4018125518583.7812", "4018125518583.7813"},
    {"true", "true"},
    {"false", "false"},
    {"null", ""},
};

}  // namespace

class JsonTest : public GameTest {};

TEST_F(JsonTest, NestedObjectsAndArraysSurviveWithStringLeaves) {
    JsonDocument doc = JsonDocument::parse(R"({"c":"gbbi","p":{"s":"text","n":3,"a":[{"bk":"qy0001"}]},"n":[]})");
    ASSERT_TRUE(doc.ok());
    eng::Dictionary* d = getJSONDictionary(doc.root());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(leaf(d, "c"), "gbbi");
    eng::Dictionary* p = dict(d->objectForKey("p"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count(), 3u);
    EXPECT_EQ(leaf(p, "s"), "text");
    EXPECT_EQ(leaf(p, "n"), "3");
    eng::Array* a = arr(p->objectForKey("a"));
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->count(), 1u);
    EXPECT_EQ(leaf(dict(a->objectAtIndex(0)), "bk"), "qy0001");
    // An empty list is an empty engine array, not null.
    eng::Array* n = arr(d->objectForKey("n"));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->count(), 0u);
}

TEST_F(JsonTest, LeavesBecomeText) {
    for (const LeafCase& c : kLeafCases) {
        SCOPED_TRACE(c.json);
        JsonDocument doc = JsonDocument::parse(std::string("[") + c.json + "]");
        ASSERT_TRUE(doc.ok());
        eng::Array* a = getJSONArray(doc.root());
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(a->count(), 1u);
        ASSERT_NE(str(a->objectAtIndex(0)), nullptr);
        const std::string text = c.treeText ? c.treeText : c.text;
        EXPECT_EQ(str(a->objectAtIndex(0))->getString(), text);
        EXPECT_EQ(doc.root().asArray().at(0).asString(), text);
    }
}

TEST_F(JsonTest, ALaterMemberOfTheSameNameReplacesTheEarlierOne) {
    JsonDocument doc = JsonDocument::parse(R"({"k":"first","x":1,"k":"second"})");
    eng::Dictionary* d = getJSONDictionary(doc.root());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->count(), 2u);
    EXPECT_EQ(leaf(d, "k"), "second");
    EXPECT_EQ(getJSONvalue(doc.root(), "k")->getString(), "second");
}

TEST_F(JsonTest, NodesKeepDocumentOrderKindsAndNames) {
    JsonDocument doc = JsonDocument::parse(R"({"z":"1","a":[1,2],"m":{"q":null},"b":true,"n":2.5})");
    JsonNode root = doc.root();
    ASSERT_EQ(root.type(), JsonNode::Type::Object);
    std::vector<std::string> names;
    std::vector<JsonNode::Type> kinds;
    for (const JsonNode& c : root.asArray()) {
        names.push_back(c.name());
        kinds.push_back(c.type());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"z", "a", "m", "b", "n"}));
    EXPECT_EQ(kinds, (std::vector<JsonNode::Type>{JsonNode::Type::String, JsonNode::Type::Array,
                                                   JsonNode::Type::Object, JsonNode::Type::Boolean,
                                                   JsonNode::Type::Number}));
    EXPECT_EQ(root.size(), 5u);
    EXPECT_EQ(root.asNode("a").size(), 2u);
    EXPECT_EQ(root.asNode("a").asArray().at(1).asString(), "2");
    EXPECT_EQ(root.asNode("a").asArray().at(1).name(), "");
    EXPECT_EQ(root.asNode("m").asNode("q").type(), JsonNode::Type::Null);
    EXPECT_TRUE(root.asNode("m").asNode("q").isValid());
    EXPECT_FALSE(root.asNode("missing").isValid());
    EXPECT_FALSE(root.asNode("z").asNode("x").isValid());
    EXPECT_EQ(root.asNode("m").asString(), R"({"q":null})");
    EXPECT_EQ(root.write(), R"({"z":"1","a":[1,2],"m":{"q":null},"b":true,"n":2.5})");
}

TEST_F(JsonTest, AReplyLineBecomesOneDictionaryPerElement) {
    // Lists may stand beside "p"; the keys must all survive.
    JsonDocument doc = JsonDocument::parse(
        "[{\"c\":\"uit\",\"p\":{},\"n\":[{\"id\":\"7\",\"ik\":\"zb3002\",\"qh\":\"0\"}]},{\"c\":\"abo\",\"p\":{\"utc\":120}}]\r\n");
    ASSERT_TRUE(doc.ok());
    std::vector<eng::Dictionary*> elements;
    for (const JsonNode& e : doc.root().asArray()) elements.push_back(getJSONDictionary(e));
    ASSERT_EQ(elements.size(), 2u);
    eng::Array* n = arr(elements[0]->objectForKey("n"));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(leaf(dict(n->objectAtIndex(0)), "ik"), "zb3002");
    EXPECT_EQ(leaf(dict(elements[1]->objectForKey("p")), "utc"), "120");
}

TEST_F(JsonTest, MalformedTextGivesTheNullNodeAndALogLineWithoutTheText) {
    for (const std::string& text : malformedTexts()) {
        SCOPED_TRACE(text.substr(0, 40));
        eng::LogCapture::shared().clear();
        JsonDocument doc = JsonDocument::parse(text);
        EXPECT_FALSE(doc.ok());
        EXPECT_FALSE(doc.root().isValid());
        EXPECT_TRUE(eng::LogCapture::shared().contains("json parse failed (" + std::to_string(text.size()) + " bytes)"));
        EXPECT_FALSE(eng::LogCapture::shared().contains("secret-token"));
        EXPECT_EQ(stdoutOf([&] { EXPECT_EQ(getJSONDictionary(doc.root()), nullptr); }), "Invalid JSON Node1\n");
    }
}

TEST_F(JsonTest, TheNullNodeIsReportedByEveryConversion) {
    JsonNode none;
    EXPECT_EQ(stdoutOf([&] { EXPECT_EQ(getJSONArray(none), nullptr); }), "Invalid JSON Node1\n");
    EXPECT_EQ(stdoutOf([&] { EXPECT_EQ(getJSONDictionary(none), nullptr); }), "Invalid JSON Node1\n");
    EXPECT_EQ(stdoutOf([&] { EXPECT_EQ(parseArrJSON(none), nullptr); }), "Invalid JSON Node1\n");
    EXPECT_EQ(stdoutOf([&] { EXPECT_EQ(getJSONvalue(none, "x"), nullptr); }), "Invalid JSON Node1\n");
    // A JSON null value is a node: it converts to the empty text.
    JsonDocument doc = JsonDocument::parse(R"({"v":null})");
    EXPECT_EQ(stdoutOf([&] { EXPECT_EQ(leaf(getJSONDictionary(doc.root()), "v"), ""); }), "");
}

TEST_F(JsonTest, DeepNestingIsLimitedNotAStackOverflow) {
    struct Case {
        std::string text;
        bool ok;
    } cases[] = {
        {nested(JsonDocument::kMaxDepth), true},
        {nested(JsonDocument::kMaxDepth + 1), false},
        {std::string(200000, '['), false},
        {nested(100000), false},
        {std::string(300000, '{'), false},
        // Brackets inside strings are not nesting.
        {"[\"" + std::string(5000, '[') + "\"]", true},
    };
    for (const Case& c : cases) {
        JsonDocument doc = JsonDocument::parse(c.text);
        EXPECT_EQ(doc.ok(), c.ok) << c.text.size();
        if (c.ok) {
            EXPECT_NE(getJSONArray(doc.root()), nullptr);
        }
    }
    // The deepest accepted text converts all the way down.
    JsonDocument deep = JsonDocument::parse(nested(JsonDocument::kMaxDepth));
    eng::Array* a = getJSONArray(deep.root());
    int depth = 1;
    while (a && a->count() == 1) {
        a = arr(a->objectAtIndex(0));
        ++depth;
    }
    EXPECT_EQ(depth, JsonDocument::kMaxDepth);
}

TEST_F(JsonTest, ABuiltTreeTooDeepToConvertReportsTheChild) {
    JsonDocument doc = JsonDocument::newArray();
    for (int i = 0; i < JsonDocument::kMaxDepth + 5; ++i) {
        JsonDocument outer = JsonDocument::newArray();
        outer.pushBack(doc);
        doc = std::move(outer);
    }
    std::string out = stdoutOf([&] { EXPECT_EQ(getJSONArray(doc.root()), nullptr); });
    EXPECT_EQ(out, "Invalid JSON Node2\n");
}

TEST_F(JsonTest, NonContainerNodesConvertToEmptyContainers) {
    JsonDocument doc = JsonDocument::parse(R"({"s":"x","o":{"a":"1","b":[2]}})");
    eng::Dictionary* fromString = getJSONDictionary(doc.root().asNode("s"));
    ASSERT_NE(fromString, nullptr);
    EXPECT_EQ(fromString->count(), 0u);
    EXPECT_EQ(getJSONArray(doc.root().asNode("s"))->count(), 0u);
    // An object read as an array gives its member values in order.
    eng::Array* values = getJSONArray(doc.root().asNode("o"));
    ASSERT_EQ(values->count(), 2u);
    EXPECT_EQ(str(values->objectAtIndex(0))->getString(), "1");
    EXPECT_NE(arr(values->objectAtIndex(1)), nullptr);
}

TEST_F(JsonTest, ParseArrJsonAndGetJsonValueGiveTextPerChild) {
    JsonDocument doc = JsonDocument::parse(R"([1,"a",{"b":2,"c":"中"},[3,[4]],null,false])");
    eng::Array* a = parseArrJSON(doc.root());
    ASSERT_NE(a, nullptr);
    std::vector<std::string> got;
    for (eng::Ref* r : *a) got.push_back(str(r)->getString());
    EXPECT_EQ(got, (std::vector<std::string>{"1", "a", R"({"b":2,"c":"中"})", "[3,[4]]", "", "false"}));

    JsonDocument obj = JsonDocument::parse(R"({"p":{"x":[1]},"m":"7","e":""})");
    EXPECT_EQ(getJSONvalue(obj.root(), "p")->getString(), R"({"x":[1]})");
    EXPECT_EQ(getJSONvalue(obj.root(), "m")->getString(), "7");
    EXPECT_EQ(getJSONvalue(obj.root(), "e")->getString(), "");
    EXPECT_EQ(getJSONvalue(obj.root(), "absent"), nullptr);
    EXPECT_EQ(getJSONvalue(doc.root(), "1"), nullptr);
}

TEST_F(JsonTest, RequestsAreWrittenCompactInMemberOrder) {
    JsonDocument req = JsonDocument::newObject();
    req.addString("k", "ml").addString("c", "cq").addString("n", "飞龙队").addNumber("ty", 1).addString("sin", "");
    JsonDocument list = JsonDocument::newArray();
    list.pushBackString("a").pushBack(JsonDocument::newObject().addBool("on", true));
    req.add("l", list);
    EXPECT_EQ(req.write(), R"({"k":"ml","c":"cq","n":"飞龙队","ty":1,"sin":"","l":["a",{"on":true}]})");
    // A second value for a name replaces it where it stands.
    req.addString("c", "zh");
    EXPECT_EQ(req.write(), R"({"k":"ml","c":"zh","n":"飞龙队","ty":1,"sin":"","l":["a",{"on":true}]})");
    // Writing what was built reads back as the same tree.
    JsonDocument back = JsonDocument::parse("[" + req.write() + "]");
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(leaf(getJSONDictionary(back.root().asArray().at(0)), "n"), "飞龙队");
}

// The request writer sends the bytes the servers have always been sent: the reference's
// compact text, each broken UTF-8 sequence as U+FFFD, control characters as \u00xx.
TEST_F(JsonTest, RequestLinesKeepTheirBytes) {
    std::vector<std::string> texts = {"", "plain", "飞龙队", "🏀", "a\"b\\c/d", std::string("\0x", 2), "\x7f",
                                      "ab\xe4\xb8", "\xe4\xb8" "a", "\xc0\x80", "\xed\xa0\x80", "\xf0\x9f\x8f",
                                      "\xf4\x90\x80\x80", "\xf5", "\x80z", "\xff\xfe"};
    for (int c = 1; c < 0x20; ++c) texts.push_back(std::string(1, static_cast<char>(c)) + "z");
    const unsigned char alphabet[] = {'a',  '"',  '\\', 0x01, 0x1f, 0x7f, 0x80, 0x8f, 0x9f, 0xa0, 0xbf, 0xc0,
                                      0xc2, 0xdf, 0xe0, 0xe4, 0xed, 0xf0, 0xf4, 0xf5, 0xff, 0xb8};
    std::mt19937 rng(13);
    for (int i = 0; i < 5000; ++i) {
        std::string t;
        for (int n = 1 + static_cast<int>(rng() % 6); n > 0; --n) t += static_cast<char>(alphabet[rng() % sizeof alphabet]);
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        OrderedJson old = OrderedJson::object();
        old["c"] = "x";
        old["t"] = t;
        old["k" + t] = "v";
        old["n"] = -42;
        const std::string want = "[" + old.dump(-1, ' ', false, OrderedJson::error_handler_t::replace) + "]";
        ASSERT_EQ(AccountRequest("x").add("t", t).add("k" + t, "v").addNumber("n", -42).content(), want)
            << testing::PrintToString(t);
    }
}

// A key given twice keeps its first place with the later value, whichever part of the
// request gives it.
TEST_F(JsonTest, ARequestKeyGivenTwiceKeepsItsFirstPlace) {
    global_UserKey.setString("U");
    global_sin.setString("S");
    global_ln.setString("L");
    EXPECT_EQ(GameRequest("ml", "x").add("a", "1").add("b", "2").add("a", "3").content(),
              R"([{"k":"ml","c":"x","a":"3","b":"2","uk":"U","sin":"S","ln":"L"}])");
    EXPECT_EQ(GameRequest("ml", "x").beforeCommand("c", "y").add("uk", "mine").addNumber("sin", 5).content(),
              R"([{"k":"ml","c":"x","uk":"U","sin":"S","ln":"L"}])");
    EXPECT_EQ(GameRequest("ml", "x").add("a", "1").userKeyHere().add("uk", "mine").content(),
              R"([{"k":"ml","c":"x","a":"1","uk":"mine","sin":"S","ln":"L"}])");
    EXPECT_EQ(AccountRequest("l").addNumber("ty", 1).add("c", "again").content(), R"([{"c":"again","ty":1}])");
}

TEST_F(JsonTest, WritingNeverThrowsAndRefusesMisuse) {
    JsonDocument req = JsonDocument::newObject();
    req.addString("name", std::string("ab\xe4\xb8", 4));  // a character cut in half
    EXPECT_EQ(req.write(), "{\"name\":\"ab\xef\xbf\xbd\"}");

    eng::LogCapture::shared().clear();
    JsonDocument list = JsonDocument::newArray();
    list.addString("k", "v");
    req.pushBackString("x");
    EXPECT_EQ(list.write(), "[]");
    EXPECT_EQ(eng::LogCapture::shared().assertions().size(), 2u);

    // A self-copy is a copy, not a loop.
    JsonDocument self = JsonDocument::newObject();
    self.addString("a", "1");
    self.add("me", self);
    EXPECT_EQ(self.write(), R"({"a":"1","me":{"a":"1"}})");
    JsonDocument failed = JsonDocument::parse("{");
    EXPECT_EQ(failed.write(), "");
}

// The one-pass reader that replies go through: the same leaf texts, the same rule for a
// repeated member, the same nesting limit and the same refusals as the tree.
TEST_F(JsonTest, TheOnePassReaderGivesTheLeafTexts) {
    for (const LeafCase& c : kLeafCases) {
        SCOPED_TRACE(c.json);
        eng::Array* a = arr(readJsonContainers(std::string("[") + c.json + "]"));
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(a->count(), 1u);
        ASSERT_NE(str(a->objectAtIndex(0)), nullptr);
        EXPECT_EQ(str(a->objectAtIndex(0))->getString(), c.text);
        // A bare leaf is a text line of its own.
        eng::String* bare = str(readJsonContainers(c.json));
        ASSERT_NE(bare, nullptr);
        EXPECT_EQ(bare->getString(), c.text);
        // A member's leaf, left as text in the line until asked for, and a repeated one.
        EXPECT_EQ(leaf(dict(readJsonContainers(std::string(R"({"v":)") + c.json + "}")), "v"), c.text);
        EXPECT_EQ(leaf(dict(readJsonContainers(std::string(R"({"v":"x","v":)") + c.json + "}")), "v"), c.text);
    }
    eng::String* nul = str(readJsonContainers(R"("a\u0000b")"));
    ASSERT_NE(nul, nullptr);
    EXPECT_EQ(nul->getString(), std::string("a\0b", 3));
}

// A page keeps part of a reply past the frame that read it: its leaves, still texts in the
// line's copy, are read after the reply and the client's line are gone.
TEST_F(JsonTest, APartOfAReplyKeptPastItsFrameStillReadsItsLeaves) {
    const long live = eng::Ref::liveObjects();
    eng::Dictionary* kept = nullptr;
    {
        std::string line = R"([{"c":"gbbi","p":{"jjxs":"150","dj":7,"t":2.50,"w":true,"n":null,"name":"王大伟"}}])";
        eng::Array* a = arr(readJsonContainers(line));
        ASSERT_NE(a, nullptr);
        kept = dict(dict(a->objectAtIndex(0))->objectForKey("p"));
        ASSERT_NE(kept, nullptr);
        kept->retain();
        std::fill(line.begin(), line.end(), '#');
    }
    eng::AutoreleasePool::shared().drain();
    EXPECT_EQ(leaf(kept, "jjxs"), "150");
    EXPECT_EQ(leaf(kept, "dj"), "7");
    EXPECT_EQ(leaf(kept, "t"), "2.5");
    EXPECT_EQ(leaf(kept, "w"), "true");
    EXPECT_EQ(leaf(kept, "n"), "");
    EXPECT_EQ(leaf(kept, "name"), "王大伟");
    EXPECT_EQ(kept->keys(), (std::vector<std::string>{"dj", "jjxs", "n", "name", "t", "w"}));
    kept->release();
    EXPECT_EQ(eng::Ref::liveObjects(), live);
}

TEST_F(JsonTest, TheOnePassReaderKeepsTheLaterOfRepeatedMembers) {
    std::string wide = "{";
    for (int i = 0; i < 40; ++i) wide += "\"k" + std::to_string(i) + "\":\"" + std::to_string(i) + "\",";
    wide += "\"k7\":\"again\",\"k39\":{\"x\":1},\"k7\":\"last\"}";
    struct Case {
        std::string json;
        size_t count;
        std::string key, text;
    } cases[] = {
        {R"({"k":"first","x":1,"k":"second"})", 2, "k", "second"},
        {R"({"k":"a","k":"b","k":"c"})", 1, "k", "c"},
        {R"({"k":{"deep":[1]},"k":"flat"})", 1, "k", "flat"},
        {R"({"":"empty name","":"kept"})", 1, "", "kept"},
        // Past the size searched straight through: the sorted index merges them.
        {wide, 40, "k7", "last"},
        {wide, 40, "k0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        eng::Dictionary* d = dict(readJsonContainers(c.json));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->count(), c.count);
        EXPECT_EQ(leaf(d, c.key), c.text);
        EXPECT_EQ(d->keys().size(), c.count);
    }
    eng::Dictionary* d = dict(readJsonContainers(wide));
    ASSERT_NE(d, nullptr);
    ASSERT_NE(dict(d->objectForKey("k39")), nullptr);
    EXPECT_EQ(leaf(dict(d->objectForKey("k39")), "x"), "1");
    EXPECT_EQ(d->objectForKey("k40"), nullptr);
}

TEST_F(JsonTest, TheOnePassReaderRefusesWhatTheTreeRefuses) {
    for (const std::string& text : malformedTexts()) {
        SCOPED_TRACE(text.substr(0, 40));
        eng::LogCapture::shared().clear();
        EXPECT_EQ(readJsonContainers(text), nullptr);
        EXPECT_TRUE(eng::LogCapture::shared().contains("json parse failed (" + std::to_string(text.size()) + " bytes)"));
        EXPECT_FALSE(eng::LogCapture::shared().contains("secret-token"));
    }
    // The deepest accepted text reads all the way down; brackets in strings are not nesting.
    eng::Array* a = arr(readJsonContainers(nested(JsonDocument::kMaxDepth)));
    int depth = 1;
    while (a && a->count() == 1) {
        a = arr(a->objectAtIndex(0));
        ++depth;
    }
    EXPECT_EQ(depth, JsonDocument::kMaxDepth);
    EXPECT_NE(readJsonContainers("[\"" + std::string(5000, '[') + "\"]"), nullptr);
    // A NUL after a whole value ends the text, for both, whatever follows it (nesting too
    // deep, bytes that are not UTF-8).
    for (const std::string& after : {std::string("[2]"), std::string(600, '['), std::string("\xff\xc0[")}) {
        const std::string cut = std::string("[1]\0", 4) + after;
        SCOPED_TRACE(after.substr(0, 8));
        EXPECT_TRUE(JsonDocument::parse(cut).ok());
        ASSERT_NE(arr(readJsonContainers(cut)), nullptr);
        EXPECT_EQ(arr(readJsonContainers(cut))->count(), 1u);
    }
    // Read whole up to a NUL that lies stretches into the line.
    const std::string longCut = "[\"" + std::string(9000, 'x') + "\"]" + std::string("\0[", 2);
    eng::Array* longOne = arr(readJsonContainers(longCut));
    ASSERT_NE(longOne, nullptr);
    EXPECT_EQ(static_cast<eng::String*>(longOne->objectAtIndex(0))->getString(), std::string(9000, 'x'));
}
