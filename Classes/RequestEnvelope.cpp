#include "RequestEnvelope.h"
#include "MySocket.h"
#include "PlayerState.h"
#include "UserDefault.h"

const char* const kGameServerHostSetting = "global_server_IP";
const char* const kGameServerPortSetting = "global_server_Port_TCP";
const char* const kAccountServerHostSetting = "account_server_IP";
const char* const kAccountServerPortSetting = "account_server_Port_TCP";
const char* const kAccountServerDefaultHost = "127.0.0.1";
const char* const kAccountServerDefaultPort = "2209";

namespace {

eng::Dictionary* newRequestDictionary(const std::string& content, const std::string& host, const std::string& port) {
    auto* d = new eng::Dictionary();
    auto put = [d](const char* key, const std::string& value) {
        auto* s = new eng::String(value);
        d->setObject(s, key);
        s->release();
    };
    put("Content", content);
    put("ip", host);
    put("port", port);
    return d;
}

std::string wrap(const OrderedJson& object) { return "[" + jsonWrite(object) + "]"; }

std::string gameHost() { return eng::UserDefault::shared().getStringForKey(kGameServerHostSetting); }
std::string gamePort() { return eng::UserDefault::shared().getStringForKey(kGameServerPortSetting); }

}  // namespace

eng::Dictionary* makeRequestDictionary(const std::string& content, const std::string& host, const std::string& port) {
    auto* d = newRequestDictionary(content, host, port);
    d->autorelease();
    return d;
}

void sendRequest(const std::string& content, const std::string& host, const std::string& port,
                 MySocketDelegate* delegate) {
    MySocket* client = MySocket::sharedDirector();
    client->m_pDelegate = delegate;
    eng::Dictionary* d = newRequestDictionary(content, host, port);
    client->setArray(d);
    d->release();
}

std::string accountServerHost() {
    std::string h = eng::UserDefault::shared().getStringForKey(kAccountServerHostSetting);
    return h.empty() ? kAccountServerDefaultHost : h;
}

std::string accountServerPort() {
    std::string p = eng::UserDefault::shared().getStringForKey(kAccountServerPortSetting);
    return p.empty() ? kAccountServerDefaultPort : p;
}

// ---------------------------------------------------------------------------------------

GameRequest::GameRequest(std::string k, std::string c) : m_k(std::move(k)), m_c(std::move(c)) {}

GameRequest& GameRequest::userKeyHere() {
    m_userKey = UserKey::AtMarker;
    m_userKeyAt = m_members.size();
    return *this;
}

GameRequest& GameRequest::withoutUserKey() {
    m_userKey = UserKey::None;
    return *this;
}

GameRequest& GameRequest::beforeCommand(const std::string& key, const std::string& value) {
    m_beforeCommand.emplace_back(key, OrderedJson(value));
    return *this;
}

GameRequest& GameRequest::withoutCommand() {
    m_withCommand = false;
    return *this;
}

std::string GameRequest::content() const {
    // Built member by member: an ordered object keeps insertion order, and a key given
    // twice keeps its first place with the later value.
    OrderedJson o = OrderedJson::object();
    o["k"] = m_k;
    for (const auto& m : m_beforeCommand) o[m.first] = m.second;
    if (m_withCommand) o["c"] = m_c;
    const OrderedJson uk = global_UserKey.getString();
    for (size_t i = 0; i < m_members.size(); ++i) {
        if (m_userKey == UserKey::AtMarker && i == m_userKeyAt) o["uk"] = uk;
        o[m_members[i].first] = m_members[i].second;
    }
    if (m_userKey == UserKey::AfterOwnKeys || (m_userKey == UserKey::AtMarker && m_userKeyAt >= m_members.size()))
        o["uk"] = uk;
    o["sin"] = global_sin.getString();
    o["ln"] = global_ln.getString();
    return wrap(o);
}

eng::Dictionary* GameRequest::dictionary() const { return makeRequestDictionary(content(), gameHost(), gamePort()); }

void GameRequest::send(MySocketDelegate* delegate) const { sendRequest(content(), gameHost(), gamePort(), delegate); }

// ---------------------------------------------------------------------------------------

AccountRequest::AccountRequest(std::string c) : m_c(std::move(c)) {}

std::string AccountRequest::content() const {
    OrderedJson o = OrderedJson::object();
    o["c"] = m_c;
    for (const auto& m : m_members) o[m.first] = m.second;
    return wrap(o);
}

eng::Dictionary* AccountRequest::dictionary() const {
    return makeRequestDictionary(content(), accountServerHost(), accountServerPort());
}

void AccountRequest::send(MySocketDelegate* delegate) const {
    sendRequest(content(), accountServerHost(), accountServerPort(), delegate);
}
