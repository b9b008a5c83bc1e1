#include "MatchSim.h"

#include <algorithm>
#include <cmath>

#include "TeamStrength.h"

namespace standin {

namespace {

enum Rating { kDefence, kTeamwork, kStability, kSpeed, kShooting, kSteals, kPassing, kJumping };

// splitmix64: the same numbers on every platform (the standard distributions are not).
class Dice {
public:
    explicit Dice(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    bool chance(double p) { return unit() < p; }
    // An index drawn with the given weights (all non-negative, at least one positive).
    template <class W>
    int weighted(const W& weights) {
        double total = 0;
        for (double w : weights) total += w;
        double r = unit() * total;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (r < weights[i]) return static_cast<int>(i);
            r -= weights[i];
        }
        return static_cast<int>(weights.size()) - 1;
    }

private:
    std::uint64_t state_;
};

struct Point {
    int x = 0, y = 0;
};

constexpr int kPointGuard = 2;  // index in the court order C, PF, PG, SF, SG
constexpr int kLeftHoopX = 110, kRightHoopX = 850, kHoopY = 330;

// Tenths of a second the replay needs for each action before the players move on (the
// action's animation), plus room to run to the next spot.
int actionTenths(int type) {
    switch (type) {
        case 0: return 30;
        case 2: return 5;
        case 3: case 4: case 12: return 11;
        case 6: case 7: case 8: return 15;
        case 10: return 33;
        case 11: return 23;
        default: return 0;
    }
}

bool isHome(int n) { return n < 5; }
int sideBase(bool home) { return home ? 0 : 5; }

class QuarterWriter {
public:
    QuarterWriter(const MatchQuarterSide& home, const MatchQuarterSide& away, Dice& dice,
                  std::vector<MatchStatLine>& stats)
        : home_(home), away_(away), dice_(dice), stats_(stats) {
        for (int i = 0; i < 5; ++i) {
            statIndex_[i] = statFor(home.five[i].key, true);
            statIndex_[5 + i] = statFor(away.five[i].key, false);
        }
    }

    const MatchPlayer& player(int n) const { return n < 5 ? home_.five[n] : away_.five[n - 5]; }

    // Writes the quarter; `tipOff` only in the first. `mustDecide`: a tie at the end gets
    // one more basket.
    void play(bool tipOff, int startingHolder, bool mustDecide, int homeBefore, int awayBefore) {
        homeBefore_ = homeBefore;
        awayBefore_ = awayBefore;
        holder_ = startingHolder;
        formation(isHome(holder_));
        if (tipOff) {
            positions_[0] = {470, 330};
            positions_[5] = {490, 330};
            emit(1, holder_, holder_, holder_);
            std::array<double, 10> reach{};
            for (int n = 0; n < 10; ++n) reach[n] = 1 + player(n).ratings[kJumping];
            const int getter = dice_.weighted(reach);
            holder_ = getter;
            formation(isHome(holder_));
            emit(0, 0, 5, getter);
        } else {
            emit(1, holder_, holder_, holder_);
        }
        bool forced = false;
        while (time_ < kQuarterTenths || (mustDecide && tied() && !forced)) {
            forced = time_ >= kQuarterTenths;
            possession(forced);
        }
        // The closing event: its time gives the quarter's length, and it stands more than a
        // second after the last action has ended, so the replay plays every action.
        time_ = (time_ / 10 + 2) * 10 + 5;
        emitRun();
    }

    std::string text() const { return text_; }
    int homePoints() const { return points_[0]; }
    int awayPoints() const { return points_[1]; }

private:
    static constexpr int kQuarterTenths = 1950;

    bool tied() const { return homeBefore_ + points_[0] == awayBefore_ + points_[1]; }

    int statFor(const std::string& key, bool home) {
        for (std::size_t i = 0; i < stats_.size(); ++i)
            if (stats_[i].key == key && stats_[i].home == home) return static_cast<int>(i);
        MatchStatLine s;
        s.key = key;
        s.home = home;
        stats_.push_back(s);
        return static_cast<int>(stats_.size()) - 1;
    }
    MatchStatLine& stat(int n) { return stats_[statIndex_[n]]; }

    const MatchQuarterSide& sideOf(int n) const { return isHome(n) ? home_ : away_; }
    int sideSum(bool home, Rating r) const {
        int sum = 0;
        for (const MatchPlayer& p : (home ? home_ : away_).five) sum += p.ratings[r];
        return std::max(sum, 1);
    }
    double strength(bool home) const { return std::max((home ? home_ : away_).power(), 1); }

    // The attackers spread in front of the hoop they attack, the defenders between.
    void formation(bool homeAttacks) {
        static const int kDepth[5] = {40, 80, 200, 150, 170};     // from the hoop
        static const int kSpread[5] = {0, 90, 0, -130, 140};      // above or below the hoop
        const int hoopX = homeAttacks ? kRightHoopX : kLeftHoopX;
        const int toward = homeAttacks ? -1 : 1;  // from the hoop back into the court
        for (int i = 0; i < 5; ++i) {
            const int jitterX = dice_.below(41) - 20, jitterY = dice_.below(41) - 20;
            Point attacker{hoopX + toward * kDepth[i] + jitterX, kHoopY + kSpread[i] + jitterY};
            Point defender{attacker.x - toward * (25 + dice_.below(20)), attacker.y + dice_.below(21) - 10};
            const int a = sideBase(homeAttacks) + i, d = sideBase(!homeAttacks) + i;
            positions_[a] = clampToCourt(attacker);
            positions_[d] = clampToCourt(defender);
        }
    }
    static Point clampToCourt(Point p) { return {std::clamp(p.x, 40, 920), std::clamp(p.y, 90, 560)}; }

    // Room after an action for the players to run to the next spot; a change of ends takes
    // longer than a move at the same end.
    int room(bool changeOfEnds) { return changeOfEnds ? 6 + dice_.below(5) : 5 + dice_.below(3); }

    void emit(int type, int a1, int a2, int a3, bool changeOfEnds = false) {
        // Appended piece by piece: a match is some thousand events of ten players each.
        if (!text_.empty()) text_ += '#';
        text_ += std::to_string(time_ / 10) + '.' + std::to_string(time_ % 10) + '+';
        for (int n = 0; n < 10; ++n) {
            if (n) text_ += '|';
            text_ += std::to_string(n);
            text_ += n == holder_ ? ";t;" : ";f;";
            text_ += player(n).position;
            text_ += ';' + std::to_string(positions_[n].x) + ',' + std::to_string(positions_[n].y);
        }
        text_ += '+' + std::to_string(type) + ';' + std::to_string(a1) + ';' + std::to_string(a2) + ';' +
                 std::to_string(a3);
        time_ += actionTenths(type) + room(changeOfEnds);
    }
    void emitRun() { emit(1, holder_, holder_, holder_); }

    int teammateOf(int n) {
        std::array<double, 5> w{};
        for (int i = 0; i < 5; ++i) {
            const int m = sideBase(isHome(n)) + i;
            w[i] = m == n ? 0 : 1 + player(m).ratings[kTeamwork];
        }
        return sideBase(isHome(n)) + dice_.weighted(w);
    }
    int opponentBy(int n, Rating r) {
        std::array<double, 5> w{};
        for (int i = 0; i < 5; ++i) w[i] = 1 + player(sideBase(!isHome(n)) + i).ratings[r];
        return sideBase(!isHome(n)) + dice_.weighted(w);
    }
    // A player of one side drawn by a rating; the big men count double under the boards.
    int ofSideBy(bool home, Rating r, bool boards) {
        std::array<double, 5> w{};
        for (int i = 0; i < 5; ++i) {
            const MatchPlayer& p = player(sideBase(home) + i);
            w[i] = (1 + p.ratings[r]) * (boards && (p.position == "C" || p.position == "PF") ? 2 : 1);
        }
        return sideBase(home) + dice_.weighted(w);
    }

    void score(int shooter, int points, int assist) {
        points_[isHome(shooter) ? 0 : 1] += points;
        MatchStatLine& s = stat(shooter);
        s.points += points;
        s.fieldGoals += 1;
        if (points == 3) s.threes += 1;
        if (assist >= 0) stat(assist).assists += 1;
    }

    // A share tilted by the balance of the sides: `edge` 0.5 leaves it, towards 1 raises it.
    static double tilted(double share, double edge, double weight) {
        return std::clamp(share + weight * (edge - 0.5), 0.01, 0.95);
    }

    // One possession of the side holding the ball: a run up the court, perhaps passes, then a
    // turnover or a shot. A miss the attack rebounds goes on as a new possession of the same
    // side. `forced`: the deciding basket of a tied match.
    void possession(bool forced) {
        const bool home = isHome(holder_);
        // Balance of the two sides: 0.5 when even, towards 1 when the attack is stronger; the
        // root keeps a lopsided match a basketball score.
        const double attack = std::sqrt(strength(home)), defence = std::sqrt(strength(!home));
        const double edge = attack / (attack + defence);
        const double stealing = static_cast<double>(sideSum(!home, kSteals)) /
                                (sideSum(!home, kSteals) + sideSum(home, kPassing));  // 0.5 when even
        formation(home);
        emitRun();
        // A turnover ends about one possession in eight.
        if (!forced && dice_.chance(tilted(0.05 * 2 * stealing, edge, -0.06))) {
            const int thief = opponentBy(holder_, kSteals);
            stat(thief).steals += 1;
            const int from = holder_;
            holder_ = thief;
            emit(2, from, thief, thief, true);
            return;
        }
        int lastPasser = -1;
        static const std::array<double, 3> kPasses = {45, 40, 15};
        const int passes = forced ? 0 : dice_.weighted(kPasses);
        for (int i = 0; i < passes; ++i) {
            const int from = holder_;
            if (dice_.chance(tilted(0.04 * 2 * stealing, edge, -0.05))) {
                const int thief = opponentBy(from, kSteals);
                stat(thief).steals += 1;
                holder_ = thief;
                emit(4, from, thief, thief, true);
                return;
            }
            const int to = teammateOf(from);
            holder_ = to;
            lastPasser = from;
            emit(dice_.chance(0.85) ? 3 : 12, from, to, to);
        }
        const int shooter = holder_;
        const MatchPlayer& p = player(shooter);
        const bool big = p.position == "C" || p.position == "PF";
        const bool three = !forced && dice_.chance(big ? 0.12 : 0.45);
        if (!forced && dice_.chance(tilted(three ? 0.02 : 0.08, edge, -0.06))) {
            const int blocker = opponentBy(shooter, kJumping);
            stat(blocker).blocks += 1;
            const bool defenceGets = dice_.chance(0.6);
            const int getter = ofSideBy(defenceGets ? !home : home, kJumping, true);
            stat(getter).rebounds += 1;
            holder_ = getter;
            emit(10, shooter, blocker, getter, defenceGets);
            return;
        }
        const double shooting = p.ratings[kShooting] + p.ratings[kStability] + 1.0;
        const double made = tilted(three ? 0.34 : 0.50, edge, 0.22) + 0.06 * (shooting / (shooting + 60) - 0.5) +
                            (tacticFavours(sideOf(shooter), p.position) ? 0.02 : 0);
        if (forced || dice_.chance(std::clamp(made, 0.05, 0.9))) {
            const int points = three ? 3 : 2;
            // Most baskets come off a pass.
            score(shooter, points, lastPasser >= 0 && dice_.chance(0.8) ? lastPasser : -1);
            emit(!three && dice_.chance(big ? 0.35 : 0.08) ? 8 : (three ? 7 : 6), shooter, shooter, shooter, true);
            // The other side takes the ball in.
            holder_ = sideBase(!home) + kPointGuard;
            formation(!home);
            return;
        }
        // The attack gets about one miss in four back.
        const bool attackGets = dice_.chance(tilted(0.27, edge, 0.2));
        const int rebounder = ofSideBy(attackGets ? home : !home, kJumping, true);
        stat(rebounder).rebounds += 1;
        holder_ = rebounder;
        emit(11, shooter, rebounder, rebounder, !attackGets);
    }

    static bool tacticFavours(const MatchQuarterSide& side, const std::string& position) {
        return strength::tacticFavours(side.attackTactic, position);
    }

    const MatchQuarterSide& home_;
    const MatchQuarterSide& away_;
    Dice& dice_;
    std::vector<MatchStatLine>& stats_;
    std::array<int, 10> statIndex_{};
    std::array<Point, 10> positions_{};
    std::string text_;
    int time_ = 0;  // tenths of a second
    int holder_ = 0;
    int points_[2] = {0, 0};
    int homeBefore_ = 0, awayBefore_ = 0;
};

int tacticBonus(int level) { return 5 + 2 * level; }  // percent, the tactics table's figures

}  // namespace

int MatchQuarterSide::power() const {
    long sum = 0;
    for (const MatchPlayer& p : five) sum += p.power;
    return static_cast<int>(sum * (100 + tacticBonus(attackLevel) + tacticBonus(defenceLevel) / 2) / 100);
}

int MatchSide::power() const {
    long sum = 0;
    for (const MatchQuarterSide& q : quarters) sum += q.power();
    return static_cast<int>(sum / 4);
}

std::string MatchOutcome::scoreAfter(int quarters) const {
    int h = 0, a = 0;
    for (int q = 0; q < quarters && q < 4; ++q) {
        h += homePoints[q];
        a += awayPoints[q];
    }
    return std::to_string(h) + "-" + std::to_string(a);
}

MatchOutcome simulateMatch(const MatchSide& home, const MatchSide& away, std::uint64_t seed) {
    Dice dice(seed);
    MatchOutcome out;
    for (int q = 0; q < 4; ++q) {
        QuarterWriter writer(home.quarters[q], away.quarters[q], dice, out.stats);
        // Quarters after the first start with the point guards, taking turns.
        const int start = q == 0 ? 0 : (q % 2 ? 5 : 0) + kPointGuard;
        writer.play(q == 0, start, q == 3, out.home, out.away);
        out.playByPlay[q] = writer.text();
        out.homePoints[q] = writer.homePoints();
        out.awayPoints[q] = writer.awayPoints();
        out.home += writer.homePoints();
        out.away += writer.awayPoints();
    }
    std::stable_partition(out.stats.begin(), out.stats.end(), [](const MatchStatLine& s) { return s.home; });
    return out;
}

std::string playerString(const MatchPlayer& p) {
    return p.key + "|0|" + std::to_string(p.drain) + "|" + std::to_string(p.recovery) + "|" + p.position + "|" +
           std::to_string(p.quality) + "|" + std::to_string(p.stars) + "|" + std::to_string(p.level);
}

std::string lineupString(const MatchQuarterSide& q) {
    std::string s = q.attackTactic + "|" + std::to_string(q.attackLevel) + "|" + q.defenceTactic + "|" +
                    std::to_string(q.defenceLevel) + "#";
    for (std::size_t i = 0; i < q.five.size(); ++i) s += (i ? "+" : "") + playerString(q.five[i]);
    return s + "#" + std::to_string(q.power());
}

}  // namespace standin
