#pragma once
// The welfare club's rules, with no engine in them: which missions a "patt" list shows and in
// which order, the online-time locks, the stamina gift's refusal, the keys whose icon only
// clicks, what counts as a tap, and the grid's rows.
#include <string>
#include <vector>

namespace weal {

// Entries read from one "ak" list at most: far more than the game has missions.
constexpr std::size_t kMaxEntries = 64;
constexpr int kAchieved = 1, kOpen = 0;
// A tap ends less than this many points above or below where it began.
constexpr float kTapSlop = 15;
constexpr const char* kStaminaGift = "FL1003";
constexpr int kFullStamina = 100;
// More missions than this raise the grid's frame over the tiles.
constexpr std::size_t kFrameRaisedAbove = 8;

struct Mission {
    std::string key;
    int state = kOpen;
    bool operator==(const Mission& o) const { return key == o.key && state == o.state; }
};

// The "ak" list ("key-state|..."), the tutorial step's filter (step 2: the first entry only;
// step 3: none), then the achieved entries before the open ones, each in list order; other
// states are left out.
std::vector<Mission> listedMissions(const std::string& ak, int tutorialStep);
// An online-time mission whose time has not come at `secondsOnline`.
bool onlineLocked(const std::string& key, int secondsOnline);
// Tapping its icon only clicks.
bool isPlainIcon(const std::string& key);
// The stamina gift while the stamina reads exactly full: refused without a request.
bool staminaGiftRefused(const std::string& key, const std::string& stamina);
bool isTap(float startY, float endY);
// Two tiles a row.
std::size_t rows(std::size_t missions);

}  // namespace weal
