#pragma once
// The roster-full popup: shown instead of a match or a draw while the roster is full. It
// offers feeding players (the level-up page), the card inventory (to sell cards) or going
// back; it only closes and tells its opener, which opens the page. Modal while open.
#include "ScreenLayer.h"

class OverflowPlayerSystemDelegate {
public:
    virtual ~OverflowPlayerSystemDelegate() = default;
    // "tunshiAction": open the player level-up page.
    virtual void addPlayerUpgradeSystem() {}
    // "chushouAction": open the card inventory.
    virtual void addPlayerPromoteStepSystem() {}
};

class OverflowPlayerSystem : public ScreenLayer {
public:
    static constexpr const char* kLayoutFile = "OverflowPlayerSystem.ccbi";

    static OverflowPlayerSystem* create();
    static OverflowPlayerSystem* ShowOverflowPlayerSystem();
    OverflowPlayerSystem();

    void tunshiAction(eng::Ref* sender);
    void chushouAction(eng::Ref* sender);
    void returnAction(eng::Ref* sender);

    // The opener; null until it sets it.
    OverflowPlayerSystemDelegate* m_pDelegate = nullptr;

private:
    // Logs the button, clicks, closes; returns the delegate taken before closing.
    OverflowPlayerSystemDelegate* closeFor(const char* logLine);
};

ENG_LAYOUT_LOADER(OverflowPlayerSystemLayerLoader, OverflowPlayerSystem, eng::LayerLoader);
