#include "TeamStrength.h"

#include <algorithm>

namespace standin::strength {

const char* const kCourtPositions[kCourt] = {"C", "PF", "PG", "SF", "SG"};

namespace {

struct Shape {
    const char* key;
    const char* favoured[3];
};
const Shape kAttackTactics[] = {
    {"JGZS01", {"C", "PF", "SG"}},
    {"JGZS02", {"C", "PG", "SG"}},
    {"JGZS03", {"PG", "SF", "SG"}},
    {"JGZS04", {"C", "PF", "SF"}},
};

bool plays(const Quarter& q, const std::string& key) {
    return std::find(q.court.begin(), q.court.end(), key) != q.court.end();
}

// Stamina at the start of each quarter: played, it falls by the cost (below zero only into the
// second quarter); rested, it rises by the recovery up to 100.
std::array<int, kQuarters> staminaOf(const Player& p, const Side& side) {
    std::array<int, kQuarters> s{100, 100, 100, 100};
    s[1] = plays(side.quarters[0], p.key) ? s[0] - p.staminaCost : s[0];
    for (int q = 2; q < kQuarters; ++q)
        s[q] = plays(side.quarters[q - 1], p.key) ? std::max(0, s[q - 1] - p.staminaCost)
                                                  : std::min(100, s[q - 1] + p.staminaRecovery);
    return s;
}

// The bonus percent of the quarter's attack tactic when the side owns it, else nothing.
int bonusPercent(const Side& side, const std::string& attack, bool* owned) {
    for (const OwnedTactic& t : side.tactics)
        if (t.key == attack) {
            *owned = true;
            return t.level * t.addCoefficient + t.addZdl;
        }
    *owned = false;
    return 0;
}

}  // namespace

bool tacticFavours(const std::string& tactic, const std::string& position) {
    for (const Shape& s : kAttackTactics)
        if (tactic == s.key) return std::find(std::begin(s.favoured), std::end(s.favoured), position) != std::end(s.favoured);
    return false;
}

int QuarterPower::total() const {
    int sum = 0;
    for (const Spot& s : spots) sum += s.tacticPower;
    return sum;
}

std::array<QuarterPower, kQuarters> compute(const Side& side) {
    std::array<QuarterPower, kQuarters> out;
    // Formed in double, kept in single precision: a loss of 20 must cut exactly a fifth.
    const float offFactor = static_cast<float>(side.offPositionLoss * 0.01);
    for (const Player& p : side.players) {
        const std::array<int, kQuarters> stamina = staminaOf(p, side);
        for (int q = 0; q < kQuarters; ++q) {
            const Quarter& quarter = side.quarters[q];
            const auto at = std::find(quarter.court.begin(), quarter.court.end(), p.key);
            const auto spot = at - quarter.court.begin();
            if (at == quarter.court.end() || spot >= kCourt) continue;
            const std::string position = kCourtPositions[spot];
            bool owned = false;
            const int pct = bonusPercent(side, quarter.attack, &owned);
            const int bonus = owned && tacticFavours(quarter.attack, position) ? p.basePower * pct / 100 : 0;
            const int full = p.basePower + bonus;
            const int s = q == 0 ? 100 : q == 1 ? std::max(stamina[1], side.staminaFloor) : stamina[q];
            int power = s * full / 100 - bonus;
            if (p.suggestPositions.find(position) == std::string::npos)
                power -= static_cast<int>(static_cast<float>(full) * offFactor);
            int tacticPower = power + bonus;
            // Late in the match nobody falls below the floor's share of his full power.
            if (q >= 2 && full != 0 &&
                static_cast<float>(tacticPower) / static_cast<float>(full) <
                    static_cast<float>(side.staminaFloor) * 0.01f) {
                power = side.staminaFloor * p.basePower / 100;
                tacticPower = side.staminaFloor * full / 100;
            }
            out[q].spots[spot] = {p.key, power, tacticPower};
        }
    }
    return out;
}

}  // namespace standin::strength
