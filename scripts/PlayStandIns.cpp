#include "PlayStandIns.h"
#include "LoginSystem/AccountProtocol.h"

#include <iostream>
#include <optional>

namespace play {

const ChannelAccount kClubAccount{"360_1001", "play-token-1001"};
const ChannelAccount kNewAccount{"360_2002", "play-token-2002"};

bool StandIns::start(const std::string& database, const ChannelAccount& clubAccount, bool log) {
    world_ = std::make_unique<standin::World>(log);
    if (!world_->loadDatabase(database)) std::cerr << "stand-in: cannot read the game database " << database << "\n";
    standin::GameServer::Options gameOptions;
    gameOptions.kit.echoLog = log;
    game_ = std::make_unique<standin::GameServer>(*world_, gameOptions);
    standin::AccountServer::Options accountOptions;
    accountOptions.kit.echoLog = log;
    account_ = std::make_unique<standin::AccountServer>(*world_, accountOptions);
    if (!game_->start() || !account_->start()) return false;
    // Two servers of one world, so the club is on both and the list has a row to pick.
    account_->setServers({{"篮球一区", "s1", "127.0.0.1", game_->port(), 9001},
                          {"篮球二区", "s2", "127.0.0.1", game_->port(), 9002}});
    world_->registerChannelAccount(clubAccount.id, md5Hex(clubAccount.token), standin::AccountServer::kChannel,
                                   &clubAccountId_);
    world_->createClub(clubAccountId_, "灌篮高手", "team_1.png");
    // A club that has played a while: its tutorial is over, so every page of the city opens,
    // and its bag holds two pages of cards. Level 20 opens the ladder.
    world_->editClub(clubAccountId_, [](standin::World::Club& club) {
        standin::World::establish(club);
        club.level = standin::World::kLadderLevel;
    });
    world_->addPromotionCandidate(clubAccountId_);
    return true;
}

void StandIns::stop() {
    if (account_) account_->stop();
    if (game_) game_->stop();
}

std::vector<std::string> StandIns::issuedTo(const std::string& sin, const std::string& ln) const {
    if (!world_) return {};
    std::optional<standin::World::Account> account = world_->accountOfLogin(sin, ln);
    if (!account) return {};
    std::optional<standin::World::Club> club = world_->clubOf(account->id);
    return {club ? club->userKey : std::string(), sin, ln};
}

} // namespace play
