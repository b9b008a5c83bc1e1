/*
 * Chooses a depth flag by testing the page-open flags in order, first match wins, and returns its
 * address without writing to it; raising it is the caller's step.
 */
#include "PageDepths.h"
#include "PlayerState.h"

namespace depth {

bool* lineupPlayerCard() {
    if (global_bIsZhandouliLayerOpen) return &global_bIsFourthLayerOpen;
    if (global_bIsTrainingOrSportHallLayerOpen) return global_bIsGameRewardLayerOpen ? &global_bIsFourthLayerOpen : nullptr;
    if (global_bIsCreerRoadLayerOpen && global_bIsGameRewardLayerOpen) return &global_bIsFifthLayerOpen;
    return nullptr;
}

bool* lineupCardBag() {
    if (global_bIsTrainingOrSportHallLayerOpen) return &global_bIsFourthLayerOpen;
    // The career road comes before the strength page: with both flags up this returns the fifth,
    // while lineupPlayerCard() returns the fourth.
    if (global_bIsCreerRoadLayerOpen) return &global_bIsFifthLayerOpen;
    if (global_bIsZhandouliLayerOpen) return &global_bIsFourthLayerOpen;
    return &global_bIsSecondLayerOpen;
}

bool* tacticUpgrade() {
    if (global_bIsZhandouliLayerOpen || global_bIsTrainingOrSportHallLayerOpen) return &global_bIsFourthLayerOpen;
    if (global_bIsCreerRoadLayerOpen) return &global_bIsFifthLayerOpen;
    return &global_bIsSecondLayerOpen;
}

}  // namespace depth
