// What the account screens store of a login: the digest of the password with the salt behind
// it, nothing for an empty password, and only a well-formed digest taken back.
#include "GameFixture.h"
#include "LoginSystem/AccountProtocol.h"
#include "LoginSystem/StoredLogin.h"
#include "UserDefault.h"

class StoredLoginTest : public GameTest {};

TEST_F(StoredLoginTest, ThePasswordIsHashedWithTheAccountSaltBehindIt) {
    EXPECT_EQ(accountPasswordDigest("abc123"), md5Hex(std::string("abc123") + kDefaultAccountSalt));
    // An empty password is still the digest of the salt alone; only the stored value is empty.
    EXPECT_EQ(accountPasswordDigest(""), md5Hex(kDefaultAccountSalt));
    EXPECT_EQ(storedPasswordDigest(""), "");
    EXPECT_EQ(storedPasswordDigest("abc123"), accountPasswordDigest("abc123"));
    eng::UserDefault::shared().setStringForKey(kAccountSaltSetting, "otherslt");
    EXPECT_EQ(accountPasswordDigest("abc123"), md5Hex("abc123otherslt"));
    // The same digest the login request sends.
    EXPECT_EQ(accountLoginRequest("u", "abc123").digest, accountPasswordDigest("abc123"));
}

TEST(StoredLogin, OnlyThirtyTwoLowercaseHexDigitsAreAStoredDigest) {
    EXPECT_TRUE(isPasswordDigest(md5Hex("x")));
    EXPECT_TRUE(isPasswordDigest("0123456789abcdef0123456789abcdef"));
    for (const char* s : {"", "abc123", "0123456789ABCDEF0123456789abcdef", "0123456789abcdef0123456789abcde",
                          "0123456789abcdef0123456789abcdef0", "0123456789abcdeg0123456789abcdef"})
        EXPECT_FALSE(isPasswordDigest(s)) << s;
}
