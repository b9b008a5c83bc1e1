#pragma once
// The lineup page's data and its numbers, with no engine in them (only the client's integer
// reading): the 25 player records,
// the four quarters' court and bench lists, the owned tactics, and what the page computes
// from them (stamina, combat power with and without the tactic bonus, the best tactic, the
// substitutes' order, the moves of a drop). The page fills it from the "slp" reply and
// draws from it.
//
// Arithmetic is 32-bit integer (a percentage p of v is v * p / 100, truncated toward zero)
// except where single precision is named: the off-position cut and the floor test of
// quarters 3 and 4.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lineup {

constexpr int kQuarters = 4;
constexpr int kRecords = 25;
constexpr int kCourt = 5;
// Figures of the load are held to these where they are read, so that every 32-bit product
// and sum below stays the figure it means: a player's base power, a tactic's level, and
// the percentages ("syjs", "blqy").
constexpr int kMaxBasePower = 1'000'000;
constexpr int kMaxTacticLevel = 99;
constexpr int kMaxPercent = 100;

// Court order of every court list: index 0 to 4.
extern const char* const kCourtPositions[kCourt];  // C, PF, PG, SF, SG

// One court or bench entry as the server sent it. Court keys "playerkey",
// "backGroundColor", "playerLevel", "zdl", "ys", "djz"; bench keys "tibukey", "tibuColor",
// "playerLevel", "zdl", "ys", "djz".
using Entry = std::map<std::string, std::string>;
// A reply object with its leaves as text (a leaf that is not text reads as empty).
using TextMap = std::map<std::string, std::string>;

struct PlayerDetailInfo {
    int level = 0;
    int basePower = 0;
    std::array<int, kQuarters> power{};
    std::array<int, kQuarters> tacticPower{};
    std::array<std::string, kQuarters> position{{"0", "0", "0", "0"}};
    std::string playerKey = "0";
    std::string suggestPositions = "0";
    int staminaCost = 0;
    int staminaRecovery = 0;
    std::array<int, kQuarters> stamina{{100, 100, 100, 100}};

    void reset() { *this = PlayerDetailInfo(); }
    bool empty() const { return playerKey == "0"; }
};

// The player table's values the computations need.
struct PlayerRow {
    std::string suggestPositions;
    int staminaCost = 0;
    int staminaRecovery = 0;
};
struct TacticRow {
    int addZdl = 0;
    int addCoefficient = 0;
};

// Database lookups; one that finds no row returns nothing and the previous row's values
// are used again, as the page's row buffers keep them.
struct Lookups {
    std::function<std::optional<PlayerRow>(const std::string& key)> player;
    std::function<std::optional<TacticRow>(const std::string& key)> tactic;
};

// The "slp" reply: "p"'s own leaves and the quarter entries of "n" (quarter 1 first).
struct LoadReply {
    TextMap p;
    std::vector<TextMap> quarters;
};

// Integer of a text by the client's one strict reading (eng::readInt); no number reads as 0.
int toInt(const std::string& text);
// The pieces of a text between separators, empty pieces kept; an empty text gives none.
std::vector<std::string> cut(const std::string& text, char sep);

// The attack tactic's number, 1 to 4 for "JGZS01" to "JGZS04"; 0 for any other key.
int attackTacticNumber(const std::string& tacticKey);
// Favoured positions of attack tactic n (1 to 4): the two positions without the bonus.
bool tacticExcludes(const std::string& tacticKey, const std::string& position);
// The sheet's frame of digit d for a display format ("greenNum_%d.png").
std::string digitFrame(const char* format, int digit);
// Decimal digits of a non-negative value, most significant first; 0 gives {0}.
std::vector<int> digitsOf(int value);
// Plate scale of the seven-digit displays for d digits (single precision).
float plateScale(int digits);
// Price of the next bench seat: the first "n-cost" entry whose n is owned + 1. The one
// reading of the seat prices (the card bag, the roster and the lineup page): a cost that is
// no positive number ("2--5", "2-0") is no price, and there is no seat to offer.
std::optional<int> seatPrice(const std::string& costs, int ownedSeats);
// A GL point mapped into the 960 x 640 layout space of a W x H window (letterboxed).
std::pair<float, float> toLayoutSpace(float x, float y, float windowWidth, float windowHeight);

class LineupModel {
public:
    LineupModel();

    // Fills everything from a load reply (the page's load steps 2 to 14: owned tactics,
    // quarter tactics, records, the four quarters' lists, stamina and power). lockedSeats is
    // the player state's lockPlayerNum. Lists shorter than their key list read as empty
    // texts; quarters beyond four are ignored, missing ones stay empty.
    void load(const LoadReply& reply, const Lookups& lookups, int lockedSeats);

    // Stamina entries 2 to 4 of one record.
    void PlayerPowerCaculate(PlayerDetailInfo& r) const;
    // Power and tactic power of one record, and the by-position tables where it plays.
    void PlayerCapacityCalculate(PlayerDetailInfo& r);
    // Stamina then power of every record up to the first empty one.
    void recomputeAll();
    // Power only, every record up to the first empty one.
    void recomputePower();
    // Quarter sums: m_nowCapacity (quarter shown) and m_totalCapacity.
    void NowCapacityCalculate();
    // Attack tactic n (1 to 4) for the quarter shown, then the power recomputed.
    void chooseTactic(int n);
    // The owned tactic whose favoured positions add up strictly most in the quarter shown
    // (1 to 4), or 0 when there is a tie at the top or the winner is not owned.
    int TacticsBest() const;
    // Gain of the player over the holder of a position code (1 C, 2 PF, 3 SF, 4 PG, 5 SG) in
    // the quarter shown; none when no record holds the key.
    std::optional<int> gainOver(const std::string& key, int positionCode) const;
    // Largest gain of a bench player over the holders of his suited positions (0 when he
    // beats none); the bench badge shows it when positive.
    int alternateGain(const std::string& key, const std::string& suggestPositions) const;
    // Orders the substitutes of the quarter shown and rebuilds its bench list.
    void AlternateReorder();

    // Moves in the quarter shown. Each swaps the six values of two entries and the two
    // players' positions of that quarter, then recomputes stamina and power; the caller
    // picks the best tactic and redraws. False (nothing changed) for an index out of range.
    bool swapBenchToCourt(int benchIndex, int court);
    bool swapCourtToCourt(int court, int otherCourt);
    bool swapCourtToBench(int court, int benchIndex);

    // The four "ulp" quarter strings ("fp", "sp", "tp", "fop").
    std::array<std::string, kQuarters> saveStrings() const;
    // A quarter's attack tactic differs from the one last loaded.
    bool tacticChanged() const;
    // Stamina bar of a player in the quarter shown, 0 to 1 (single precision): all earlier
    // quarters added up and clamped once.
    float staminaBar(const std::string& key, int cost, int recovery) const;

    // Index (0 to 24) of the first record holding the key, or -1.
    int recordOf(const std::string& key) const;
    // Court and bench lists of quarter q (1 to 4).
    std::vector<Entry>& court(int q) { return m_courtList[clampQuarter(q)]; }
    std::vector<Entry>& bench(int q) { return m_benchList[clampQuarter(q)]; }
    const std::vector<Entry>& court(int q) const { return m_courtList[clampQuarter(q)]; }
    const std::vector<Entry>& bench(int q) const { return m_benchList[clampQuarter(q)]; }
    static int clampQuarter(int q) { return q >= 1 && q <= kQuarters ? q - 1 : 0; }

    std::array<PlayerDetailInfo, kRecords> m_playerInfo;
    std::map<std::string, std::string> m_quarterTactics;
    std::array<std::vector<Entry>, kQuarters> m_courtList;
    std::array<std::vector<Entry>, kQuarters> m_benchList;
    std::vector<std::string> m_ownedTacticKeys;
    std::vector<std::string> m_ownedTacticLevels;
    std::vector<int> m_ownedTacticZdl;
    std::vector<int> m_ownedTacticCoefficient;
    float m_offPositionFactor = 0;
    int m_staminaFloor = 0;
    std::array<int, kQuarters> m_tacticOwned{};
    std::array<std::string, kQuarters> m_curTactic;
    std::array<std::string, kQuarters> m_loadedTactic;
    int m_tacticPowerByPosition[kCourt][kQuarters] = {};
    int m_powerByPosition[kCourt][kQuarters] = {};
    int m_openSeats = 0;  // "kc"
    int m_stripSize = 0;
    int m_curQuarter = 1;
    int m_nowCapacity = 0;
    int m_totalCapacity = 0;
    std::vector<std::string> m_alternateOrder;

private:
    int bonus(const PlayerDetailInfo& r, int q) const;
    bool played(const std::string& key, int q) const;
    void swapRecords(const std::string& a, const std::string& b);
};

}  // namespace lineup
