#pragma once
// Building a request line and its request dictionary for MySocket::setArray.
//
// A game request is {"k", "c", the command's own keys in call order, "uk", "sin", "ln"},
// written compactly with its members in that order and wrapped in "[...]":
//
//     GameRequest("ml", "abo").add("x", "1").send(this);
//
// "uk", "sin" and "ln" are the player state's values at the moment of sending. An account
// request carries "c" and its own keys only:
//
//     AccountRequest("vn").addNumber("ty", 3).addNumber("tc", 1).send(this);
//
// The address comes from the stored settings when the request is sent.
#include "Containers.h"
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class MySocketDelegate;

// Stored settings that hold the servers' addresses.
extern const char* const kGameServerHostSetting;     // "global_server_IP"
extern const char* const kGameServerPortSetting;     // "global_server_Port_TCP"
extern const char* const kAccountServerHostSetting;  // "account_server_IP"
extern const char* const kAccountServerPortSetting;  // "account_server_Port_TCP"
extern const char* const kAccountServerDefaultHost;  // "127.0.0.1"
extern const char* const kAccountServerDefaultPort;  // "2209"

// The request dictionary: "Content" = content, "ip" and "port" as given. Autoreleased.
eng::Dictionary* makeRequestDictionary(const std::string& content, const std::string& host, const std::string& port);
// Points the client at the delegate and runs the exchange; the reply has been delivered when
// this returns.
void sendRequest(const std::string& content, const std::string& host, const std::string& port,
                 MySocketDelegate* delegate);

// One member of a request object: a string, or a number.
struct RequestMember {
    std::string key;
    std::string text;
    long long number = 0;
    bool isNumber = false;
};
using RequestMemberList = std::vector<RequestMember>;

// The members of one request object, in call order. Shared by both kinds of request.
template <class Self>
class RequestMembers {
public:
    Self& add(const std::string& key, const std::string& value) { return put({key, value}); }
    Self& add(const std::string& key, const char* value) { return put({key, value ? value : ""}); }
    Self& add(const std::string& key, const eng::String* value) {
        return put({key, value ? value->getString() : std::string()});
    }
    // Numbers go through addNumber, so that add("n", 0) cannot slip in as a null text.
    template <class T>
    std::enable_if_t<std::is_arithmetic<T>::value, Self&> add(const std::string& key, T value) = delete;
    Self& addNumber(const std::string& key, long long value) { return put({key, std::string(), value, true}); }

protected:
    Self& put(RequestMember member) {
        m_members.push_back(std::move(member));
        return static_cast<Self&>(*this);
    }
    RequestMemberList m_members;
};

class GameRequest : public RequestMembers<GameRequest> {
public:
    // k: "ml" for ordinary commands, "sl" for chat and match commands.
    GameRequest(std::string k, std::string c);

    // "uk" at this point of the own keys instead of after them.
    GameRequest& userKeyHere();
    // For the commands that carry no "uk" (entering the game, creating a club, random names).
    GameRequest& withoutUserKey();
    // No "c" at all (a match asked for in a competition the client does not know).
    GameRequest& withoutCommand();
    // A member between "k" and "c" (one command puts its key there).
    GameRequest& beforeCommand(const std::string& key, const std::string& value);

    const std::string& command() const { return m_c; }
    // "[" + object + "]", without the line end.
    std::string content() const;
    // The request dictionary with the game server's address from the stored settings.
    eng::Dictionary* dictionary() const;
    void send(MySocketDelegate* delegate) const;

private:
    enum class UserKey { AfterOwnKeys, AtMarker, None };
    std::string m_k;
    std::string m_c;
    RequestMemberList m_beforeCommand;
    UserKey m_userKey = UserKey::AfterOwnKeys;
    bool m_withCommand = true;
    size_t m_userKeyAt = 0;
};

class AccountRequest : public RequestMembers<AccountRequest> {
public:
    explicit AccountRequest(std::string c);

    const std::string& command() const { return m_c; }
    std::string content() const;
    // The request dictionary with the account server's host and port from the stored
    // settings (port "2209" when none is stored).
    eng::Dictionary* dictionary() const;
    void send(MySocketDelegate* delegate) const;

private:
    std::string m_c;
};

// The account server's address as stored (defaults when nothing is stored).
std::string accountServerHost();
std::string accountServerPort();
