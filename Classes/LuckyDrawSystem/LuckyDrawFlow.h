#pragma once
// What the card lottery's openers see of it. The page is LuckyMallSystem.h, opened through the
// page table ("LuckyMallSystem") or made here to be configured first.
class ScreenLayer;

class LuckyMallSystemDelegate {
public:
    virtual ~LuckyMallSystemDelegate() = default;
    // The lottery closed at the guide's step after the first scout.
    virtual void afterLuckyMallSystemFinish() {}
};

namespace lottery {

// A new lottery page (null when its layout could not be read); the opener adds it.
ScreenLayer* show();
// The opener's marker (callers pass 1); nothing on the page depends on it.
void setLayerBack(ScreenLayer* page, int back);
// Who hears the lottery close at the guide's step after the first scout; not owned.
void setDelegate(ScreenLayer* page, LuckyMallSystemDelegate* delegate);

}  // namespace lottery
