#pragma once
// What the player information popup's opener needs of it: how it reports back. The popup
// itself is PlayerInformation.h.
#include "Containers.h"

class PlayerInformationDelegate {
public:
    virtual ~PlayerInformationDelegate() = default;
    // Closed through the close path after a change (the lineup reloads).
    virtual void afterPlayerInformationFinish() {}
    // The record is valid during the call only; keep it by retaining it.
    virtual void addPlayerUpgradeSystem(eng::Dictionary* player) { (void)player; }
    virtual void addPlayerPromoteStepSystem(eng::Dictionary* player) { (void)player; }
};
