#pragma once
// The career road's numbers with no engine in them: city keys, the strip's pitch, snapping
// and lighting of the city map, the zone a city opens with, the stage page's slots and the
// career-gift text.
#include <functional>
#include <string>

namespace career {

constexpr int kCities = 30;
// Slot indices of the stage page's fixed slots; NPC slots are 0-9.
constexpr int kRewardSlot = 10;
constexpr int kNextCitySlot = 11;
constexpr int kMaxNpcSlots = 10;
// The city map's page pitch and half pitch: w/1.15 of a card 530 px wide, and half of it.
constexpr float kPitch = 460.87f;
constexpr float kHalfPitch = 230.435f;

// "sy%04d" of a city number.
std::string cityKey(int city);
// The number after "sy" (its leading digits); 0 when there is none.
int cityOfKey(const std::string& key);
// Cities on the map: one while the tutorial is at step 1, 2 or 6.
int cityCount(int tutorialStep);

// Snapping after a drag's deceleration. atStart: the drag ended at or past the left end.
struct Snap {
    bool atStart = false;
    float targetX = 0;   // the offset to animate to
    float seconds = 0;   // how long, and when the lighting runs
};
Snap snapFor(float offsetX);
// A city's highlight is shown when its card is near the middle of the view.
bool highlightShown(float offsetX, float highlightX);
// The zone the stage page of city index n opens with, from the map's delegate calls.
int zoneForNextCity(int n, int clearedCities, int currentStage);

// The stage page: its slot count (NPC rows + 2; 3 at step 1, 4 at step 6) and the current
// stage it shows for a zone (held inside the slots).
int slotCount(int npcRows, int tutorialStep);
int currentStageFor(int showZone, int slots);
// The frame picture of a "|"-list of grades by the highest one; empty outside 1-15.
std::string qualityFrame(const std::string& qualities);
// Whether the city's reward is among the claimed ones ("-"-separated keys).
bool rewardClaimed(const std::string& claimed, const std::string& roomKey);

// The career gift's text: a line per non-empty value. name(table, column, key) looks a
// name up; an unknown key shows the key itself.
using NameLookup = std::function<std::string(const char* table, const char* column, const std::string& key)>;
std::string giftText(const std::string& ik, const std::string& pk, const std::string& t, const std::string& e,
                     const std::string& g, const NameLookup& name);

}  // namespace career
