/*
 * Composes the JSON content of a request and hands it, with a server's host and port, to the
 * shared socket client. GameRequest and AccountRequest collect their members first; content() then
 * lays them out in order, and send() passes the result to sendRequest, while dictionary() returns
 * the same three values to the caller. The global values and stored server settings are read at
 * that moment, not when the request is built, so a change in between alters what goes out.
 */
#include "RequestEnvelope.h"
#include "JsonUtils.h"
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

// Returns a reference the caller owns and has to release or autorelease.
eng::Dictionary* newRequestDictionary(const std::string& content, const std::string& host, const std::string& port) {
    auto* d = new eng::Dictionary();
    auto put = [d](const char* key, const std::string& value) {
        auto* s = new eng::String(value);
        d->setObject(s, key);
        // Gives up the reference from new, leaving the dictionary's own to keep the string.
        s->release();
    };
    put("Content", content);
    put("ip", host);
    put("port", port);
    return d;
}

// Members are set in order; a key given twice keeps its first place with the later value.
void set(RequestMemberList& object, RequestMember m) {
    for (RequestMember& o : object)
        if (o.key == m.key) {
            // A request's own member keyed "c" therefore changes the command's value but stays
            // where "c" was first set.
            o = std::move(m);
            return;
        }
    object.push_back(std::move(m));
}

void set(RequestMemberList& object, const std::string& key, const std::string& value) { set(object, {key, value}); }

// "[" + the object, compact, members in order + "]".
std::string wrap(const RequestMemberList& object) {
    JsonLineWriter w;
    w.startArray();
    w.startObject();
    for (const RequestMember& m : object) {
        w.key(m.key);
        // Numbers are written without quotes and texts with them, so 1 and "1" stay different on
        // the wire.
        if (m.isNumber) w.integer(m.number);
        else w.string(m.text);
    }
    w.endObject();
    w.endArray();
    return w.text();
}

// No default steps in here, unlike for the account server: the stored value is used as it is.
std::string gameHost() { return eng::UserDefault::shared().getStringForKey(kGameServerHostSetting); }
std::string gamePort() { return eng::UserDefault::shared().getStringForKey(kGameServerPortSetting); }

}  // namespace

eng::Dictionary* makeRequestDictionary(const std::string& content, const std::string& host, const std::string& port) {
    auto* d = newRequestDictionary(content, host, port);
    // A caller that keeps the dictionary beyond the current autorelease pool must retain it.
    d->autorelease();
    return d;
}

void sendRequest(const std::string& content, const std::string& host, const std::string& port,
                 MySocketDelegate* delegate) {
    MySocket* client = MySocket::sharedDirector();
    // Set before the request is handed over, because the client may answer during that call. The
    // pointer stays in place afterwards, so a delegate that goes away has to clear it, as
    // ReplyHandler's destructor does.
    client->m_pDelegate = delegate;
    eng::Dictionary* d = newRequestDictionary(content, host, port);
    client->setArray(d);
    d->release();
}

std::string accountServerHost() {
    std::string h = eng::UserDefault::shared().getStringForKey(kAccountServerHostSetting);
    // A setting stored as an empty string falls back to the default too.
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
    // The marker is the number of members added so far: after one member it is 1, and "uk" goes in
    // just before the member at index 1. Calling this again moves the marker.
    m_userKeyAt = m_members.size();
    return *this;
}

GameRequest& GameRequest::withoutUserKey() {
    m_userKey = UserKey::None;
    return *this;
}

GameRequest& GameRequest::beforeCommand(const std::string& key, const std::string& value) {
    // These go between "k" and "c", in the order given.
    m_beforeCommand.push_back({key, value});
    return *this;
}

GameRequest& GameRequest::withoutCommand() {
    m_withCommand = false;
    return *this;
}

// The order is "k", the members before the command, "c", the request's own members with "uk" at
// its place, then "sin" and "ln". As set() overwrites, the globals win over own members with those
// last two names.
std::string GameRequest::content() const {
    RequestMemberList o;
    set(o, "k", m_k);
    for (const RequestMember& m : m_beforeCommand) set(o, m);
    if (m_withCommand) set(o, "c", m_c);
    const std::string uk = global_UserKey.getString();
    for (size_t i = 0; i < m_members.size(); ++i) {
        if (m_userKey == UserKey::AtMarker && i == m_userKeyAt) set(o, "uk", uk);
        set(o, m_members[i]);
    }
    // A marker placed after the last member is never reached by the loop: with 2 members it is 2,
    // while i ends at 1. It is served here instead.
    if (m_userKey == UserKey::AfterOwnKeys || (m_userKey == UserKey::AtMarker && m_userKeyAt >= m_members.size()))
        set(o, "uk", uk);
    set(o, "sin", global_sin.getString());
    set(o, "ln", global_ln.getString());
    return wrap(o);
}

eng::Dictionary* GameRequest::dictionary() const { return makeRequestDictionary(content(), gameHost(), gamePort()); }

void GameRequest::send(MySocketDelegate* delegate) const { sendRequest(content(), gameHost(), gamePort(), delegate); }

// ---------------------------------------------------------------------------------------

AccountRequest::AccountRequest(std::string c) : m_c(std::move(c)) {}

// Only "c" and the request's own members go out; none of the globals a game request carries are
// added.
std::string AccountRequest::content() const {
    RequestMemberList o;
    set(o, "c", m_c);
    for (const RequestMember& m : m_members) set(o, m);
    return wrap(o);
}

eng::Dictionary* AccountRequest::dictionary() const {
    return makeRequestDictionary(content(), accountServerHost(), accountServerPort());
}

void AccountRequest::send(MySocketDelegate* delegate) const {
    sendRequest(content(), accountServerHost(), accountServerPort(), delegate);
}
