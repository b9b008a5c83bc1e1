/*
 * Builds the account server's request lines and applies its success replies to the player state
 * and the stored settings. Login builders return the line together with the account and digest it
 * carries. sendAccountLogin puts the account in global_LoginName, and applyServerList later stores
 * that name beside the digest its caller passes in. A login must therefore go out through
 * sendAccountLogin before its reply is applied, and the caller has to keep the digest in between.
 */
#include "LoginSystem/AccountProtocol.h"
#include "Log.h"
#include "PlayerState.h"
#include "TCPSocketBridge.h"
#include "UserDefault.h"
#include <openssl/evp.h>
#include <memory>

const char* const kAccountSaltSetting = "account_salt";
const char* const kChannelIdSaltSetting = "channel_id_salt";
const char* const kDefaultAccountSalt = "courtkey";
const char* const kDefaultChannelIdSalt = "dunkers";

const char* const kLoginStoredSetting = "tesmaXml";
const char* const kLoginNameSetting = "nameString";
const char* const kLoginDigestSetting = "passwordString";
const char* const kGameServerUdpPortSetting = "global_server_Port_UDP";

const char* const kRizUzevAccountPrefix = "RizUzev_";

namespace {

// A stored salt; the default when none is stored (an empty stored salt is a salt too).
std::string salt(const char* key, const char* def) {
    eng::UserDefault& settings = eng::UserDefault::shared();
    return settings.hasKey(key) ? settings.getStringForKey(key) : std::string(def);
}

// "u", "p", then the registration's empty keys, "ty" 4 and "cc": the shape of "l" (channel
// form), "r" and "ltwo".
AccountLogin longFormLogin(const char* command, const std::string& account, const std::string& digest) {
    AccountRequest r(command);
    r.add("u", account).add("p", digest);
    for (const char* empty : {"r", "e", "t", "n", "i", "mac"}) r.add(empty, "");
    r.addNumber("ty", 4).add("cc", "CN");
    return AccountLogin{r, account, digest};
}

// A member's text; empty when the line lacks it.
std::string textOf(eng::Dictionary* d, const char* key) { return d ? d->valueForKey(key)->getString() : std::string(); }

}  // namespace

std::string md5Hex(const std::string& bytes) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The chain stops at the first failing step, and the unique_ptr frees the context on the
    // failure path as well.
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) {
        eng::log("error: MD5 is not available");
        return std::string();
    }
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // Two digits per byte, high half first: 0x0f gives "0f", so 16 bytes make 32 digits.
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0x0f];
    }
    return out;
}

std::string accountSalt() { return salt(kAccountSaltSetting, kDefaultAccountSalt); }
std::string channelIdSalt() { return salt(kChannelIdSaltSetting, kDefaultChannelIdSalt); }

AccountRequest versionCheckRequest() {
    AccountRequest r("vn");
    r.addNumber("ty", 3).addNumber("tc", 1).addNumber("tq", 2).addNumber("tr", 2);
    return r;
}

AccountLogin channelLoginRequest(const std::string& account, const std::string& token) {
    // The token is hashed without a salt, unlike a typed password.
    return longFormLogin("l", account, md5Hex(token));
}

AccountLogin accountLoginRequest(const std::string& account, const std::string& password) {
    // Hashes first, then joins the digest overload, so typed and remembered passwords produce the
    // same line. The separate PasswordDigest type keeps a remembered digest from being taken for a
    // password and hashed a second time.
    return accountLoginRequest(account, PasswordDigest{md5Hex(password + accountSalt())});
}

AccountLogin accountLoginRequest(const std::string& account, const PasswordDigest& digest) {
    AccountRequest r("l");
    // Shorter than longFormLogin: "ty" is 1 instead of 4, and "mac" is the one empty key sent.
    r.add("u", account).add("p", digest.value).add("mac", "").addNumber("ty", 1).add("cc", "CN");
    return AccountLogin{r, account, digest.value};
}

AccountLogin registerRequest(const std::string& account, const std::string& password) {
    // The same salted digest as in accountLoginRequest, so a later login with this password sends
    // the "p" that was registered.
    return longFormLogin("r", account, md5Hex(password + accountSalt()));
}

AccountLogin rizUzevLoginRequest(const std::string& userId) {
    // The prefix goes into the account but not into the hash: id "42" sends "RizUzev_42" as "u"
    // and the MD5 of "42" plus the salt as "p".
    return longFormLogin("ltwo", kRizUzevAccountPrefix + userId, md5Hex(userId + channelIdSalt()));
}

void sendAccountLogin(const AccountLogin& login, MySocketDelegate* delegate) {
    global_LoginName = login.account;
    login.request.send(delegate);
}

eng::Array* replyList(eng::Dictionary* line) {
    // The cast also gives null when "n" is there but is not an array, so callers handle both cases
    // as a missing list.
    return line ? dynamic_cast<eng::Array*>(line->objectForKey("n")) : nullptr;
}

void applyLoginValues(eng::Dictionary* line) {
    // A null line empties both values, because textOf then returns empty text.
    global_ln.setString(textOf(line, "ln"));
    global_sin.setString(textOf(line, "sin"));
}

bool applyServerList(eng::Array* servers, const std::string& loginDigest) {
    if (!servers || servers->count() == 0) {
        eng::log("login: the server list is empty, the current server stays");
        return false;
    }
    // The whole list is checked before anything is assigned, so one bad entry further down still
    // leaves the current server and settings untouched. It also makes the static_cast of entry 0
    // below valid.
    for (eng::Ref* r : *servers)
        if (!dynamic_cast<eng::Dictionary*>(r)) {
            eng::log("login: the server list holds something that is not a server, ignored");
            return false;
        }
    setRetainedArray(m_servArray, servers);
    auto* first = static_cast<eng::Dictionary*>(servers->objectAtIndex(0));
    global_serverName = textOf(first, "n");
    global_serverKey = textOf(first, "k");
    global_serverIP = textOf(first, "ip");
    global_serverPort = textOf(first, "p");

    eng::UserDefault& settings = eng::UserDefault::shared();
    settings.setBoolForKey(kLoginStoredSetting, true);
    settings.setStringForKey(kGameServerHostSetting, global_serverIP);
    settings.setStringForKey(kGameServerPortSetting, global_serverPort);
    // This is the name sendAccountLogin recorded, so it belongs to the latest login sent.
    settings.setStringForKey(kLoginNameSetting, global_LoginName);
    settings.setStringForKey(kLoginDigestSetting, loginDigest);
    settings.flush();
    return true;
}

bool applyUdpList(eng::Array* udp) {
    // Only a missing list is refused; an empty one replaces the earlier list, unlike in
    // applyServerList.
    if (!udp) {
        eng::log("login: no UDP list, the earlier one stays");
        return false;
    }
    setRetainedArray(m_servUdpArray, udp);
    return true;
}

void forgetLoginSession() {
    // These strings are emptied in place, so pointers to the String objects stay valid.
    for (eng::String* s : {&global_UserKey, &global_sin, &global_ln}) s->setString(std::string());
    for (std::string* s : {&global_LoginName, &global_strLoginID, &global_serverName, &global_serverKey,
                           &global_serverIP, &global_serverPort})
        s->clear();
    setRetainedArray(m_servArray, nullptr);
    setRetainedArray(m_servUdpArray, nullptr);
    m_bIfHaveLogin = true;
}

bool startHostUpdateForVerdict(int verdict) {
    // Verdict 0 and unknown values leave here, before the host is asked.
    if (verdict != 1 && verdict != 2) return false;
    eng::log("version check: update %s", verdict == 1 ? "required" : "offered");
    // Passes true for verdict 1, which forces the update, and false for 2, which offers it.
    TCPSocketUpdateVerion(verdict == 1);
    return true;
}
