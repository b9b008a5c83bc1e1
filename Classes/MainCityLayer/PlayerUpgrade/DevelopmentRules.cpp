/*
 * Works out the preview figures from plain numbers and packed strings. previewLevelUp does most of
 * the level-up side, leaning on feedCap, atStarCap and levelPower; the promotion side is a set of
 * small independent formulas, with starFactor reading the factor both power gains need. No state
 * is kept, so calls may come in any order, and products are widened to long long before they can
 * outgrow an int.
 */
#include "MainCityLayer/PlayerUpgrade/DevelopmentRules.h"
#include "ReadInt.h"
#include <algorithm>
#include <vector>

namespace development {

namespace {

// Empty pieces are kept, so field positions hold: "a||b" gives three pieces. An empty text gives
// none at all.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return out;
}

// Caps now (first five) and after one more star (last five), by star count 1-5.
constexpr signed char kPromotionCaps[10] = {20, 40, 60, 85, 100, 40, 60, 85, 100, 0};

}  // namespace

int starCap(int stars) {
    switch (stars) {
    case 1: return 20;
    case 2: return 40;
    case 3: return 60;
    case 4: return 85;
    default: return 0;
    }
}

int feedCap(int stars) {
    const int cap = starCap(stars);
    return cap == 0 ? kTopLevel : cap;
}

// The test against 0 keeps "no cap" from matching a player at level 0. Only the exact level
// counts, not one above the cap.
bool atStarCap(int stars, int level) { return starCap(stars) != 0 && level == starCap(stars); }

// The first entry for the position decides: if it is short or holds a bad number the result is
// none, and later entries are not tried. "C,1,2,3,4,5,6,7,8" gives values[0] = 1 and values[7] =
// 8.
std::optional<std::array<int, kRatings>> growthFor(const std::string& growth, const std::string& position) {
    for (const std::string& entry : split(growth, '|')) {
        const std::vector<std::string> fields = split(entry, ',');
        if (fields.empty() || fields[0] != position) continue;
        if (fields.size() < kRatings + 1) return std::nullopt;
        std::array<int, kRatings> values{};
        for (int i = 0; i < kRatings; ++i) {
            auto v = eng::readInt(fields[i + 1]);
            if (!v) return std::nullopt;
            values[i] = *v;
        }
        return values;
    }
    return std::nullopt;
}

long long playerExperience(int quality, int level, int propExperience) {
    return (static_cast<long long>(quality) + level) * 500 + propExperience;
}

// level / 10 is whole division, so the rate steps up every ten levels: with base 0 and perLevel 3,
// level 9 gives 3 * 9 * 2 = 54 and level 10 gives 4 * 10 * 2 = 80.
long long levelPower(int base, int perLevel, int level) {
    return base + (static_cast<long long>(level / 10) + perLevel) * level * 2;
}

LevelUpPreview previewLevelUp(const LevelUpInput& in) {
    LevelUpPreview out;
    out.targetLevel = in.level;
    out.newPower = in.power;
    out.atCap = atStarCap(in.stars, in.level);
    if (in.gain != 0 && in.level < 100) {
        const long long total = in.gain + in.experience;
        long long sum = 0;
        long long need = 0;
        // Walks up while the total exceeds the summed needs. Level 10 with 50 gathered and 400
        // gained has 450; needs of 100, 150 and 300 stop it at level 12 with sum 250 and 200 left
        // over. A missing row counts as 0, and the kTopLevel test ends the loop in any case.
        int k = in.level;
        for (;; ++k) {
            need = in.need ? in.need(k).value_or(0) : 0;
            if (k >= kTopLevel || sum + need >= total) break;
            sum += need;
        }
        out.found = true;
        if (k == in.level) {
            out.denominator = sum + need;
        } else {
            out.targetLevel = std::min(k, feedCap(in.stars));
            out.leftover = total - sum;
            out.powerGain = levelPower(0, in.powerPerLevel, out.targetLevel) - levelPower(0, in.powerPerLevel, in.level);
            out.denominator = sum;
        }
        out.newPower = in.power + out.powerGain;
        // The price uses the level before the feed, not the target: base 100, 10 per level, level
        // 12 and 3 materials cost (100 + 120) * 3 = 660.
        out.cost = (static_cast<long long>(in.silverBase) + static_cast<long long>(in.silverPerLevel) * in.level) *
                   in.materials;
        out.costOverBalance = out.cost > in.silver;
        if (out.atCap) {
            out.barShown = out.barFull = true;
            out.levelsGained = 1.0f;
        } else if (out.denominator > 0) {
            out.barShown = true;
            out.barStart = static_cast<float>(in.experience) / static_cast<float>(out.denominator);
            // Cut off so that start and added share never pass a full bar. With 50 gathered, 100
            // gained and a need of 200 it is 0.25 + 0.5, and levelsGained becomes the fraction
            // 0.75.
            out.barAdded = std::min(static_cast<float>(in.gain) / static_cast<float>(out.denominator), 1 - out.barStart);
            if (out.targetLevel == in.level) {
                out.levelsGained = out.barStart + out.barAdded;
                out.leftover = in.gain + in.experience;
            }
        }
    }
    if (out.targetLevel - in.level >= 1) {
        out.levelsGained = static_cast<float>(out.targetLevel - in.level);
        out.gainsShown = true;
    }
    return out;
}

// Three stars read index 2 (60) here and index 7 (85) in promotionCapAfter. Unlike starCap, five
// stars give 100.
int promotionCapNow(int stars) { return stars >= 1 && stars <= 5 ? kPromotionCaps[stars - 1] : 0; }

int promotionCapAfter(int stars) { return stars >= 1 && stars <= 5 ? kPromotionCaps[stars + 4] : 0; }

// In "1-10|2-15" two stars give 15. Pieces without a readable star count are passed over; a
// matching piece with an unreadable factor gives 0.
int starFactor(const std::string& pairs, int stars) {
    const std::vector<std::string> pieces = split(pairs, '|');
    for (size_t i = 0; i < pieces.size() && i < 10; ++i) {
        const std::vector<std::string> nf = split(pieces[i], '-');
        if (nf.size() < 2 || eng::readInt(nf[0]) != stars) continue;
        return eng::readInt(nf[1]).value_or(0);
    }
    return 0;
}

long long ratingGain(int rating, int percent) {
    const long long product = static_cast<long long>(rating) * percent;
    return static_cast<long long>(static_cast<double>(product) * 0.01);
}

// The range test is negated so that a NaN, which fails every comparison, also ends as 0.
long long salaryAfter(int salary, float factor) {
    const float after = static_cast<float>(salary) * (1.0f + factor);
    // A figure no long long holds is no salary: shown as 0.
    if (!(after > -9.0e18f && after < 9.0e18f)) return 0;
    return static_cast<long long>(after);
}

long long promotionPowerGain(int stars, int factorD, const std::string& pairs) {
    const long long f = starFactor(pairs, stars);
    return f * factorD * (static_cast<long long>(stars) + 1) - static_cast<long long>(stars) * factorD * f;
}

// Takes the factor of the next star count, where promotionPowerGain uses the current one. With
// "2-15|3-20", two stars, factorD 3 and 90 now, it is 3 * 3 * 20 - 90 = 90.
long long pickedPromotionPowerGain(int stars, int factorD, const std::string& pairs, int starPowerNow) {
    const long long f = starFactor(pairs, stars + 1);
    return (static_cast<long long>(stars) + 1) * factorD * f - starPowerNow;
}

}  // namespace development
