#pragma once
// What the roster page's openers need of it. The page itself is PlayerSystem.h, opened through
// the page table ("PlayerSystem").
#include <string>
class ScreenLayer;

namespace roster {

// The roster page `page` shows the club of `userKey` as the player's own; any other page is
// left as it is.
void showOwnClub(ScreenLayer* page, const std::string& userKey);

}  // namespace roster
