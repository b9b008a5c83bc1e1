// The login digest: MD5 against the RFC 1321 test suite, the account salt as a setting with
// its default, and what counts as a stored digest.
#include "GameFixture.h"
#include "LoginSystem/AccountLogin.h"
#include "UserDefault.h"

TEST(Md5, MatchesTheTestSuiteOfRfc1321) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) EXPECT_EQ(md5Hex(c.first), c.second) << '"' << c.first << '"';
}

TEST(Md5, TakesTheBytesAsTheyAre) {
    // A zero byte and UTF-8 text are hashed, not cut or converted.
    EXPECT_EQ(md5Hex(std::string("\0", 1)), "93b885adfe0da089cdf634904fd59f71");
    EXPECT_EQ(md5Hex("密码"), md5Hex("\xe5\xaf\x86\xe7\xa0\x81"));
    EXPECT_NE(md5Hex("密码"), md5Hex("密"));
}

class AccountDigestTest : public GameTest {};

TEST_F(AccountDigestTest, ThePasswordIsHashedWithTheSaltBehindIt) {
    EXPECT_EQ(std::string(kDefaultAccountSalt).size(), 8u);
    for (char c : std::string(kDefaultAccountSalt)) EXPECT_TRUE(c >= 'a' && c <= 'z');
    EXPECT_EQ(accountSalt(), kDefaultAccountSalt);
    EXPECT_EQ(accountPasswordDigest("abc123"), md5Hex(std::string("abc123") + kDefaultAccountSalt));
    // An empty password is still the digest of the salt alone; only the stored value is empty.
    EXPECT_EQ(accountPasswordDigest(""), md5Hex(kDefaultAccountSalt));
    EXPECT_EQ(storedPasswordDigest(""), "");
    EXPECT_EQ(storedPasswordDigest("abc123"), accountPasswordDigest("abc123"));

    eng::UserDefault::shared().setStringForKey(kAccountSaltSetting, "otherslt");
    EXPECT_EQ(accountPasswordDigest("abc123"), md5Hex("abc123otherslt"));
}

TEST(AccountDigest, OnlyThirtyTwoLowercaseHexDigitsAreAStoredDigest) {
    EXPECT_TRUE(isPasswordDigest(md5Hex("x")));
    EXPECT_TRUE(isPasswordDigest("0123456789abcdef0123456789abcdef"));
    for (const char* s : {"", "abc123", "0123456789ABCDEF0123456789abcdef", "0123456789abcdef0123456789abcde",
                          "0123456789abcdef0123456789abcdef0", "0123456789abcdeg0123456789abcdef"})
        EXPECT_FALSE(isPasswordDigest(s)) << s;
}
