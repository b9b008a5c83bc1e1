// The launch copy of the game database and its opener.
#include "GameFixture.h"

using gametest::readBytes;
using gametest::writeBytes;

namespace {
// Keeps log order and takes only lines that begin with the prefix: rfind from position 0 can match
// nowhere else, so "db len" in mid-line does not count.
std::vector<std::string> linesWith(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& l : eng::LogCapture::shared().lines())
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}
}  // namespace

TEST_F(GameTest, CopyReplacesAnOlderWorkingCopyByteForByte) {
    const std::string package = readBytes(BM_GAME_DB);
    // Stops here on a nearly empty package file, since comparing two empty strings below would
    // pass without proving a copy.
    ASSERT_GT(package.size(), 4096u);
    const std::string dest = m_writable + "/Basketball.balldb";
    // An older copy: longer than the new one, so a copy that does not truncate shows.
    writeBytes(dest, std::string(package.size() + 10000, 'X'));

    // The exact list at the end must hold the lines of this one copy, so earlier log lines are
    // dropped first.
    eng::LogCapture::shared().clear();
    copyData(GAME_DATABASE_NAME);
    EXPECT_EQ(readBytes(dest), package);
    EXPECT_FALSE(gametest::readBytes(dest + ".tmp").size());

    const auto& lines = eng::LogCapture::shared().lines();
    std::vector<std::string> expected = {
        "db strPath == " + gametest::packageDir() + "/Basketball.balldb",
        "db destPath == " + dest,
        "db len == " + std::to_string(package.size()),
        "db fclose",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(GameTest, ACopyThatCannotReadThePackageKeepsTheWorkingCopy) {
    const std::string dest = m_writable + "/Basketball.balldb";
    writeBytes(dest, "previous copy");
    eng::FileUtils::shared().setPackageRoot(m_tmp + "/no_package");
    copyData(GAME_DATABASE_NAME);
    EXPECT_EQ(readBytes(dest), "previous copy");
    EXPECT_TRUE(eng::LogCapture::shared().contains("db copy failed: cannot read"));
    // A successful copy logs "db len"; its absence shows that the copy gave up before that step.
    EXPECT_TRUE(linesWith("db len").empty());
    copyData(nullptr);  // nothing to copy, nothing breaks
}

TEST_F(GameTest, ACopyThatCannotWriteLeavesNoPartialFile) {
    eng::FileUtils::shared().setWritableRoot(m_tmp + "/absent/dir");
    copyData(GAME_DATABASE_NAME);
    EXPECT_TRUE(eng::LogCapture::shared().contains("db copy failed: cannot write " + m_tmp + "/absent/dir/Basketball.balldb"));
    EXPECT_EQ(isFileExist(GAME_DATABASE_NAME), 0);
}

TEST_F(GameTest, OpenAfterTheCopyReadsThePackagedData) {
    copyData(GAME_DATABASE_NAME);
    eng::LogCapture::shared().clear();
    sqlite3* db = CMySqlite::MyOpen();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db, CMySqlite::m_pDB);
    EXPECT_EQ(eng::LogCapture::shared().lines(),
              (std::vector<std::string>{"pathStr == " + m_writable + "/Basketball.balldb", "打开数据库成功"}));
    // MyOpen leaves global_pDB null, as the second open below shows, so the caller assigns the
    // returned handle itself.
    global_pDB = db;
    EXPECT_EQ(DBLookupState::named("Open").lookupValue(DBQuery("zq_tactics").where("key", "JGZS01"), "key"), "JGZS01");

    // Opening again closes the old handle first; closing clears both handles.
    sqlite3* again = CMySqlite::MyOpen();
    EXPECT_EQ(global_pDB, nullptr);
    global_pDB = again;
    CMySqlite::MyClose();
    EXPECT_EQ(CMySqlite::m_pDB, nullptr);
    EXPECT_EQ(global_pDB, nullptr);
    // Closing with both handles already null must be harmless.
    CMySqlite::MyClose();
}

TEST_F(GameTest, IsFileExistLooksInTheWritableFolder) {
    EXPECT_EQ(isFileExist(nullptr), 0);
    // The database is in the package at this point, yet the answer is 0: only the writable folder
    // counts.
    EXPECT_EQ(isFileExist(GAME_DATABASE_NAME), 0);
    copyData(GAME_DATABASE_NAME);
    // The copy logs the same destination path, so without this the last check would pass on the
    // copy's own line.
    eng::LogCapture::shared().clear();
    EXPECT_EQ(isFileExist(GAME_DATABASE_NAME), 1);
    EXPECT_TRUE(eng::LogCapture::shared().contains(m_writable + "/Basketball.balldb"));
}
