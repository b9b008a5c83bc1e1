/*
 * Stateless arithmetic and string checks: each result depends on the arguments and constants
 * alone, so the functions can be called in any order.
 */
#include "PlayerSystem/RosterModel.h"
#include <algorithm>

namespace roster {

int boundedSeats(long long count) {
    return static_cast<int>(std::clamp<long long>(count, 0, kMaxSeatCount));
}

RowStack rowStack(int players, int benchSeats, int lockedSeats) {
    RowStack s;
    s.players = std::max(players, 0);
    s.locked = boundedSeats(lockedSeats);
    // Six players, 3 bench seats and 2 locked seats give 8 owned, 2 empty and 10 rows; ten players
    // give 0 empty and 12 rows.
    const int owned = kBaseSeats + boundedSeats(benchSeats);
    s.empty = std::max(owned - s.players, 0);
    s.contentRows = std::max(owned, s.players) + s.locked;
    return s;
}

int clampSelection(int index, int size) {
    // Tested first because std::clamp needs its lower bound not above its upper one, and size 0
    // would make that -1.
    if (size <= 0) return -1;
    return std::clamp(index, 0, size - 1);
}

int starUpLevel(int stars) {
    static const int kCaps[5] = {20, 40, 60, 85, 100};
    return stars >= 1 && stars <= 5 ? kCaps[stars - 1] : 0;
}

bool mayStarUp(int stars, int level) { return starUpLevel(stars) != 0 && level == starUpLevel(stars); }
bool mayLevelUp(int level) { return level < kLevelCap; }
bool mayTakeOff(int players) { return players >= kTakeOffMinimum; }

Rgb nameColour(int quality) {
    static const Rgb kBands[5] = {{102, 102, 102}, {49, 148, 0}, {0, 143, 254}, {207, 1, 231}, {255, 132, 0}};
    if (quality < 1 || quality > 15) return {0, 0, 0};
    // Three qualities share a band: 1-3 give index 0, 13-15 index 4.
    return kBands[(quality - 1) / 3];
}

int slotOfPosition(const std::string& wz) {
    if (wz.size() != 1 || wz[0] < '1' || wz[0] > '5') return -1;
    return wz[0] - '1';
}

int itemColour(const std::string& itemKey, int slot) {
    if (slot < 0 || slot >= kSlots || itemKey.size() != 6 || itemKey.compare(0, 2, "zb") != 0) return 0;
    // "zb3002" in slot 1 passes each check and gives 3.
    if (itemKey[2] < '1' || itemKey[2] > '5' || itemKey.compare(3, 2, "00") != 0) return 0;
    if (itemKey[5] != static_cast<char>('1' + slot)) return 0;
    return itemKey[2] - '0';
}

}  // namespace roster
