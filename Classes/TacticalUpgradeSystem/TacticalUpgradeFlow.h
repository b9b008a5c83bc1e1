#pragma once
// What the tactics page's openers need of it: how it reports back. The page itself is
// TacticalUpgradeSystem.h, opened through the page table ("TacticalUpgradeSystem").

class TacticalUpgradeSystemDelegate {
public:
    virtual ~TacticalUpgradeSystemDelegate() = default;
    virtual void afterTacticalUpgradeSystemFinish() {}
};
