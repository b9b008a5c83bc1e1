#pragma once
// The pages that say they are up beneath a page, and the layer-depth flags an opener over it
// raises: one case of a table that checks which depth a tap takes.
#include "PlayerState.h"
#include <gtest/gtest.h>
#include <initializer_list>

namespace depthtest {

struct Beneath {
    bool zhandouli = false, trainingHall = false, careerRoad = false, reward = false;
};
struct Depths {
    bool second = false, fourth = false, fifth = false;
};

// The up flags as `b` has them and the depth flags down.
inline void placeBeneath(const Beneath& b) {
    global_bIsZhandouliLayerOpen = b.zhandouli;
    global_bIsTrainingOrSportHallLayerOpen = b.trainingHall;
    global_bIsCreerRoadLayerOpen = b.careerRoad;
    global_bIsGameRewardLayerOpen = b.reward;
    global_bIsSecondLayerOpen = global_bIsFourthLayerOpen = global_bIsFifthLayerOpen = false;
}

inline void clearBeneath() { placeBeneath(Beneath{}); }

inline void expectDepths(const Depths& d) {
    EXPECT_EQ(global_bIsSecondLayerOpen, d.second);
    EXPECT_EQ(global_bIsFourthLayerOpen, d.fourth);
    EXPECT_EQ(global_bIsFifthLayerOpen, d.fifth);
}

struct Case {
    const char* name;
    Beneath beneath;
    Depths depths;
};

// Each case: `open` puts the page on afresh (false: it could not), the up flags are placed,
// `tap` acts on the page, the depth flags are held to the case, the up flags lowered again.
template <class Open, class Tap>
void check(std::initializer_list<Case> cases, Open open, Tap tap) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!open()) {
            ADD_FAILURE() << "the page did not open";
            continue;
        }
        placeBeneath(c.beneath);
        tap();
        expectDepths(c.depths);
        clearBeneath();
    }
}

}  // namespace depthtest
