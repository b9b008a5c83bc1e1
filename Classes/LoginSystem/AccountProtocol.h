#pragma once
// The account server as the login screens speak to it: the request lines (version check,
// channel and account login, registration, RizUzev channel login), the digests, the steps
// every login screen takes on the three success lines, and the version verdict.
//
//   AccountLogin login = channelLoginRequest(items[0], items[2]);
//   m_account = login.account; m_digest = login.digest;
//   sendAccountLogin(login, this);          // global_LoginName = login.account, then the exchange
//   ...
//   m_reply.expect("usid", [](eng::Ref*, eng::Dictionary* line) { applyLoginValues(line); })
//          .expect("serv", [this](eng::Ref*, eng::Dictionary* line) { applyServerList(replyList(line), m_digest); });
#include "Containers.h"
#include "RequestEnvelope.h"
#include <string>

class MySocketDelegate;

// MD5 (RFC 1321) of the bytes as they are, as 32 lowercase hexadecimal digits.
std::string md5Hex(const std::string& bytes);

// The salts are shared with the account server: stored settings, with these defaults.
extern const char* const kAccountSaltSetting;    // "account_salt": appended to typed passwords
extern const char* const kChannelIdSaltSetting;  // "channel_id_salt": appended to the RizUzev user id
extern const char* const kDefaultAccountSalt;    // eight lowercase letters
extern const char* const kDefaultChannelIdSalt;  // seven lowercase letters
std::string accountSalt();
std::string channelIdSalt();

// Stored settings a successful login writes besides the game server's address.
extern const char* const kLoginStoredSetting;        // "tesmaXml": a login was stored
extern const char* const kLoginNameSetting;          // "nameString": the "u" of the login
extern const char* const kLoginDigestSetting;        // "passwordString": the "p" of the login
extern const char* const kGameServerUdpPortSetting;  // "global_server_Port_UDP": written by a pick only

// The prefix of a RizUzev account id.
extern const char* const kRizUzevAccountPrefix;  // "RizUzev_"

// A login or registration request and what it carries as "u" and "p".
struct AccountLogin {
    AccountRequest request;
    std::string account;
    std::string digest;
};

// {"c":"vn","ty":3,"tc":1,"tq":2,"tr":2}
AccountRequest versionCheckRequest();
// The channel login: "u" = the channel's account id, "p" = MD5 of the channel's token.
AccountLogin channelLoginRequest(const std::string& account, const std::string& token);
// The account login: "p" = MD5 of the password followed by the account salt.
AccountLogin accountLoginRequest(const std::string& account, const std::string& password);
// A digest an earlier login remembered, sent as it is.
struct PasswordDigest {
    std::string value;
};
AccountLogin accountLoginRequest(const std::string& account, const PasswordDigest& digest);
AccountLogin registerRequest(const std::string& account, const std::string& password);
// "u" = "RizUzev_" + id, "p" = MD5 of the id followed by the channel id salt.
AccountLogin rizUzevLoginRequest(const std::string& userId);
// What every sender of a login does: global_LoginName = the account sent, then the exchange.
void sendAccountLogin(const AccountLogin& login, MySocketDelegate* delegate);

// The list "n" of a reply line ({"c": "serv", "n": [...]}), null when it has none.
eng::Array* replyList(eng::Dictionary* line);
// "usid": global_ln and global_sin.
void applyLoginValues(eng::Dictionary* line);
// "serv": the list becomes m_servArray and its entry 0 the current server, in the player
// state and in the stored settings, with the login's "u" (global_LoginName) and digest. A
// list that is missing, empty or holds something other than entries changes nothing (false).
bool applyServerList(eng::Array* servers, const std::string& loginDigest);
// "servudp": the list becomes m_servUdpArray. A missing list changes nothing (false).
bool applyUdpList(eng::Array* udp);
// Changing account: the session of the last login is forgotten (user key, "sin", "ln", the
// login name, the server lists and the current server) and the next channel login waits for
// a new SDK login result, as at start-up. The stored settings stay for the next login to
// overwrite.
void forgetLoginSession();

// The version verdict of "v": 0 this client is current; 1 an update is required; 2 an update
// is offered. 1 and 2 start the host's update flow (forced for 1); anything else does nothing.
// True when the host was asked.
bool startHostUpdateForVerdict(int verdict);
