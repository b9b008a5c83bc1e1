// A side's combat power by quarter, by the rules the lineup page shows it with: stamina carried
// from quarter to quarter, the attack tactic's bonus on its favoured positions, the cut for a
// player off his positions and the stamina floor. Pure computation; the server's own, so a test
// can hold it against the page's.
//
// Integer arithmetic is 32-bit and truncates toward zero; the off-position cut and the floor
// test of quarters 3 and 4 are single precision.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace standin::strength {

constexpr int kQuarters = 4;
constexpr int kCourt = 5;
extern const char* const kCourtPositions[kCourt];  // court order: C, PF, PG, SF, SG

// True when attack tactic `tactic` ("JGZS01" to "JGZS04") gives its bonus at `position`.
bool tacticFavours(const std::string& tactic, const std::string& position);

struct Player {
    std::string key;
    std::string suggestPositions;  // "C/PF"
    int basePower = 0;
    int staminaCost = 0;      // per quarter played
    int staminaRecovery = 0;  // per quarter rested
};

struct OwnedTactic {
    std::string key;
    int level = 0;
    int addZdl = 0;          // fixed part of the bonus, percent
    int addCoefficient = 0;  // percent per level
};

struct Quarter {
    std::string attack;                // the quarter's attack tactic
    std::vector<std::string> court;    // player keys by court order (C, PF, PG, SF, SG), at most five
};

struct Side {
    std::vector<Player> players;  // everyone who may play; stamina is kept per player
    std::vector<OwnedTactic> tactics;
    std::array<Quarter, kQuarters> quarters;
    int offPositionLoss = 0;  // percent of the full power a player loses off his positions
    int staminaFloor = 0;     // percent
};

struct Spot {
    std::string key;  // empty: nobody at the position
    int power = 0;        // without the tactic's bonus
    int tacticPower = 0;  // with it
};

struct QuarterPower {
    std::array<Spot, kCourt> spots;  // court order
    int total() const;               // the tactic powers added up
};

std::array<QuarterPower, kQuarters> compute(const Side& side);

}  // namespace standin::strength
