#pragma once
// What the team-strength page's openers need of it. The page itself is FightingSystem.h,
// opened through the page table ("FightingSystem").
#include <string>
class ScreenLayer;

namespace strength {

// The strength page `page` shows the club of `userKey` as the player's own; any other page is
// left as it is.
void showOwnClub(ScreenLayer* page, const std::string& userKey);

}  // namespace strength
