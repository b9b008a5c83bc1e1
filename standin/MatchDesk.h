// The game server's match commands: the pre-match line-ups ("grts"), the match itself
// ("tms", "pms", "sms", "ttms" by competition) and the quarter report ("qmr"). A match is
// decided whole when it is asked for; the quarter reports hand out its later quarters.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "MatchSim.h"
#include "ServerKit.h"
#include "World.h"

namespace standin {

class MatchDesk {
public:
    // Failure numbers of the match commands.
    static constexpr int kBusy = 2;
    static constexpr int kNoSuchOpponent = 3;
    static constexpr int kNoStamina = 5;
    static constexpr int kNoChallenges = 4;  // ttmsf: none left today
    static constexpr int kClubStaminaCost = 5;  // a match against another club
    static constexpr int kTutorialTries = 64;   // seeds tried for a tutorial match's win

    explicit MatchDesk(World& world) : world_(world) {}

    // The seed of the next match; each match takes one and moves it on by one.
    void setSeed(std::uint64_t seed);

    Reply preMatch(const Request& request, const World::Account& account);
    // `command`: "tms", "pms", "sms" or "ttms".
    Reply match(const std::string& command, const Request& request, const World::Account& account);
    Reply quarterReport(const Request& request, const World::Account& account);

    // The side a club or an NPC team fields; nothing for an unknown key.
    std::optional<MatchSide> sideOf(const std::string& key) const;
    // The last match the account played.
    std::optional<MatchOutcome> lastMatch(int accountId) const;

private:
    MatchSide clubSide(const World::Club& club) const;
    MatchSide npcSide(const World::NpcClub& npc) const;
    static Json statistics(const MatchOutcome& outcome);

    World& world_;
    mutable std::mutex mutex_;
    std::uint64_t seed_ = 1;
    std::map<int, MatchOutcome> matches_;  // by account
};

}  // namespace standin
