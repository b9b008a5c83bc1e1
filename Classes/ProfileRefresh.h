#pragma once
// The profile refresh ("abo") into the player state: every page that asks for it applies the
// reply here, so the city, the career stage and the pages to come keep one meaning of it.
#include "Containers.h"

struct ProfileApplied {
    // A reserve's number in "cbqno" is above a starter's in "bqno" (the city's lineup badge).
    bool reserveOutranksStarter = false;
};

// A key the reply lacks leaves its value as it was; so does a number that is no number.
ProfileApplied applyProfileRefresh(eng::Dictionary* p);
