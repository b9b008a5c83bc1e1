// Stored settings: typed values through flush and a fresh store, conversions between types,
// defaults, and files that are corrupt, half written or cannot be written.
#include "EngineFixture.h"
#include "FileUtils.h"
#include "UserDefault.h"
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using namespace eng;
namespace fs = std::filesystem;

// Checks that typed settings are kept in memory, written to UserDefault.json by flush() and read
// back by a new store. Every test works in its own temporary folder, set as the writable root
// before the store is first used. ud() gives the current store, and reopen() drops it and loads
// the file again, so a value seen after reopen() has really been on disk. Some tests put raw text
// into the file first, to see how hand-written or damaged content is read. Others block the write,
// or remove the folder or the settings, and look at what remains.
class UserDefaultTest : public EngineTest {
protected:
    // The old root is saved before it is replaced, and the purge comes after the switch, because a
    // store made earlier would still hold values from the old folder.
    void SetUp() override {
        EngineTest::SetUp();
        m_oldWritable = FileUtils::shared().getWritablePath();
        // mkdtemp writes the final name over the X characters, so the template has to be a
        // writable array and not a string literal.
        char tmpl[] = "/tmp/settings_test_XXXXXX";
        m_root = ::mkdtemp(tmpl);
        FileUtils::shared().setWritableRoot(m_root);
        UserDefault::purge();
    }
    // The store is dropped while the temporary root is still set, then the old root returns and
    // the folder is deleted. Later tests thus start neither with these values nor with a root that
    // no longer exists.
    void TearDown() override {
        UserDefault::purge();
        FileUtils::shared().setWritableRoot(m_oldWritable);
        fs::remove_all(m_root);
        EngineTest::TearDown();
    }
    // Asks for the store on each call instead of keeping a reference, since a purge in between
    // puts a new store in its place.
    static UserDefault& ud() { return UserDefault::shared(); }
    // A new store, as after the process started again.
    static UserDefault& reopen() {
        // Purging does not flush, so whatever was set since the last flush is lost here.
        UserDefault::purge();
        return UserDefault::shared();
    }
    std::string path() const { return m_root + "/UserDefault.json"; }
    // Goes past the store, which sees the text only after reopen(). A failed assertion leaves just
    // this helper, not the test that called it.
    void writeRaw(const std::string& text) { ASSERT_TRUE(FileUtils::shared().writeFile(path(), text)); }
    std::string m_root, m_oldWritable;
};

TEST_F(UserDefaultTest, ValuesSurviveFlushAndAFreshStore) {
    const std::string chinese = "篮球经理 \"王者\" 队\n第二行\t\\ 结束";
    // The dot and slashes check that a key is taken as one name and not as a path into nested
    // values.
    const std::string awkwardKey = "key with \"quotes\", a.dot/slash\\ and 中文 \n newline";
    // Nothing has been flushed yet, so there must be no file.
    EXPECT_FALSE(UserDefault::fileExists());
    ud().setStringForKey("global_server_IP", "127.0.0.1");
    ud().setStringForKey("global_server_Port_TCP", "2209");
    ud().setStringForKey("global_server_Port_UDP", "2210");
    ud().setBoolForKey("tesmaXml", true);
    ud().setStringForKey("nameString", chinese);
    ud().setStringForKey("passwordString", "");
    ud().setIntegerForKey("battleSpeed", 4);
    // The lowest int is the edge of the range: it must pass the range check on reading.
    ud().setIntegerForKey("lowest", INT_MIN);
    ud().setFloatForKey("ratio", 0.1f);
    // This value needs all 17 digits to come back as the same double; written shorter it would
    // return as 0.3.
    ud().setDoubleForKey("precise", 0.30000000000000004);
    ud().setStringForKey(awkwardKey, "v");
    ud().setStringForKey("", "empty key");
    EXPECT_TRUE(ud().hasUnflushedChanges());
    ASSERT_TRUE(ud().flush());
    EXPECT_FALSE(ud().hasUnflushedChanges());
    EXPECT_TRUE(UserDefault::fileExists());
    // The new content goes through a .tmp file beside the real one, and none may be left after a
    // successful flush.
    EXPECT_FALSE(fs::exists(path() + ".tmp"));

    UserDefault& again = reopen();
    EXPECT_EQ(again.getStringForKey("global_server_IP"), "127.0.0.1");
    EXPECT_EQ(again.getStringForKey("global_server_Port_TCP"), "2209");
    EXPECT_EQ(again.getStringForKey("global_server_Port_UDP"), "2210");
    EXPECT_TRUE(again.getBoolForKey("tesmaXml"));
    EXPECT_EQ(again.getStringForKey("nameString"), chinese);
    EXPECT_TRUE(again.hasKey("passwordString"));
    EXPECT_EQ(again.getStringForKey("passwordString", "unset"), "");
    EXPECT_EQ(again.getIntegerForKey("battleSpeed"), 4);
    EXPECT_EQ(again.getIntegerForKey("lowest"), INT_MIN);
    EXPECT_EQ(again.getFloatForKey("ratio"), 0.1f);
    EXPECT_EQ(again.getDoubleForKey("precise"), 0.30000000000000004);
    EXPECT_EQ(again.getStringForKey(awkwardKey), "v");
    EXPECT_EQ(again.getStringForKey(""), "empty key");
    // One for each of the twelve keys set above, so no key was split, merged or dropped on the
    // way.
    EXPECT_EQ(again.keys().size(), 12u);

    // The file is plain UTF-8 JSON with the typed values, readable by other tools.
    std::string text;
    ASSERT_TRUE(FileUtils::shared().readFile(path(), text));
    EXPECT_NE(text.find("篮球经理"), std::string::npos);
    // parse() throws on invalid JSON, which would fail the test.
    auto j = nlohmann::json::parse(text);
    EXPECT_EQ(j["battleSpeed"], 4);
    EXPECT_EQ(j["tesmaXml"], true);
    // The setting was stored as a float. Widened directly to double it would be about 0.100000001,
    // so equality with 0.1 shows that the short decimal form is written.
    EXPECT_EQ(j["ratio"], 0.1);

    // A removed key stays removed after the next flush.
    again.removeKey("battleSpeed");
    // The key is still in the file from the first flush, so this one has to write the store anew
    // rather than add to what is there.
    ASSERT_TRUE(again.flush());
    EXPECT_FALSE(reopen().hasKey("battleSpeed"));
}

TEST_F(UserDefaultTest, UnflushedValuesAreLostWithTheStore) {
    ud().setIntegerForKey("battleSpeed", 2);
    ASSERT_TRUE(ud().flush());
    ud().setIntegerForKey("battleSpeed", 4);
    ud().setStringForKey("nameString", "later");
    // A set value can be read at once, before any flush; only the file still has the 2.
    EXPECT_EQ(ud().getIntegerForKey("battleSpeed"), 4);
    UserDefault& again = reopen();
    EXPECT_EQ(again.getIntegerForKey("battleSpeed"), 2);
    EXPECT_FALSE(again.hasKey("nameString"));
}

TEST_F(UserDefaultTest, ReadingAsAnotherTypeAndDefaults) {
    ud().setIntegerForKey("int", 42);
    ud().setIntegerForKey("negative", -7);
    ud().setIntegerForKey("zero", 0);
    ud().setBoolForKey("yes", true);
    ud().setBoolForKey("no", false);
    ud().setDoubleForKey("half", 2.5);
    ud().setDoubleForKey("whole", 3.0);
    ud().setDoubleForKey("huge", 1e12);
    ud().setFloatForKey("f", 0.1f);
    ud().setStringForKey("digits", "12");
    ud().setStringForKey("spaced", " 12 ");
    ud().setStringForKey("decimal", "-3.75");
    ud().setStringForKey("word", "abc");
    ud().setStringForKey("mixed", "12abc");
    ud().setStringForKey("hex", "0x10");
    ud().setStringForKey("inf", "inf");
    ud().setStringForKey("tooBig", "99999999999");
    ud().setStringForKey("TRUE", "TRUE");
    ud().setStringForKey("false", "false");
    ud().setStringForKey("empty", "");

    // Each key is read as all of these types, whatever type it was stored with.
    struct Case {
        const char* key;
        std::string asString;
        int asInt;  // read with default 99
        int asBool; // read with default false: 0, 1; -1 means "the default" (checked with both defaults)
        double asDouble;  // read with default -1
    };
    // Fractions are cut toward zero for int: 2.5 gives 2 and -3.75 gives -3. Values beyond int,
    // such as 1e12, give the default instead of wrapping. A bool is not read by way of int: 0.1 is
    // 0 as an int but true as a bool, and 99999999999 is true though it does not fit. Text counts
    // as a number only if the whole of it is a plain decimal, with blanks around it allowed, so
    // 12abc, 0x10 and inf give the default. The words true and false work for bool in either case
    // but not as numbers.
    const std::vector<Case> cases = {
        {"int", "42", 42, 1, 42},
        {"negative", "-7", -7, 1, -7},
        {"zero", "0", 0, 0, 0},
        {"yes", "true", 1, 1, 1},
        {"no", "false", 0, 0, 0},
        {"half", "2.5", 2, 1, 2.5},
        {"whole", "3", 3, 1, 3},
        {"huge", "1e+12", 99, 1, 1e12},
        {"f", "0.1", 0, 1, 0.1},
        {"digits", "12", 12, 1, 12},
        {"spaced", " 12 ", 12, 1, 12},
        {"decimal", "-3.75", -3, 1, -3.75},
        {"word", "abc", 99, -1, -1},
        {"mixed", "12abc", 99, -1, -1},
        {"hex", "0x10", 99, -1, -1},
        {"inf", "inf", 99, -1, -1},
        {"tooBig", "99999999999", 99, 1, 99999999999.0},
        {"TRUE", "TRUE", 99, 1, -1},
        {"false", "false", 99, 0, -1},
        {"empty", "", 99, -1, -1},
        {"missing", "default", 99, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ud().getStringForKey(c.key, "default"), c.asString) << c.key;
        EXPECT_EQ(ud().getIntegerForKey(c.key, 99), c.asInt) << c.key;
        // Reading with both defaults shows that the default itself comes back; a fixed false would
        // pass the first check and fail the second.
        if (c.asBool < 0) {
            EXPECT_FALSE(ud().getBoolForKey(c.key, false)) << c.key;
            EXPECT_TRUE(ud().getBoolForKey(c.key, true)) << c.key;
        } else {
            // The default passed is the opposite of the expected answer, so a value that was not
            // understood cannot pass by luck.
            EXPECT_EQ(ud().getBoolForKey(c.key, !c.asBool), c.asBool == 1) << c.key;
        }
        EXPECT_EQ(ud().getDoubleForKey(c.key, -1), c.asDouble) << c.key;
        // The float must equal the double narrowed, so both getters follow the same conversion
        // rules, the default of -1 included.
        EXPECT_EQ(ud().getFloatForKey(c.key, -1.0f), static_cast<float>(c.asDouble)) << c.key;
    }
    // Setting a key with another type replaces the value and its type.
    ud().setStringForKey("int", "now text");
    // The old 42 must not show through: the text is no number, so the default 5 comes back.
    EXPECT_EQ(ud().getIntegerForKey("int", 5), 5);
    // A number that is not finite is refused rather than written as something else.
    ud().setDoubleForKey("half", 1.0 / 0.0);
    // The refused write leaves the earlier 2.5 in place; the key is neither removed nor set to
    // zero.
    EXPECT_EQ(ud().getDoubleForKey("half"), 2.5);
    EXPECT_TRUE(LogCapture::shared().contains("not a finite number"));
}

TEST_F(UserDefaultTest, ValuesWrittenByHandInTheFileAreReadByType) {
    // The value of big is 2 to the power 53 plus 1, the first whole number a double cannot hold;
    // passing through one would turn the final 3 into a 2.
    writeRaw(R"({"battleSpeed": 2, "big": 9007199254740993, "neg": -5000000000, "speed": 1.5,
                 "tesmaXml": "true", "nothing": null, "list": [1, 2], "name": "x"})");
    UserDefault& s = reopen();
    EXPECT_EQ(s.getIntegerForKey("battleSpeed"), 2);
    EXPECT_EQ(s.getStringForKey("big"), "9007199254740993");  // kept exactly, not through a double
    EXPECT_EQ(s.getIntegerForKey("big", -1), -1);             // out of int range
    // Below the lowest int, so the default is given rather than a wrapped number.
    EXPECT_EQ(s.getIntegerForKey("neg", -1), -1);
    EXPECT_EQ(s.getFloatForKey("speed"), 1.5f);
    EXPECT_TRUE(s.getBoolForKey("tesmaXml"));
    // A null or a list is passed over singly, and the good values around it are still loaded.
    EXPECT_FALSE(s.hasKey("nothing"));
    EXPECT_FALSE(s.hasKey("list"));
    EXPECT_EQ(s.getStringForKey("name"), "x");
    EXPECT_TRUE(LogCapture::shared().contains("value of \"list\" is not a setting"));
}

TEST_F(UserDefaultTest, CorruptFileIsLoggedAndTreatedAsEmpty) {
    // The array and the bare string are valid JSON but not an object, and count as corrupt all the
    // same. The binary case gives its length because it begins with a zero byte, where a plain C
    // string would end.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"half written", "{\"battleSpeed\": 2, \"nameStr"},
        {"empty", ""},
        {"an array", "[1, 2, 3]"},
        {"a bare string", "\"battleSpeed\""},
        {"binary", std::string("\x00\xff\xfe{", 4)},
    };
    for (auto& c : cases) {
        // Without this the message from an earlier case would satisfy the check below.
        LogCapture::shared().clear();
        writeRaw(c.second);
        UserDefault& s = reopen();
        EXPECT_TRUE(s.keys().empty()) << c.first;
        // In the half-written case battleSpeed is complete with the value 2, yet the default 1 is
        // expected: nothing is rescued from a damaged file.
        EXPECT_EQ(s.getIntegerForKey("battleSpeed", 1), 1) << c.first;
        EXPECT_TRUE(LogCapture::shared().contains("corrupt settings file")) << c.first;
        // The next flush replaces it with a good file.
        s.setIntegerForKey("battleSpeed", 4);
        ASSERT_TRUE(s.flush());
        EXPECT_EQ(reopen().getIntegerForKey("battleSpeed"), 4) << c.first;
    }
}

TEST_F(UserDefaultTest, AFailedFlushLeavesThePreviousFileWhole) {
    ud().setStringForKey("nameString", "first");
    ASSERT_TRUE(ud().flush());
    std::string before;
    ASSERT_TRUE(FileUtils::shared().readFile(path(), before));

    // The temporary file cannot be created (a folder is in its place): nothing is replaced.
    fs::create_directory(path() + ".tmp");
    ud().setStringForKey("nameString", "second");
    EXPECT_FALSE(ud().flush());
    // The change still counts as unflushed, so a later flush can try again.
    EXPECT_TRUE(ud().hasUnflushedChanges());
    EXPECT_TRUE(LogCapture::shared().contains("cannot write settings file"));
    std::string after;
    ASSERT_TRUE(FileUtils::shared().readFile(path(), after));
    EXPECT_EQ(after, before);
    // The value "second" was only in memory and goes with the old store, while the file still
    // gives the last good one.
    EXPECT_EQ(reopen().getStringForKey("nameString"), "first");

    // A half-written temporary file left by a crash is ignored and later replaced.
    fs::remove(path() + ".tmp");
    // The leftover holds a different, cut-off name, so reading it by mistake would show either as
    // a wrong value or as an empty store.
    ASSERT_TRUE(FileUtils::shared().writeFile(path() + ".tmp", "{\"nameString\": \"sec"));
    UserDefault& s = reopen();
    EXPECT_EQ(s.getStringForKey("nameString"), "first");
    s.setStringForKey("nameString", "third");
    // An ordinary file at the temporary path, unlike the folder before, does not stop a flush: it
    // is overwritten and then gone.
    ASSERT_TRUE(s.flush());
    EXPECT_FALSE(fs::exists(path() + ".tmp"));
    EXPECT_EQ(reopen().getStringForKey("nameString"), "third");
}

TEST_F(UserDefaultTest, FlushCreatesAMissingWritableFolder) {
    // Lies inside the test's own folder, so TearDown removes it along with the rest.
    std::string nested = m_root + "/not_yet";
    FileUtils::shared().setWritableRoot(nested);
    // Removed after the root is set, so the folder is missing at the flush even if setting the
    // root made it. Removing a folder that does not exist is no error.
    fs::remove(nested);
    ud().setBoolForKey("tesmaXml", true);
    ASSERT_TRUE(ud().flush());
    // path() still refers to the outer folder, so the nested file is named in full.
    EXPECT_TRUE(fs::exists(nested + "/UserDefault.json"));
    EXPECT_TRUE(reopen().getBoolForKey("tesmaXml"));
}

TEST_F(UserDefaultTest, TestResetEmptiesTheStoreAndRemovesTheFile) {
    UserDefault& kept = ud();
    kept.setStringForKey("nameString", "x");
    ASSERT_TRUE(kept.flush());
    TestHost::resetSettings();
    EXPECT_FALSE(UserDefault::fileExists());
    // Cleared in place: a reference kept by code is still the store.
    EXPECT_EQ(&kept, &ud());
    EXPECT_FALSE(kept.hasKey("nameString"));
    // The check before this one looks at the memory; this one loads again and would find the value
    // if the file had survived.
    EXPECT_FALSE(reopen().hasKey("nameString"));

    // The engine's test reset does the same.
    ud().setIntegerForKey("battleSpeed", 2);
    // Flushed first so that there is a file for the reset to remove.
    ASSERT_TRUE(ud().flush());
    TestHost::reset();
    EXPECT_FALSE(UserDefault::fileExists());
    EXPECT_FALSE(ud().hasKey("battleSpeed"));
}
