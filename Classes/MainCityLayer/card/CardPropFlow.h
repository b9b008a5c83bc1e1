#pragma once
// What the card bag's openers need of it: how it reports back. The page itself is
// CardProp.h, opened through the page table ("CCardProp").

class CCardPropDelegate {
public:
    virtual ~CCardPropDelegate() = default;
    // The page closed (only after changeDelegateData).
    virtual void afterCCardPropDelegateFinish() {}
};
