/*
 * Keeps one sprite sheet loaded for as long as the user count is above zero.
 */
#include "MainCityLayer/Friend/FriendShared.h"
#include "Sprite.h"

namespace friendsheet {

namespace {
int g_users = 0;
}

void take() {
    // Reloads for a later user too if the cache has dropped the sheet.
    if (g_users++ == 0 || !eng::SpriteFrameCache::shared().isSheetLoaded(kSheet))
        eng::SpriteFrameCache::shared().addSpriteFramesWithFile(kSheet);
}

void giveBack() {
    if (g_users <= 0) return;
    if (--g_users == 0) eng::SpriteFrameCache::shared().removeSpriteFramesFromFile(kSheet);
}

int users() { return g_users; }

}  // namespace friendsheet
