#pragma once
// The ladder's numbers and texts, with no engine in them: the prestige titles, where each row
// of the ranking list goes in the three rank regimes, the daily reward's text and the points
// shop's price list.
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace ladder {

// Figures from the server are held to these before they are shown or counted with.
constexpr int kMaxFigure = 999999999;
constexpr int kMaxRank = 9999999;
// Rows of one list the page builds at most (the server sends nine).
constexpr int kMaxRows = 60;
constexpr int kStartersPerRow = 5;
constexpr int kMaxStars = 5;
constexpr int kMaxQuality = 15;
// A touch whose end lies this far above or below its start is a scroll.
constexpr float kTapSlack = 5;
constexpr double kRowPitch = 1.05;
constexpr int kGoods = 8;
constexpr int kSilverGood7 = 10000, kSilverGood8 = 50000;

struct Title {
    int from;               // prestige from which the title holds
    const char* name;
    const char* bonus;      // as the five bonus labels show it
    int picture;            // "TT_%d.png"
};
// The row of the prestige: the last whose `from` is not above it (the first below 0).
const Title& titleFor(int prestige);
const std::array<Title, 6>& titles();
std::string titlePicture(const Title& t);

// The list. ownRank is the club's rank (1 = best), j a row's list index, rowRank its "pm".
// Slot 0 is the top line.
int slotOf(int ownRank, int j, int rowRank, int rows);
// The list index of the club's own row.
int ownIndex(int ownRank);
// The first three of a list whose club is below the ninth cannot be challenged.
bool isTopThreeState(int ownRank, int j);
// The popup of row j offers no challenge.
bool challengeHidden(int ownRank, int j);
// The container's start: the top of the list at the top of the view (rank 4 or better), the
// bottom at the bottom (9 or worse), in between so the club's row is the view's last line.
float containerY(int ownRank, int rows, float rowHeight, float viewHeight);
// The row in slot `slot` of a list of `rows` rows.
float rowY(int rows, float rowHeight, int slot);

// One starter of a row's "bi" part: player key and star count (0 when the part has none).
struct Starter {
    std::string key;
    int stars = 0;
};
// The first five parts of "bi" ('|'), each "key-stars".
std::vector<Starter> startersOf(const std::string& bi);

// The daily reward's text. itemName/cardName are null when "ik"/"pk" are empty.
std::string rewardText(const std::string* itemName, const std::string* cardName, const std::string& cardCount,
                       int gold, int silver, int experience);
// "pk": card key and count, split at the first '-' (a count of "1" when there is none).
std::pair<std::string, std::string> cardAndCount(const std::string& pk);

// The shop's price list: the first eight '|' parts; an unreadable or missing one has no price.
std::array<std::optional<int>, kGoods> pricesOf(const std::string& list);
// A good can be bought from the points when it has a price the points cover.
bool canBuy(const std::optional<int>& price, int points);
// The silver a good adds to the local balance.
int silverOf(int good);

}  // namespace ladder
