/*
 * Maps a card's numeric grades to frame names and puts frames on sprites, leaving the picture as
 * it is when there is nothing to show.
 */
#include "CardPictures.h"
#include "Sprite.h"

using namespace eng;

void showFrame(Sprite* sprite, const std::string& frameName) {
    // No logo or picture yet (a club being made): the layout's picture stays.
    if (!sprite || frameName.empty()) return;
    SpriteFrame* frame = SpriteFrameCache::shared().spriteFrameByName(frameName);
    if (frame) sprite->setDisplayFrame(frame);  // the cache logs a missing one
}

// A null pointer cannot become the std::string that showFrame takes, so callers have to check the
// result first.
const char* qualityFrame(int q) {
    if (q >= 1 && q <= 3) return "public_sportsman_white_80.png";
    if (q >= 4 && q <= 6) return "public_sportsman_green_80.png";
    if (q >= 7 && q <= 9) return "public_sportsman_blue_80.png";
    if (q >= 10 && q <= 12) return "public_sportsman_purple_80.png";
    if (q >= 13 && q <= 15) return "public_sportsman_yellow_80.png";
    return nullptr;
}

const char* gradeFrame(int g) {
    static const char* const frames[] = {"public_position_gray.png", "public_position_green.png",
                                         "public_position_blue.png", "public_position_purple.png",
                                         "public_position_yellow.png"};
    // Band 1 reads index 0 and band 5 index 4; the range test comes first, so 0 or 6 gives null.
    return g >= 1 && g <= 5 ? frames[g - 1] : nullptr;
}
