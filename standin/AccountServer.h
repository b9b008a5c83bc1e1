// The stand-in account server: version check, account and channel logins, registration, and the
// list of game servers handed out with a login.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ServerKit.h"
#include "World.h"

namespace standin {

// One entry of the server list a login hands out.
struct GameServerEntry {
    std::string name;           // "n": shown to the player
    std::string key;            // "k": sent back as "sk"
    std::string host;           // "ip"
    std::uint16_t port = 0;     // "p"
    std::uint16_t udpPort = 0;  // the matching "servudp" entry
};

class AccountServer {
public:
    static constexpr std::uint16_t kDefaultPort = 2209;

    // Version verdicts ("v" "n"). The client hands 1 and 2 to the host's update with true and
    // with false; we take true for an update the player must take.
    static constexpr int kVerdictCurrent = 0;
    static constexpr int kVerdictUpdateRequired = 1;
    static constexpr int kVerdictUpdateOptional = 2;

    // Failure codes ("m"). The client shows one text for every "lisf"; the numbers tell the
    // cases apart for the logs and the tests.
    static constexpr int kVersionBusy = 1;
    static constexpr int kLoginUnknownAccount = 1;
    static constexpr int kLoginWrongPassword = 2;
    static constexpr int kLoginOtherDoor = 3;  // the account came in by another channel
    static constexpr int kLoginBadName = 4;    // a channel id we cannot take
    static constexpr int kRegisterTaken = 1;
    static constexpr int kRegisterBadName = 2;
    static constexpr int kRegisterTooLong = 3;  // shown as a system error
    static constexpr std::size_t kMaxRegisteredName = 16;
    // Payment order failures ("aof" "m"); 4 (busy) and 5 (database) come only from scripts.
    static constexpr int kOrderBadProduct = 1;
    static constexpr int kOrderUnknownAccount = 2;
    static constexpr int kOrderUnknownServer = 3;

    // The "ty" value of the channel form of "l", and the channel ids of accounts.
    static constexpr int kChannelLoginType = 4;
    static constexpr const char* kChannel = "360";
    static constexpr const char* kRizUzevChannel = "RizUzev";
    static constexpr const char* kRizUzevPrefix = "RizUzev_";
    static constexpr const char* kOwnAccounts = "account";

    struct Options {
        ServerKit::Options kit = defaultKit();
        int versionVerdict = kVerdictCurrent;
        static ServerKit::Options defaultKit();
    };

    // "none" (or "current"), "required", "optional", or a number.
    static std::optional<int> parseVerdict(const std::string& text);

    explicit AccountServer(World& world);
    AccountServer(World& world, Options options);
    ~AccountServer();

    ServerKit& kit() { return kit_; }
    bool start() { return kit_.start(); }
    void stop() { kit_.stop(); }
    std::uint16_t port() const { return kit_.port(); }

    void setVersionVerdict(int verdict);
    int versionVerdict() const;
    void setServers(std::vector<GameServerEntry> servers);
    std::vector<GameServerEntry> servers() const;

    // Reply lines, as the handlers send them; tests script them too.
    static Reply versionReply(int verdict);    // {"c":"v","n":verdict}
    static Reply versionFailure(int code);     // [{"c":"vnf","p":{"m":"code"}}]
    static Reply loginReply(const World::Login& login, const std::vector<GameServerEntry>& servers);
    static Reply loginFailure(int code);       // {"c":"lisf","m":"code"}, also for "ltwo"
    static Reply registerFailure(int code);    // {"c":"risf","m":"code"}
    static Reply orderReply(const std::string& id);  // {"c":"ao","i":id}
    static Reply orderFailure(int code);             // {"c":"aof","m":code}

private:
    using Handler = Reply (AccountServer::*)(const Request&);
    struct Command {
        const char* name;
        Handler handler;
    };
    static const Command kCommands[];

    Reply onVersion(const Request& request);
    Reply onLogin(const Request& request);
    Reply onRegister(const Request& request);
    Reply onRizUzevLogin(const Request& request);
    Reply onPaymentOrder(const Request& request);
    // The channel's own server telling the maker's that an order was paid (the stand-in's
    // form of the notification address the game hands the SDK): {"c":"qhpn","i":order id}.
    Reply onPaymentNotice(const Request& request);
    // The two forms of "l".
    Reply accountLogin(const Request& request);
    Reply channelLogin(const Request& request);
    Reply loggedIn(int accountId);

    World& world_;
    ServerKit kit_;
    mutable std::mutex mutex_;
    int versionVerdict_;
    std::vector<GameServerEntry> servers_;
};

}  // namespace standin
