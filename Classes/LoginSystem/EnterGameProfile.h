#pragma once
// The club profile that the enter-game reply ("zh") and the club-creation reply carry, and
// its one mapping into the player state. Every login screen that enters the game, and team
// creation, fill the state through it.
#include "Containers.h"

// Writes each of the 39 profile keys into its player-state field once, in the order the
// profile lists them; nothing else (no stored setting, no server field). A missing key reads
// as the empty text (0 for numbers). Null does nothing.
void applyEnterGameProfile(eng::Dictionary* profile);
