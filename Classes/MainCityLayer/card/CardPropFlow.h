#pragma once
// What the card bag's openers need of it: how it reports back. The page itself is
// CardProp.h, opened through the page table ("CCardProp").

class CCardPropDelegate {
public:
    virtual ~CCardPropDelegate() = default;
    // The page closed (only after changeDelegateData).
    virtual void afterCCardPropDelegateFinish() {}
};

class ScreenLayer;

namespace cardbag {

// The card bag `page` shows the unused cards (the inventory); any other page is left as it is.
void showInventory(ScreenLayer* page);

}  // namespace cardbag
