#pragma once
// What the account screens remember of a login between runs (the stored settings of
// AccountProtocol.h): the account as typed and the digest the account server takes as "p",
// never the password itself.
#include <string>

// MD5 of the password followed by the account salt: the "p" of "l" and "r".
std::string accountPasswordDigest(const std::string& password);
// What "passwordString" keeps for a typed password: its digest, or empty for an empty one.
std::string storedPasswordDigest(const std::string& password);
// 32 lowercase hexadecimal digits. Anything else found in "passwordString" (a value an older
// client wrote) is not sent as a digest.
bool isPasswordDigest(const std::string& text);
