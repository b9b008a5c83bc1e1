/*
 * Holds a lineup of four quarters and works out each player's stamina, power and tactic bonus.
 * load cuts the reply's lists into court and bench entries per quarter, makes records from the
 * first quarter and computes them. Stamina comes first because power is scaled by it; power then
 * fills the by-position tables that the sums and comparisons read. The swaps recompute the records
 * but not the capacity sums, which wait for NowCapacityCalculate.
 */
#include "SetLineupSystem/LineupModel.h"
#include "ReadInt.h"
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace lineup {

// This order is the court index used throughout: load gives the first five court entries these
// positions, and the by-position tables use it as their first index. courtOfCode and TacticsBest
// repeat it as plain numbers, so a change here has to be made there too.
const char* const kCourtPositions[kCourt] = {"C", "PF", "PG", "SF", "SG"};

namespace {

// The two positions each attack tactic leaves without its bonus.
struct TacticShape {
    const char* key;
    const char* excluded[2];
};
// Row i is tactic number i + 1, and TacticsBest lists its sums in the same row order.
const TacticShape kAttackTactics[kQuarters] = {
    {"JGZS01", {"SF", "PG"}},
    {"JGZS02", {"SF", "PF"}},
    {"JGZS03", {"C", "PF"}},
    {"JGZS04", {"SG", "PG"}},
};

int attackIndex(const std::string& key) {
    for (int i = 0; i < kQuarters; ++i)
        if (key == kAttackTactics[i].key) return i;
    return -1;
}

int courtIndex(const std::string& position) {
    for (int i = 0; i < kCourt; ++i)
        if (position == kCourtPositions[i]) return i;
    return -1;
}

// Position code of the comparisons (1 C, 2 PF, 3 SF, 4 PG, 5 SG) to court index.
int courtOfCode(int code) {
    // The two orders differ in the middle: code 4 (PG) gives index 2, while code 3 (SF) gives
    // index 3.
    static const int kIndex[] = {-1, 0, 1, 3, 2, 4};
    return code >= 1 && code <= 5 ? kIndex[code] : -1;
}

std::string at(const std::vector<std::string>& list, size_t i) { return i < list.size() ? list[i] : std::string(); }

std::string text(const TextMap& m, const char* key) {
    auto it = m.find(key);
    return it == m.end() ? std::string() : it->second;
}

// swapValues pairs these two lists by index, so both need the same six fields in the same order.
const char* const kCourtKeys[] = {"playerkey", "backGroundColor", "playerLevel", "zdl", "ys", "djz"};
const char* const kBenchKeys[] = {"tibukey", "tibuColor", "playerLevel", "zdl", "ys", "djz"};

}  // namespace

int toInt(const std::string& s) { return eng::readInt(s).value_or(0); }

int attackTacticNumber(const std::string& tacticKey) { return attackIndex(tacticKey) + 1; }

// Keeps empty pieces so that parallel lists stay aligned: "a||b" gives "a", "" and "b". Empty text
// gives no pieces at all.
std::vector<std::string> cut(const std::string& text, char sep) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    size_t from = 0;
    for (;;) {
        size_t at = text.find(sep, from);
        out.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    return out;
}

bool tacticExcludes(const std::string& tacticKey, const std::string& position) {
    int i = attackIndex(tacticKey);
    if (i < 0) return true;
    return position == kAttackTactics[i].excluded[0] || position == kAttackTactics[i].excluded[1];
}

std::string digitFrame(const char* format, int digit) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, digit);
    return buf;
}

std::vector<int> digitsOf(int value) {
    std::vector<int> out;
    // Widened before the sign is turned, since -INT_MIN does not fit in an int. The loop runs at
    // least once, so 0 gives {0}; -305 gives {3, 0, 5}.
    long long v = value < 0 ? -static_cast<long long>(value) : value;
    do {
        out.insert(out.begin(), static_cast<int>(v % 10));
        v /= 10;
    } while (v > 0);
    return out;
}

float plateScale(int digits) { return 1.0f + 0.14f * static_cast<float>(digits - 6); }

// With "1-100|2-200" and one seat owned, seat 2 is next and the price is 200. The first entry read
// as that seat decides: if its price is unreadable, not positive or followed by further parts,
// there is no value, even when a later entry names the seat again.
std::optional<int> seatPrice(const std::string& costs, int ownedSeats) {
    const long long next = 1LL * ownedSeats + 1;
    for (const std::string& entry : cut(costs, '|')) {
        std::vector<std::string> parts = cut(entry, '-');
        const std::optional<int> seat = parts.size() >= 2 ? eng::readInt(parts[0]) : std::nullopt;
        if (!seat || *seat != next) continue;
        const std::optional<int> price = parts.size() == 2 ? eng::readInt(parts[1]) : std::nullopt;
        if (price && *price > 0) return price;
        return std::nullopt;
    }
    return std::nullopt;
}

std::pair<float, float> toLayoutSpace(float x, float y, float w, float h) {
    if (w <= 0 || h <= 0) return {x, y};
    // The window is wider than 3:2, so there are borders at the sides. In 1920 × 960 the canvas is
    // 1440 wide with 240 on each side, so the point (960, 480) becomes ((960 - 240) * 640 / 960,
    // 480 * 640 / 960) = (480, 320).
    if (w / 960.0f > h / 640.0f) return {(x - (w - h * 960.0f / 640.0f) / 2) * 640.0f / h, y * 640.0f / h};
    return {x * 960.0f / w, (y - (h - w * 640.0f / 960.0f) / 2) * 960.0f / w};
}

LineupModel::LineupModel() = default;

int LineupModel::recordOf(const std::string& key) const {
    for (int i = 0; i < kRecords; ++i)
        if (m_playerInfo[i].playerKey == key) return i;
    return -1;
}

void LineupModel::load(const LoadReply& reply, const Lookups& lookups, int lockedSeats) {
    const TextMap& p = reply.p;
    m_openSeats = toInt(text(p, "kc"));
    // Formed in double and kept in single precision: "syjs" 20 must cut exactly 20 %.
    m_offPositionFactor = static_cast<float>(std::clamp(toInt(text(p, "syjs")), 0, kMaxPercent) * 0.01);
    m_staminaFloor = std::clamp(toInt(text(p, "blqy")), 0, kMaxPercent);

    m_ownedTacticKeys.clear();
    m_ownedTacticLevels.clear();
    m_ownedTacticZdl.clear();
    m_ownedTacticCoefficient.clear();
    std::vector<std::string> keys = cut(text(p, "zsk"), '|');
    std::vector<std::string> levels = cut(text(p, "zsl"), '|');
    // The last row found carries over: a key without a row takes the values of the tactic before
    // it, or the defaults when none was found yet. lastRow does the same for players below.
    TacticRow lastTactic;
    for (size_t i = 0; i < keys.size(); ++i) {
        m_ownedTacticKeys.push_back(keys[i]);
        m_ownedTacticLevels.push_back(at(levels, i));
        if (lookups.tactic)
            if (auto row = lookups.tactic(keys[i])) lastTactic = *row;
        m_ownedTacticZdl.push_back(lastTactic.addZdl);
        m_ownedTacticCoefficient.push_back(lastTactic.addCoefficient);
        int n = attackIndex(keys[i]);
        if (n >= 0) m_tacticOwned[n] = 1;
    }

    for (auto& l : m_courtList) l.clear();
    for (auto& l : m_benchList) l.clear();
    const size_t quarters = std::min<size_t>(reply.quarters.size(), kQuarters);
    for (size_t k = 0; k < quarters; ++k) {
        // Slot names count quarters from 1, as in "JGZS1", and hold a tactic key such as "JGZS01";
        // the two look alike but are different things.
        m_quarterTactics["JGZS" + std::to_string(k + 1)] = text(reply.quarters[k], "tkjg");
        m_quarterTactics["FSZS" + std::to_string(k + 1)] = text(reply.quarters[k], "tkfs");
    }
    for (int q = 0; q < kQuarters; ++q) {
        m_curTactic[q] = m_quarterTactics["JGZS" + std::to_string(q + 1)];
        m_loadedTactic[q] = m_curTactic[q];
    }
    for (auto& r : m_playerInfo) r.reset();

    PlayerRow lastRow;
    auto readRow = [&](PlayerDetailInfo& r) {
        if (lookups.player)
            if (auto row = lookups.player(r.playerKey)) lastRow = *row;
        r.suggestPositions = lastRow.suggestPositions;
        r.staminaCost = lastRow.staminaCost;
        r.staminaRecovery = lastRow.staminaRecovery;
    };
    auto lists = [](const TextMap& q, std::initializer_list<const char*> names) {
        std::vector<std::vector<std::string>> out;
        for (const char* n : names) out.push_back(cut(text(q, n), '|'));
        return out;
    };

    int next = 0;  // the next free record
    for (size_t k = 0; k < quarters; ++k) {
        const TextMap& qe = reply.quarters[k];
        const bool first = k == 0;
        // Item i of each list belongs to one player: c[0] holds the keys, c[1] to c[5] the entry's
        // other fields, and c[6] the base power, which goes only to the record.
        auto c = lists(qe, {"bkc", "bkcc", "bkl", "bzd", "bys", "bno", "ityj"});
        for (size_t i = 0; i < c[0].size(); ++i) {
            m_courtList[k].push_back(Entry{{"playerkey", c[0][i]},
                                           {"backGroundColor", at(c[1], i)},
                                           {"playerLevel", at(c[2], i)},
                                           {"zdl", at(c[3], i)},
                                           {"ys", at(c[4], i)},
                                           {"djz", at(c[5], i)}});
            const std::string pos = i < kCourt ? kCourtPositions[i] : "0";
            // Only the first quarter creates records, court players before bench players. Later
            // quarters just set the position of a player who already has one, so someone absent
            // from the first quarter has entries but no record.
            if (first) {
                if (next >= kRecords) continue;
                PlayerDetailInfo& r = m_playerInfo[next++];
                r.playerKey = c[0][i];
                readRow(r);
                r.level = toInt(at(c[2], i));
                r.basePower = std::clamp(toInt(at(c[6], i)), 0, kMaxBasePower);
                if (i < kCourt) r.position[0] = pos;
            } else {
                int ri = recordOf(c[0][i]);
                if (ri >= 0 && i < kCourt) m_playerInfo[ri].position[k] = pos;
            }
        }
        auto b = lists(qe, {"bkt", "bktc", "bktl", "bzdl", "tys", "tno", "tbityj"});
        std::set<std::string> benchKeys;
        for (size_t i = 0; i < b[0].size(); ++i) {
            // A player sits on the bench once: a repeated key is read once.
            if (!benchKeys.insert(b[0][i]).second) continue;
            m_benchList[k].push_back(Entry{{"tibukey", b[0][i]},
                                           {"tibuColor", at(b[1], i)},
                                           {"playerLevel", at(b[2], i)},
                                           {"zdl", at(b[3], i)},
                                           {"ys", at(b[4], i)},
                                           {"djz", at(b[5], i)}});
            if (first && next < kRecords) {
                PlayerDetailInfo& r = m_playerInfo[next++];
                r.playerKey = b[0][i];
                readRow(r);
                r.level = toInt(at(b[2], i));
                r.basePower = std::clamp(toInt(at(b[6], i)), 0, kMaxBasePower);
            }
        }
    }
    // Server counts: summed without overflow; the page bounds the strip further.
    m_stripSize = static_cast<int>(std::clamp<long long>(1LL * m_openSeats + lockedSeats, 0, INT_MAX));
    recomputeAll();
}

bool LineupModel::played(const std::string& key, int q) const {
    for (const Entry& e : court(q)) {
        auto it = e.find("playerkey");
        if (it != e.end() && it->second == key) return true;
    }
    return false;
}

// Each step takes off the cost if the player was on court; otherwise, from quarter 3 on, it adds
// the recovery. Starting at 100 with cost 30 and recovery 10, a player on court in quarter 1 only
// has 70, 80 and 90 in the quarters after it.
void LineupModel::PlayerPowerCaculate(PlayerDetailInfo& r) const {
    // Quarter 2 has no lower bound; 3 and 4 are held to 0..100.
    r.stamina[1] = played(r.playerKey, 1) ? r.stamina[0] - r.staminaCost : r.stamina[0];
    // stamina is indexed from 0 but court() is called with quarters counted from 1, as the swaps
    // do with m_curQuarter, so played(key, q) asks about the quarter before the one stamina[q] is
    // for.
    for (int q = 2; q < kQuarters; ++q)
        r.stamina[q] = played(r.playerKey, q) ? std::max(0, r.stamina[q - 1] - r.staminaCost)
                                              : std::min(100, r.stamina[q - 1] + r.staminaRecovery);
}

// The quarter's tactic must be owned and must not exclude the player's position, or the bonus is
// 0. Level 3, coefficient 4 and added value 3 give 3 * 4 + 3 = 15 %, so a base power of 1000 earns
// 150.
int LineupModel::bonus(const PlayerDetailInfo& r, int q) const {
    auto it = m_quarterTactics.find("JGZS" + std::to_string(q + 1));
    const std::string key = it == m_quarterTactics.end() ? std::string() : it->second;
    for (size_t i = 0; i < m_ownedTacticKeys.size(); ++i) {
        if (m_ownedTacticKeys[i] != key) continue;
        const int level = std::clamp(toInt(at(m_ownedTacticLevels, i)), 0, kMaxTacticLevel);
        const int pct = level * m_ownedTacticCoefficient[i] + m_ownedTacticZdl[i];
        if (attackIndex(key) < 0 || tacticExcludes(key, r.position[q])) return 0;
        return r.basePower * pct / 100;
    }
    return 0;
}

// power[q] leaves the bonus out and tacticPower[q] counts it in. With base 1000, bonus 100 and
// stamina 80, full is 1100 and scaled 880, so power is 780 and tacticPower 880. Playing off
// position at a factor of 0.2 takes 220 from both, leaving 560 and 660.
void LineupModel::PlayerCapacityCalculate(PlayerDetailInfo& r) {
    r.power.fill(0);
    r.tacticPower.fill(0);
    for (int q = 0; q < kQuarters; ++q) {
        const int b = bonus(r, q);
        const int full = r.basePower + b;
        // Quarter 2's stamina can be negative, so it is raised to the floor here; quarters 3 and 4
        // meet the floor in the ratio test below.
        const int s = q == 0 ? r.stamina[0] : q == 1 ? std::max(r.stamina[1], m_staminaFloor) : r.stamina[q];
        const int scaled = s * full / 100;
        r.power[q] = scaled - b;
        // A benched player stops here with tacticPower 0 but power set, which AlternateReorder
        // sorts by and gainOver compares.
        if (r.position[q] == "0") continue;
        if (r.suggestPositions.find(r.position[q]) == std::string::npos)
            r.power[q] -= static_cast<int>(static_cast<float>(full) * m_offPositionFactor);
        r.tacticPower[q] = r.power[q] + b;
        // Continuing the example with a floor of 70: 660 / 1100 = 0.6 is below 0.7, so power
        // becomes 700 and tacticPower 770. A full power of 0 is skipped because it is the divisor.
        if (q >= 2 && full != 0) {
            const float ratio = static_cast<float>(r.tacticPower[q]) / static_cast<float>(full);
            const float threshold = static_cast<float>(m_staminaFloor) * 0.01f;
            if (ratio < threshold) {
                r.power[q] = m_staminaFloor * r.basePower / 100;
                r.tacticPower[q] = m_staminaFloor * full / 100;
            }
        }
        const int pos = courtIndex(r.position[q]);
        // NowCapacityCalculate, TacticsBest and gainOver read these tables, so a change of
        // position, stamina or tactic has to pass through here before they are called.
        if (pos >= 0) {
            m_tacticPowerByPosition[pos][q] = r.tacticPower[q];
            m_powerByPosition[pos][q] = r.power[q];
        }
    }
}

void LineupModel::recomputeAll() {
    for (auto& r : m_playerInfo) {
        // load fills the records from the front, so the first empty one ends the run.
        if (r.empty()) break;
        PlayerPowerCaculate(r);
        PlayerCapacityCalculate(r);
    }
}

void LineupModel::recomputePower() {
    for (auto& r : m_playerInfo) {
        if (r.empty()) break;
        PlayerCapacityCalculate(r);
    }
}

void LineupModel::NowCapacityCalculate() {
    int sums[kQuarters] = {};
    for (int q = 0; q < kQuarters; ++q)
        for (int p = 0; p < kCourt; ++p) sums[q] += m_tacticPowerByPosition[p][q];
    if (m_curQuarter >= 1 && m_curQuarter <= kQuarters) m_nowCapacity = sums[m_curQuarter - 1];
    m_totalCapacity = sums[0] + sums[1] + sums[2] + sums[3];
}

void LineupModel::chooseTactic(int n) {
    if (n < 1 || n > kQuarters) return;
    if (m_curQuarter >= 1 && m_curQuarter <= kQuarters) {
        const std::string key = kAttackTactics[n - 1].key;
        m_quarterTactics["JGZS" + std::to_string(m_curQuarter)] = key;
        m_curTactic[m_curQuarter - 1] = key;
    }
    // A tactic does not affect stamina, so recomputing power is enough; it has to come first
    // because the sums read its results.
    recomputePower();
    NowCapacityCalculate();
}

// Each sum covers the three positions a tactic gives its bonus to. With C 100, PF 90, PG 80, SF 70
// and SG 60 they are 250, 240, 210 and 260, so the answer is 4 if that tactic is owned. A tie for
// the top or an unowned winner gives 0, with no fallback to the next best.
int LineupModel::TacticsBest() const {
    const int q = clampQuarter(m_curQuarter);
    const int c = m_tacticPowerByPosition[0][q], pf = m_tacticPowerByPosition[1][q],
              pg = m_tacticPowerByPosition[2][q], sf = m_tacticPowerByPosition[3][q],
              sg = m_tacticPowerByPosition[4][q];
    const long long t[kQuarters] = {1LL * c + pf + sg, 1LL * c + pg + sg, 1LL * pg + sf + sg, 1LL * c + pf + sf};
    for (int i = 0; i < kQuarters; ++i) {
        bool greatest = true;
        for (int j = 0; j < kQuarters; ++j)
            if (j != i && t[i] <= t[j]) greatest = false;
        if (greatest) return m_tacticOwned[i] == 1 ? i + 1 : 0;
    }
    return 0;
}

// A record at 800 against 650 at the position gives 150, and a weaker player gives a negative
// number. An unknown player or code gives no value, which is not the same as a gain of 0.
std::optional<int> LineupModel::gainOver(const std::string& key, int code) const {
    const int ri = recordOf(key);
    const int pos = courtOfCode(code);
    if (ri < 0 || pos < 0) return std::nullopt;
    const int q = clampQuarter(m_curQuarter);
    return m_playerInfo[ri].power[q] - m_powerByPosition[pos][q];
}

int LineupModel::alternateGain(const std::string& key, const std::string& suggestPositions) const {
    static const std::pair<const char*, int> kCodes[] = {{"C", 1}, {"PF", 2}, {"SF", 3}, {"PG", 4}, {"SG", 5}};
    int best = 0;
    for (const std::string& piece : cut(suggestPositions, '/'))
        for (const auto& [name, code] : kCodes)
            if (piece == name)
                if (auto g = gainOver(key, code); g && *g > best) best = *g;
    return best;
}

void LineupModel::AlternateReorder() {
    const int q = clampQuarter(m_curQuarter);
    m_alternateOrder.clear();
    struct Sub {
        std::string key;
        int power;
        std::string positions;
    };
    std::vector<Sub> subs;
    for (const auto& r : m_playerInfo)
        if (!r.empty() && r.position[q] == "0") subs.push_back({r.playerKey, r.power[q], r.suggestPositions});
    // The game's exchange sort, whose tie order the bench shows.
    for (size_t i = 0; i < subs.size(); ++i)
        for (size_t j = i + 1; j < subs.size(); ++j)
            if (subs[i].power < subs[j].power) std::swap(subs[i], subs[j]);
    // The bench has its own slot order, which differs from kCourtPositions after PF.
    static const char* const kSlots[kCourt] = {"C", "PF", "SF", "SG", "PG"};
    std::string slotKey[kCourt] = {"0", "0", "0", "0", "0"};
    int slotPower[kCourt] = {};
    std::vector<std::string> rest;
    // Players try their own positions in the order listed. The strongest come first, so a filled
    // slot is never taken over, and a power of 0 or less gets no slot. With A at 900 for "PF/C"
    // and B at 800 for "PF", A takes PF and B joins the rest, giving the order "0", A, "0", "0",
    // "0", B.
    for (const Sub& s : subs) {
        bool placed = false;
        for (const std::string& piece : cut(s.positions, '/')) {
            for (int k = 0; k < kCourt && !placed; ++k)
                if (piece == kSlots[k] && slotPower[k] < s.power) {
                    slotKey[k] = s.key;
                    slotPower[k] = s.power;
                    placed = true;
                }
            if (placed) break;
        }
        if (!placed) rest.push_back(s.key);
    }
    m_alternateOrder.assign(slotKey, slotKey + kCourt);
    m_alternateOrder.insert(m_alternateOrder.end(), rest.begin(), rest.end());
    // Each bench entry is taken once, however often the order names its key.
    std::vector<Entry> rebuilt;
    std::vector<bool> taken(m_benchList[q].size(), false);
    for (const std::string& key : m_alternateOrder)
        for (size_t i = 0; i < m_benchList[q].size(); ++i) {
            const Entry& e = m_benchList[q][i];
            auto it = e.find("tibukey");
            if (!taken[i] && it != e.end() && it->second == key) {
                taken[i] = true;
                rebuilt.push_back(e);
            }
        }
    m_benchList[q] = std::move(rebuilt);
}

void LineupModel::swapRecords(const std::string& a, const std::string& b) {
    const int q = clampQuarter(m_curQuarter);
    const int ra = recordOf(a);
    const int rb = recordOf(b);
    if (ra < 0 || rb < 0) return;  // a player with no record: the records stay as they are
    std::string remembered = m_playerInfo[ra].position[q];
    m_playerInfo[ra].position[q] = "0";
    m_playerInfo[ra].position[q] = m_playerInfo[rb].position[q];
    m_playerInfo[rb].position[q] = remembered;
}

namespace {
std::string get(const Entry& e, const char* key) {
    auto it = e.find(key);
    return it == e.end() ? std::string() : it->second;
}
void swapValues(Entry& a, const char* const* aKeys, Entry& b, const char* const* bKeys) {
    for (int i = 0; i < 6; ++i) {
        std::string va = get(a, aKeys[i]);
        a[aKeys[i]] = get(b, bKeys[i]);
        b[bKeys[i]] = va;
    }
}
}  // namespace

bool LineupModel::swapBenchToCourt(int benchIndex, int courtIdx) {
    auto& c = court(m_curQuarter);
    auto& b = bench(m_curQuarter);
    if (courtIdx < 0 || courtIdx >= static_cast<int>(c.size()) || benchIndex < 0 ||
        benchIndex >= static_cast<int>(b.size()))
        return false;
    // Both keys are read before swapValues exchanges them in the entries, since swapRecords needs
    // to know who stood where.
    const std::string a = get(c[courtIdx], "playerkey");
    const std::string bk = get(b[benchIndex], "tibukey");
    swapValues(c[courtIdx], kCourtKeys, b[benchIndex], kBenchKeys);
    swapRecords(a, bk);
    // Being on court in this quarter changes stamina in later ones, so power alone would not be
    // enough.
    recomputeAll();
    return true;
}

bool LineupModel::swapCourtToCourt(int courtIdx, int other) {
    auto& c = court(m_curQuarter);
    const int n = static_cast<int>(c.size());
    if (courtIdx < 0 || courtIdx >= n || other < 0 || other >= n || courtIdx == other) return false;
    const std::string a = get(c[other], "playerkey");
    const std::string bk = get(c[courtIdx], "playerkey");
    swapValues(c[other], kCourtKeys, c[courtIdx], kCourtKeys);
    swapRecords(a, bk);
    recomputeAll();
    return true;
}

bool LineupModel::swapCourtToBench(int courtIdx, int benchIndex) { return swapBenchToCourt(benchIndex, courtIdx); }

// A quarter with two players on court reads like "JGZS01|T-p1|p2|||": the four separators after
// the dash are written even where a key is missing.
std::array<std::string, kQuarters> LineupModel::saveStrings() const {
    std::array<std::string, kQuarters> out;
    for (int q = 0; q < kQuarters; ++q) {
        auto tactic = [&](const char* prefix) {
            auto it = m_quarterTactics.find(prefix + std::to_string(q + 1));
            return it == m_quarterTactics.end() ? std::string() : it->second;
        };
        std::string s = tactic("JGZS") + "|" + tactic("FSZS") + "-";
        for (int i = 0; i < kCourt; ++i) {
            if (i) s += "|";
            if (i < static_cast<int>(m_courtList[q].size())) s += get(m_courtList[q][i], "playerkey");
        }
        out[q] = s;
    }
    return out;
}

// load sets both arrays alike, so putting a quarter back to its loaded tactic makes this false
// again.
bool LineupModel::tacticChanged() const {
    for (int q = 0; q < kQuarters; ++q)
        if (m_curTactic[q] != m_loadedTactic[q]) return true;
    return false;
}

// Works from the entries of earlier quarters, so it needs no record. In quarter 3, with cost 30
// and recovery 10, court in quarter 1 and bench in quarter 2 give 100 - 30 + 10 = 80, or 0.8. The
// 0 to 100 limit is applied once, at the end.
float LineupModel::staminaBar(const std::string& key, int cost, int recovery) const {
    const int m = m_curQuarter;
    if (m < 2 || m > kQuarters) return 1.0f;
    float p = 100;
    for (int n = 0; n < m - 1; ++n) {
        for (const Entry& e : m_courtList[n])
            if (get(e, "playerkey") == key) p -= static_cast<float>(cost);
        if (m >= 3)
            for (const Entry& e : m_benchList[n])
                if (get(e, "tibukey") == key) p += static_cast<float>(recovery);
    }
    p = std::clamp(p, 0.0f, 100.0f);
    return p / 100.0f;
}

}  // namespace lineup
