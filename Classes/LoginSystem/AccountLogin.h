#pragma once
// What the account screens share: the digest the account server takes in place of a
// password, the stored keys that remember the last login, and the steps every screen takes
// on the three lines of a successful login or registration ("usid", "serv", "servudp").
#include "Containers.h"
#include <string>

// Stored settings of a remembered login. Only while the flag is set are the login screen's
// boxes prefilled and its edits saved. The digest is what "l" sends as "p": never the typed
// password.
extern const char* const kStoredLoginFlag;    // "tesmaXml"
extern const char* const kStoredLoginName;    // "nameString"
extern const char* const kStoredLoginDigest;  // "passwordString"

// The salt appended to a typed password before hashing. It must equal the account server's,
// so it is a setting; the default is the one the servers were set up with.
extern const char* const kAccountSaltSetting;  // "account_password_salt"
extern const char* const kDefaultAccountSalt;

// MD5 of the bytes as they are, as 32 lowercase hexadecimal digits.
std::string md5Hex(const std::string& bytes);
std::string accountSalt();
// MD5 of the password followed by the account salt: the "p" of "l" and "r".
std::string accountPasswordDigest(const std::string& password);
// What "passwordString" keeps for a typed password: its digest, or empty for an empty one.
std::string storedPasswordDigest(const std::string& password);
// 32 lowercase hexadecimal digits. Anything else in "passwordString" (a value an older
// client wrote) is not used.
bool isPasswordDigest(const std::string& text);

// "usid": the login values (never logged).
void takeLoginValues(eng::Dictionary* usid);
// "serv": the server list ("n" beside "c"), entry 0 as the current server, and the stored
// settings: the login flag (flushed), entry 0's address, and the account and digest the
// request sent. An empty or missing list changes nothing and returns false.
bool takeServerList(eng::Dictionary* serv, const std::string& account, const std::string& digest);
// "servudp": the UDP list ("n" beside "c").
void takeUdpList(eng::Dictionary* servudp);
