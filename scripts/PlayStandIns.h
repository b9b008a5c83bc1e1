#pragma once
// The stand-in account and game servers the play driver plays against, on ephemeral loopback
// ports: one world on two server entries, and the channel account of the road with a club
// that has played a while (tutorial over, two pages of cards in its bag).
#include "AccountServer.h"
#include "GameServer.h"
#include "World.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace play {

// The channel account the 360 plug-in logs in, and the login result it answers with.
struct ChannelAccount {
    std::string id;
    std::string token;
    std::string loginResult() const { return id + "&play&" + token; }
};

extern const ChannelAccount kClubAccount;
extern const ChannelAccount kNewAccount;

class StandIns {
public:
    // False when a server could not start. `log`: the servers' log lines go to stderr.
    bool start(const std::string& database, const ChannelAccount& clubAccount, bool log);
    void stop();
    std::uint16_t accountPort() const { return account_->port(); }
    standin::World& world() { return *world_; }
    standin::GameServer& game() { return *game_; }
    standin::AccountServer& account() { return *account_; }
    int clubAccountId() const { return clubAccountId_; }
    // What the servers issued to the client's session: its club's key, its login ("sin", "ln").
    // Empty when the client holds no login of this world.
    std::vector<std::string> issuedTo(const std::string& sin, const std::string& ln) const;

private:
    std::unique_ptr<standin::World> world_;
    std::unique_ptr<standin::GameServer> game_;
    std::unique_ptr<standin::AccountServer> account_;
    int clubAccountId_ = 0;
};

} // namespace play
