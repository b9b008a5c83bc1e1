/*
 * Turns a typed password into the salted MD5 text that is stored and sent, and tells such a digest
 * from other text by its form alone.
 */
#include "LoginSystem/StoredLogin.h"
#include "LoginSystem/AccountProtocol.h"

std::string accountPasswordDigest(const std::string& password) { return md5Hex(password + accountSalt()); }

std::string storedPasswordDigest(const std::string& password) {
    return password.empty() ? std::string() : accountPasswordDigest(password);
}

bool isPasswordDigest(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}
