/*
 * Turns the career road's raw values (tutorial step, row counts, scroll offsets, separated
 * strings) into slot counts, stages, frames and texts. The functions keep no state, so the same
 * input gives the same answer. The stage page chains two of them: slotCount first, then
 * currentStageFor, which needs that count to hold the zone inside the page.
 */
#include "CreerRoadSystem/CreerRoadRules.h"
#include "ReadInt.h"
#include "TextUtils.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace career {

std::string cityKey(int city) {
    char key[16];
    std::snprintf(key, sizeof key, "sy%04d", city);
    return key;
}

int cityOfKey(const std::string& key) {
    if (key.compare(0, 2, "sy") != 0) return 0;
    // Reads up to six digits, so "sy0012" gives 12; "sy" alone or another prefix gives 0.
    std::size_t end = 2;
    while (end < key.size() && end < 8 && key[end] >= '0' && key[end] <= '9') ++end;
    return end > 2 ? eng::readInt(key.substr(2, end - 2)).value_or(0) : 0;
}

int cityCount(int tutorialStep) {
    return tutorialStep == 1 || tutorialStep == 2 || tutorialStep == 6 ? 1 : kCities;
}

Snap snapFor(float offsetX) {
    Snap s;
    const float r = std::fmod(std::trunc(offsetX), kPitch);
    if (r >= 0) {
        s.atStart = true;
        return s;
    }
    // Offsets run negative, so r lies between -kPitch and 0. At -700, r is -239.13, past half a
    // card, and the target is -921.74, two whole cards; at -500, r is -39.13 and the target falls
    // back to -460.87.
    s.targetX = r < -kHalfPitch ? offsetX - (r + kPitch) : offsetX - r;
    s.seconds = (r + kPitch) / 600;
    return s;
}

bool highlightShown(float offsetX, float highlightX) {
    const float x = offsetX + highlightX;
    return x > 250 && x < 710;
}

int zoneForNextCity(int n, int clearedCities, int currentStage) {
    // A city already cleared opens on slot 11, which currentStageFor lowers to the last slot when
    // the page has fewer; a city beyond the next one starts at 0.
    if (n < clearedCities) return kNextCitySlot;
    return n == clearedCities ? currentStage : 0;
}

int slotCount(int npcRows, int tutorialStep) {
    if (tutorialStep == 1) return 3;
    if (tutorialStep == 6) return 4;
    return std::clamp(npcRows, 0, kMaxNpcSlots) + 2;
}

int currentStageFor(int showZone, int slots) {
    if (showZone == -1 || showZone >= slots) return slots - 1;
    return std::max(showZone, 0);
}

std::string qualityFrame(const std::string& qualities) {
    int best = 0;
    std::vector<std::string> parts;
    myCutString(qualities, '|', parts);
    for (const std::string& q : parts) best = std::max(best, eng::readInt(q).value_or(0));
    static const char* const kFrames[5] = {"public_gray_bg1.png", "public_green_bg1.png", "public_blue_bg1.png",
                                           "public_purple_bg1.png", "public_yellow_bg1.png"};
    // Grades go three to a frame: "2|7" has 7 as its highest, (7 - 1) / 3 is 2, the blue one.
    if (best < 1 || best > 15) return std::string();
    return kFrames[(best - 1) / 3];
}

bool rewardClaimed(const std::string& claimed, const std::string& roomKey) {
    std::vector<std::string> parts;
    myCutString(claimed, '-', parts);
    return std::find(parts.begin(), parts.end(), roomKey) != parts.end();
}

std::string giftText(const std::string& ik, const std::string& pk, const std::string& t, const std::string& e,
                     const std::string& g, const NameLookup& name) {
    std::string text;
    // "key-count": the name of the key and the count.
    auto item = [&](const std::string& value, const char* table, const char* column) {
        if (value.empty()) return;
        std::vector<std::string> parts;
        myCutString(value, '-', parts);
        const std::string key = parts.empty() ? std::string() : parts[0];
        const std::string count = parts.size() > 1 ? parts[1] : std::string();
        std::string shown = name ? name(table, column, key) : std::string();
        if (shown.empty()) shown = key;
        text += "获得" + shown + count + "个\n";
    };
    item(ik, "zq_items", "i_name");
    item(pk, "zq_prop", "p_name");
    if (!t.empty()) text += "获得" + t + "金币\n";
    if (!e.empty()) text += "获得" + e + "经验\n";
    if (!g.empty()) text += "获得" + g + "银币\n";
    return text;
}

}  // namespace career
