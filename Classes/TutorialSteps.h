#pragma once
// The beginner guide's steps by name (the step is beginnerGuideFlag, which the server's "nh"
// sets): 1 the first match, 2 the first scout, 3 a card from the bag into the lineup, 4 a
// drag on the lineup, 5 the first player upgrade, 6 the second match, 7 the guide's last
// panel; from 8 on the guide is over.
#include "PlayerState.h"

namespace tutorial {

constexpr int kFirstMatch = 1, kFirstScout = 2, kLineupBag = 3, kLineupDrag = 4, kFirstUpgrade = 5,
              kSecondMatch = 6, kLastPanel = 7;

inline bool at(int step) { return beginnerGuideFlag == step; }
inline bool firstMatch() { return at(kFirstMatch); }
inline bool secondMatch() { return at(kSecondMatch); }
// One of the two guided matches, which play out on the first career stages.
inline bool guidedMatch() { return firstMatch() || secondMatch(); }
inline bool firstScout() { return at(kFirstScout); }
inline bool lineupBag() { return at(kLineupBag); }
inline bool lineupDrag() { return at(kLineupDrag); }
inline bool firstUpgrade() { return at(kFirstUpgrade); }
inline bool lastPanel() { return at(kLastPanel); }
// The back key (and the city's quit box) is the player's from the last panel on.
inline bool backKeyFree() { return beginnerGuideFlag >= kLastPanel; }
// Past the last panel: the guide is over.
inline bool guideOver() { return beginnerGuideFlag > kLastPanel; }

}  // namespace tutorial
