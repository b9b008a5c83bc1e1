#pragma once
// The numbers of the level-up and promotion pages, with no engine in them: star caps, growth
// values, the experience a material gives, the level-up preview (level search, bar, silver,
// power) and the promotion preview (caps, rating gains, salary, star power). The server
// decides the real outcome; these are what the pages show before and replay after.
#include <array>
#include <functional>
#include <optional>
#include <string>

namespace development {

constexpr int kRatings = 8;
// The highest level a player can have at all.
constexpr int kTopLevel = 99;
// A target of this level or more is refused by the level-up page.
constexpr int kRefusedLevel = 99;
constexpr int kMaxMaterials = 6;
constexpr int kPromotionMaterials = 2;

// The level a star count stops at before its next star: 20, 40, 60, 85 for 1-4 stars; 0 for
// any other count (five stars stop nowhere short of the top).
int starCap(int stars);
// The highest level a feed can reach at a star count (five stars: the top level).
int feedCap(int stars);
// Stands exactly on its star cap (1-4 stars only).
bool atStarCap(int stars, int level);

// Growth per level, in the growth string's field order (defence, shooting, teamwork, steals,
// stability, passing, speed, jumping). growth: "POS,g1,..,g8|POS,...". The first entry whose
// position equals `position` exactly; none when no entry matches or a field is no number.
std::optional<std::array<int, kRatings>> growthFor(const std::string& growth, const std::string& position);

// Experience a material gives when fed.
long long playerExperience(int quality, int level, int propExperience);
inline long long expCardExperience(int propExperience) { return propExperience; }

// Combat power of a level: base + (L / 10 + perLevel) * L * 2.
long long levelPower(int base, int perLevel, int level);

struct LevelUpInput {
    int stars = 1;
    int level = 1;
    int experience = 0;    // gathered inside the current level
    int power = 0;         // the player's combat power now
    long long gain = 0;    // experience of the chosen materials
    int materials = 0;     // how many were chosen (they all cost silver)
    int silverBase = 0;    // global_sjjc
    int silverPerLevel = 0;  // global_xhyb
    int powerPerLevel = 0;   // global_badl
    long long silver = 0;    // the balance
    // need_experience of a level; none when the table has no row for it.
    std::function<std::optional<int>(int)> need;
};

struct LevelUpPreview {
    bool atCap = false;
    bool found = false;        // a level was found (gain above 0, level below 100)
    int targetLevel = 0;
    long long leftover = 0;    // experience inside the target level after the feed
    long long powerGain = 0;
    long long newPower = 0;
    long long cost = 0;
    bool costOverBalance = false;
    long long denominator = 0;  // of the bar
    bool barShown = false;
    bool barFull = false;
    float barStart = 0;        // f1: the share already gathered
    float barAdded = 0;        // f2: the share the feed adds
    float levelsGained = 0;
    bool gainsShown = false;   // the rating gain labels show levels x growth
};

LevelUpPreview previewLevelUp(const LevelUpInput& in);

// ---- promotion ----

// The level caps now and after one more star (20 -> 40 ... 100 -> 0); 0 and 0 outside 1-5.
int promotionCapNow(int stars);
int promotionCapAfter(int stars);
// The factor of a star count in "n-f|n-f|...": the first of the first ten pieces for n; 0.
int starFactor(const std::string& pairs, int stars);
// int(rating * percent) * 0.01, truncated.
long long ratingGain(int rating, int percent);
// salary * (1 + factor) in single precision, truncated.
long long salaryAfter(int salary, float factor);
// Opened with a player: the star power it adds (f(stars) * d).
long long promotionPowerGain(int stars, int factorD, const std::string& pairs);
// Picked in the picker: the new star power minus the power its stars give now.
long long pickedPromotionPowerGain(int stars, int factorD, const std::string& pairs, int starPowerNow);

}  // namespace development
