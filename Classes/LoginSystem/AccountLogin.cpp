/*
 * Turns typed passwords into salted MD5 digests and takes over the lines of a successful login.
 * The reply steps write to the shared player state: the login values, the server list with its
 * first entry as current server, and the UDP list. A line without a usable list leaves that state
 * as it was, while a missing login values line empties them. The server list step also writes the
 * stored settings that the next start reads.
 */
#include "LoginSystem/AccountLogin.h"
#include "Log.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include "UserDefault.h"
#include <openssl/evp.h>
#include <memory>

const char* const kStoredLoginFlag = "tesmaXml";
const char* const kStoredLoginName = "nameString";
const char* const kStoredLoginDigest = "passwordString";
const char* const kAccountSaltSetting = "account_password_salt";
const char* const kDefaultAccountSalt = "lanqiuzm";

std::string md5Hex(const std::string& bytes) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // OpenSSL returns 1 for success, and the chain stops at the first failure. Requiring 16 bytes
    // guarantees that a non-empty result has exactly 32 digits, the length isPasswordDigest
    // accepts.
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1 || length != 16) {
        // Without a digest nothing can be sent that the server would take.
        eng::log("error: MD5 is not available");
        return std::string();
    }
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, so byte 0x0a becomes "0a" and leading zeros are kept.
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 0x0f]);
    }
    return out;
}

std::string accountSalt() {
    return eng::UserDefault::shared().getStringForKey(kAccountSaltSetting, kDefaultAccountSalt);
}

std::string accountPasswordDigest(const std::string& password) { return md5Hex(password + accountSalt()); }

std::string storedPasswordDigest(const std::string& password) {
    // Without this case an empty password would be stored as the digest of the bare salt and look
    // like a real one.
    return password.empty() ? std::string() : accountPasswordDigest(password);
}

bool isPasswordDigest(const std::string& text) {
    if (text.size() != 32) return false;
    // Uppercase digits are refused too, since md5Hex writes lowercase.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

namespace {

std::string textOf(eng::Dictionary* d, const char* key) { return d ? d->valueForKey(key)->getString() : std::string(); }

eng::Array* listOf(eng::Dictionary* line) {
    return line ? dynamic_cast<eng::Array*>(line->objectForKey("n")) : nullptr;
}

}  // namespace

void takeLoginValues(eng::Dictionary* usid) {
    global_ln.setString(textOf(usid, "ln"));
    global_sin.setString(textOf(usid, "sin"));
}

bool takeServerList(eng::Dictionary* serv, const std::string& account, const std::string& digest) {
    eng::Array* list = listOf(serv);
    // Null when the list is missing or empty, or when entry 0 is not a dictionary. The check comes
    // before the first assignment, so a refused line changes neither the globals nor the settings.
    auto* first = list && list->count() > 0 ? dynamic_cast<eng::Dictionary*>(list->objectAtIndex(0)) : nullptr;
    if (!first) {
        eng::log("login: the server list is empty, nothing chosen");
        return false;
    }
    setRetainedArray(m_servArray, list);
    global_serverName = textOf(first, "n");
    global_serverKey = textOf(first, "k");
    global_serverIP = textOf(first, "ip");
    global_serverPort = textOf(first, "p");

    eng::UserDefault& store = eng::UserDefault::shared();
    store.setBoolForKey(kStoredLoginFlag, true);
    store.flush();
    store.setStringForKey(kGameServerHostSetting, global_serverIP);
    store.setStringForKey(kGameServerPortSetting, global_serverPort);
    store.setStringForKey(kStoredLoginName, account);
    store.setStringForKey(kStoredLoginDigest, digest);
    // The address must survive a restart as the flag does.
    store.flush();
    return true;
}

void takeUdpList(eng::Dictionary* servudp) {
    // Without a list the earlier one stays in use.
    if (eng::Array* list = listOf(servudp)) setRetainedArray(m_servUdpArray, list);
}
