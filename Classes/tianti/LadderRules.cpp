/*
 * Pure calculations for the ladder page and its shop, with no state beyond a constant title table.
 * The list functions work together: slotOf turns a list index into a line, rowY turns the line
 * into a height, and containerY scrolls the club's own row into view. The rest parses server
 * strings.
 */
#include "tianti/LadderRules.h"
#include "ReadInt.h"
#include "TextUtils.h"
#include <algorithm>

namespace ladder {

namespace {
// Must stay sorted by rising threshold, since titleFor keeps the last row that fits.
const std::array<Title, 6> kTitles = {{
    {0, "平民", "0 %", 0},
    {240, "男爵", "0.3 %", 1},
    {1000, "子爵", "0.6 %", 2},
    {3000, "伯爵", "0.9 %", 3},
    {6000, "侯爵", "1.2 %", 4},
    {9000, "公爵", "1.5 %", 5},
}};
}  // namespace

const std::array<Title, 6>& titles() { return kTitles; }

const Title& titleFor(int prestige) {
    const Title* t = &kTitles[0];
    for (const Title& row : kTitles)
        if (prestige >= row.from) t = &row;
    return *t;
}

std::string titlePicture(const Title& t) { return "TT_" + std::to_string(t.picture) + ".png"; }

// Up to rank 3 the list order is kept; from 4 to 9 a row's own rank decides, so rank 6 goes to
// slot 5.
int slotOf(int ownRank, int j, int rowRank, int rows) {
    if (ownRank <= 3) return j;
    // Placed by its own rank, held to the list so a wrong rank cannot send it far away.
    if (ownRank <= 9) return std::clamp(rowRank, 1, std::max(rows, 1)) - 1;
    // The first three stay on top and the rest are reversed: index 3 goes to slot 8, index 8 to
    // slot 3. This counts on nine rows.
    return j <= 2 ? j : 11 - j;
}

// From rank 4 on, the club's own row follows the three leaders, at index 3.
int ownIndex(int ownRank) { return ownRank <= 3 ? ownRank - 1 : 3; }

bool isTopThreeState(int ownRank, int j) { return ownRank > 9 && j >= 0 && j <= 2; }

bool challengeHidden(int ownRank, int j) { return isTopThreeState(ownRank, j) || j == ownIndex(ownRank); }

float containerY(int ownRank, int rows, float rowHeight, float viewHeight) {
    if (ownRank >= 9) return 0;
    // Rank 6 with height 100 gives -3 * 105 = -315. Its row, at 320 in a list of nine, then shows
    // at 5, the bottom line.
    if (ownRank >= 5) return static_cast<float>((ownRank - 9) * rowHeight * kRowPitch);
    return static_cast<float>(-(rows * rowHeight * kRowPitch - viewHeight));
}

// Heights count from the bottom: of nine rows of 100, slot 0 lies at 845 and slot 8 at 5.
float rowY(int rows, float rowHeight, int slot) {
    return static_cast<float>((rows * rowHeight * kRowPitch - rowHeight) - slot * rowHeight * kRowPitch);
}

std::vector<Starter> startersOf(const std::string& bi) {
    std::vector<Starter> out;
    std::vector<std::string> parts;
    myCutString(bi, '|', parts);
    for (const std::string& part : parts) {
        if (static_cast<int>(out.size()) == kStartersPerRow) break;
        std::vector<std::string> pieces;
        myCutString(part, '-', pieces);
        Starter s;
        if (!pieces.empty()) s.key = pieces[0];
        if (pieces.size() > 1) s.stars = std::clamp(eng::readInt(pieces[1]).value_or(0), 0, kMaxStars);
        out.push_back(s);
    }
    return out;
}

std::string rewardText(const std::string* itemName, const std::string* cardName, const std::string& cardCount,
                       int gold, int silver, int experience) {
    std::string text = "恭喜您获得 ";
    if (itemName) text += *itemName + " ";
    if (cardName) text += *cardName + "×" + cardCount + " ";
    const std::pair<const char*, int> amounts[] = {{"金币", gold}, {"银币", silver}, {"经验", experience}};
    for (const auto& [what, n] : amounts)
        if (n != 0) text += std::string(what) + std::to_string(n) + "  ";
    return text + ",奖励已发放到您的游戏帐号当中  ";
}

std::pair<std::string, std::string> cardAndCount(const std::string& pk) {
    // "12-3" gives key 12 and count 3; later dashes stay in the count.
    const std::size_t dash = pk.find('-');
    if (dash == std::string::npos) return {pk, "1"};
    return {pk.substr(0, dash), pk.substr(dash + 1)};
}

std::array<std::optional<int>, kGoods> pricesOf(const std::string& list) {
    std::array<std::optional<int>, kGoods> prices{};
    std::vector<std::string> parts;
    myCutString(list, '|', parts);
    // Positions are kept: "100|x|50" prices the first and third goods and leaves the second
    // without one.
    for (std::size_t i = 0; i < parts.size() && i < prices.size(); ++i) {
        std::optional<int> v = eng::readInt(parts[i]);
        if (v && *v >= 0 && *v <= kMaxFigure) prices[i] = v;
    }
    return prices;
}

bool canBuy(const std::optional<int>& price, int points) { return price && points >= *price; }

int silverOf(int good) { return good == 7 ? kSilverGood7 : good == 8 ? kSilverGood8 : 0; }

}  // namespace ladder
