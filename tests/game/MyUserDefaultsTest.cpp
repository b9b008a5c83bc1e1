// Values kept in the stored settings by slot.
#include "GameFixture.h"
#include "MyUserDefaults.h"
#include "UserDefault.h"
#include "TextUtils.h"

class MyUserDefaultsTest : public GameTest {
protected:
    // What a new store reads back from the settings file.
    static std::string stored(const std::string& key) {
        // Purging first makes the next shared() load a new store; otherwise the value still in
        // memory would answer, and a save that never reached the file would go unnoticed.
        eng::UserDefault::purge();
        return eng::UserDefault::shared().getStringForKey(key);
    }
    static bool storedBool(const std::string& key) {
        eng::UserDefault::purge();
        return eng::UserDefault::shared().getBoolForKey(key);
    }
    static bool has(const std::string& key) { return eng::UserDefault::shared().hasKey(key); }
    // Set while the fixture is constructed, so before SetUp runs.
    MyUserDefaults* ud = MyUserDefaults::sharedDirector();
};

TEST_F(MyUserDefaultsTest, SlotsAreStoredUnderTheirKeysAsBase64OrAsTheyAre) {
    // saveDataByKeyValue encodes and loadDataByKey decodes, while saveData and loadData pass the
    // text through, so a slot must be read with the partner of the call that wrote it.
    ud->saveDataByKeyValue(MyUserDefaults::DATA_ZHANGHAO, "player_一号");
    EXPECT_EQ(stored("ko1"), koSaveData("player_一号"));
    EXPECT_EQ(ud->loadDataByKey(MyUserDefaults::DATA_ZHANGHAO), "player_一号");
    EXPECT_EQ(ud->loadData(MyUserDefaults::DATA_ZHANGHAO), koSaveData("player_一号"));

    ud->saveData(MyUserDefaults::DATA_ZHANGHAOBIAO, "a|b|c");
    EXPECT_EQ(stored("ko3"), "a|b|c");
    EXPECT_EQ(ud->loadData(MyUserDefaults::DATA_ZHANGHAOBIAO), "a|b|c");

    // Both an unwritten slot and 7, which lies outside slots 0 to 3, read as empty text.
    EXPECT_EQ(ud->loadData(MyUserDefaults::DATA_GOLD), "");
    EXPECT_EQ(ud->loadDataByKey(7), "");
    // The log names the slot, never the value.
    EXPECT_TRUE(eng::LogCapture::shared().contains("ko1"));
    EXPECT_TRUE(eng::LogCapture::shared().contains("DATA_ZHANGHAO"));
    EXPECT_FALSE(eng::LogCapture::shared().contains("player_"));
    EXPECT_FALSE(eng::LogCapture::shared().contains(koSaveData("player_一号")));
}

TEST_F(MyUserDefaultsTest, ThePasswordSlotIsNeverWritten) {
    ud->saveDataByKeyValue(MyUserDefaults::DATA_MIMA, "hunter2");
    ud->saveData(MyUserDefaults::DATA_MIMA, "hunter2");
    EXPECT_FALSE(has("ko2"));
    // Planted straight in the store, past the slot calls, so the empty reads below prove that
    // loading refuses the slot too.
    eng::UserDefault::shared().setStringForKey("ko2", koSaveData("left by an old build"));
    EXPECT_EQ(ud->loadData(MyUserDefaults::DATA_MIMA), "");
    EXPECT_EQ(ud->loadDataByKey(MyUserDefaults::DATA_MIMA), "");
    EXPECT_FALSE(eng::LogCapture::shared().contains("hunter2"));
}

TEST_F(MyUserDefaultsTest, SlotNamesAndTheInitialisedMark) {
    const char* names[] = {"DATA_GOLD", "DATA_ZHANGHAO", "DATA_MIMA", "DATA_ZHANGHAOBIAO"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ud->getkey(i), names[i]);
    EXPECT_EQ(ud->getkey(4), "未找到相关的key");
    EXPECT_EQ(ud->getkey(-1), "未找到相关的key");

    // The first call answers false and stores the mark in the same step, so asking is not
    // repeatable: the second call answers true.
    EXPECT_FALSE(ud->isHaveSaveFile());
    EXPECT_TRUE(storedBool("isHaveSaveFileXml"));
    EXPECT_TRUE(ud->isHaveSaveFile());
    EXPECT_EQ(MyUserDefaults::sharedDirector(), ud);
}
