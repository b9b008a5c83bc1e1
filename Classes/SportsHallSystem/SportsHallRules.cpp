/*
 * Picks a gift's frame from a table, level 1 reading entry 0 and level 5 entry 4.
 */
#include "SportsHallSystem/SportsHallRules.h"

namespace hall {

const char* giftFrame(int level) {
    static const char* const kFrames[] = {"public_gray_bg.png", "public_green_bg.png", "public_blue_bg.png",
                                          "public_purple_bg.png", "public_yellow_bg.png"};
    return level >= 1 && level <= 5 ? kFrames[level - 1] : nullptr;
}

}  // namespace hall
