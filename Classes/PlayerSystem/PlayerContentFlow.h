#pragma once
// What the card lottery sees of the draw result view: how the view hands control back and how
// it is made. The view is PlayerContentSystem.h.
#include "Containers.h"

class ScreenLayer;

class PlayerContentSystemDelegate {
public:
    virtual ~PlayerContentSystemDelegate() = default;
    // Closed by its back button or the back key.
    virtual void afterPlayerContentSystemFinish() {}
    // Closed by its draw-once button.
    virtual void DrawOneTimeDelegate() {}
    // Closed by its draw-ten button.
    virtual void DrawTenTimeDelegate() {}
};

namespace drawresult {

// A new view showing the first of `cards` (each a dictionary with "pk"), telling `delegate`
// when it closes; null when its layout could not be read. The caller adds it.
ScreenLayer* show(eng::Array* cards, PlayerContentSystemDelegate* delegate);

}  // namespace drawresult
