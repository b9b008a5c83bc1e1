// The stand-in's team strength held against the lineup page's own computation: both give the
// worked figures of the rules, and both give the same power at every position of every quarter
// of many seeded lineups.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SetLineupSystem/LineupModel.h"
#include "TeamStrength.h"

namespace {

using namespace standin;

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "|" : "") + parts[i];
    return out;
}

// The page loaded with the "slp" reply it would get for the side, its rows looked up in the side.
struct Page {
    explicit Page(const strength::Side& side) {
        lineup::LoadReply reply;
        reply.p["kc"] = "0";
        reply.p["syjs"] = std::to_string(side.offPositionLoss);
        reply.p["blqy"] = std::to_string(side.staminaFloor);
        std::vector<std::string> keys, levels;
        for (const strength::OwnedTactic& t : side.tactics) {
            keys.push_back(t.key);
            levels.push_back(std::to_string(t.level));
        }
        reply.p["zsk"] = joined(keys);
        reply.p["zsl"] = joined(levels);
        for (const strength::Quarter& q : side.quarters) {
            std::vector<std::string> court, courtPower, bench, benchPower;
            for (const std::string& key : q.court) {
                court.push_back(key);
                courtPower.push_back(std::to_string(find(side, key).basePower));
            }
            for (const strength::Player& p : side.players)
                if (std::find(q.court.begin(), q.court.end(), p.key) == q.court.end()) {
                    bench.push_back(p.key);
                    benchPower.push_back(std::to_string(p.basePower));
                }
            reply.quarters.push_back({{"tkjg", q.attack}, {"tkfs", "FSZS01"}, {"bkc", joined(court)},
                                      {"ityj", joined(courtPower)}, {"bkt", joined(bench)},
                                      {"tbityj", joined(benchPower)}});
        }
        lineup::Lookups lookups;
        lookups.player = [side](const std::string& key) -> std::optional<lineup::PlayerRow> {
            for (const strength::Player& p : side.players)
                if (p.key == key) return lineup::PlayerRow{p.suggestPositions, p.staminaCost, p.staminaRecovery};
            return std::nullopt;
        };
        lookups.tactic = [side](const std::string& key) -> std::optional<lineup::TacticRow> {
            for (const strength::OwnedTactic& t : side.tactics)
                if (t.key == key) return lineup::TacticRow{t.addZdl, t.addCoefficient};
            return std::nullopt;
        };
        model.load(reply, lookups, 0);
    }
    static const strength::Player& find(const strength::Side& side, const std::string& key) {
        for (const strength::Player& p : side.players)
            if (p.key == key) return p;
        static const strength::Player none;
        return none;
    }
    lineup::LineupModel model;
};

strength::Player player(const std::string& key, const std::string& positions, int base, int cost, int recovery) {
    return {key, positions, base, cost, recovery};
}

// Base 1000, attack tactic "JGZS01" owned at level 3 with coefficient 2 and fixed part 5 (an
// 11 % bonus), suited positions C and PF, an off-position loss of 20, a stamina floor of 50.
// "a" plays C in quarters 1 to 3 (stamina 100, 70, 40); "b" plays PG in the first, rests two
// quarters and plays SF in the fourth (stamina 70).
strength::Side workedSide() {
    strength::Side side;
    side.offPositionLoss = 20;
    side.staminaFloor = 50;
    side.tactics = {{"JGZS01", 3, 5, 2}};
    side.players = {player("a", "C/PF", 1000, 30, 0), player("b", "C/PF", 1000, 30, 0),
                    player("c", "PF", 500, 10, 10),   player("d", "SF", 500, 10, 10),
                    player("e", "SG", 500, 10, 10),   player("f", "PG", 500, 10, 10),
                    player("g", "C", 500, 10, 10)};
    const std::vector<std::string> courts[4] = {
        {"a", "c", "b", "d", "e"}, {"a", "c", "f", "d", "e"}, {"a", "c", "f", "d", "e"}, {"g", "c", "f", "b", "e"}};
    for (int q = 0; q < 4; ++q) side.quarters[q] = {"JGZS01", courts[q]};
    return side;
}

TEST(TeamStrengthTest, BothSidesGiveTheWorkedFigures) {
    const strength::Side side = workedSide();
    const auto standin = strength::compute(side);
    const Page page(side);
    struct Row {
        int quarter;  // 1 to 4
        int spot;     // court order C, PF, PG, SF, SG
        int power, tacticPower;
    };
    const Row rows[] = {
        {1, 0, 1000, 1110},  // C
        {1, 2, 800, 800},    // PG: no bonus, off position
        {2, 0, 667, 777},    // C at stamina 70
        {3, 0, 500, 555},    // C at stamina 40: the floor
        {4, 3, 500, 500},    // SF at stamina 70, no bonus, off position: a ratio of exactly 0.5 is no floor
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("quarter " + std::to_string(r.quarter) + " spot " + std::to_string(r.spot));
        EXPECT_EQ(standin[r.quarter - 1].spots[r.spot].power, r.power);
        EXPECT_EQ(standin[r.quarter - 1].spots[r.spot].tacticPower, r.tacticPower);
        EXPECT_EQ(page.model.m_powerByPosition[r.spot][r.quarter - 1], r.power);
        EXPECT_EQ(page.model.m_tacticPowerByPosition[r.spot][r.quarter - 1], r.tacticPower);
    }
}

// splitmix64, so the lineups are the same on every platform.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : state_(seed) {}
    int below(int n) {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<int>((z ^ (z >> 31)) % static_cast<std::uint64_t>(n));
    }

private:
    std::uint64_t state_;
};

strength::Side seededSide(std::uint64_t seed) {
    static const char* const kPositions[] = {"C", "PF", "PG", "SF", "SG"};
    Draw d(seed);
    strength::Side side;
    side.offPositionLoss = d.below(41);
    side.staminaFloor = d.below(91);
    const int roster = 5 + d.below(10);
    for (int i = 0; i < roster; ++i) {
        std::string suited;  // "C/PF", or none
        for (const char* p : kPositions)
            if (d.below(3) == 0) suited += (suited.empty() ? "" : "/") + std::string(p);
        // Costs past 100 take the second quarter below zero, which only later quarters floor.
        side.players.push_back(player("k" + std::to_string(i), suited, d.below(3001), d.below(131), d.below(41)));
    }
    for (int t = 1; t <= 4; ++t)
        if (d.below(4) != 0) side.tactics.push_back({"JGZS0" + std::to_string(t), 1 + d.below(10), d.below(11), d.below(6)});
    side.tactics.push_back({"FSZS01", 1, 3, 1});
    for (strength::Quarter& q : side.quarters) {
        q.attack = "JGZS0" + std::to_string(1 + d.below(5));  // "JGZS05" is no attack tactic
        std::vector<std::string> pool;
        for (const strength::Player& p : side.players) pool.push_back(p.key);
        for (int i = 0; i < 5; ++i) {
            const int pick = d.below(static_cast<int>(pool.size()));
            q.court.push_back(pool[static_cast<std::size_t>(pick)]);
            pool.erase(pool.begin() + pick);
        }
    }
    return side;
}

TEST(TeamStrengthTest, BothSidesAgreeOnEveryPositionOfSeededLineups) {
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        const strength::Side side = seededSide(seed);
        const auto standin = strength::compute(side);
        const Page page(side);
        for (int q = 0; q < 4; ++q) {
            for (int spot = 0; spot < 5; ++spot) {
                ASSERT_EQ(standin[q].spots[spot].power, page.model.m_powerByPosition[spot][q])
                    << "seed " << seed << " quarter " << q + 1 << " spot " << spot;
                ASSERT_EQ(standin[q].spots[spot].tacticPower, page.model.m_tacticPowerByPosition[spot][q])
                    << "seed " << seed << " quarter " << q + 1 << " spot " << spot;
            }
        }
        lineup::LineupModel totals = page.model;
        totals.NowCapacityCalculate();
        int sum = 0;
        for (const strength::QuarterPower& q : standin) sum += q.total();
        EXPECT_EQ(sum, totals.m_totalCapacity) << "seed " << seed;
    }
}

}  // namespace
