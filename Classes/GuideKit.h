#pragma once
// The tutorial's message panel and pointing arrow, as the pages put them on: the panel
// centred on the 960x640 canvas with its text in the label of tag 1, the arrow at a point,
// each with its "play" timeline started. GuidePanelThenArrow is the panel a touch sends away,
// after which the arrow points at the one button the player may press.
#include "Node.h"
#include "ScreenLayer.h"
#include <functional>
#include <string>

namespace guide {

constexpr const char* kPanelFile = "guideMsgPanel.ccbi";
constexpr const char* kArrowFile = "guideArrow.ccbi";
// How long the panel's leaving takes before the arrow comes, and the arrow before the button.
constexpr float kPanelToArrowWait = 0.4f;

// The panel on `page` at `z` saying `text`; its reader keeps the "exit" timeline. Empty when
// the file cannot be read.
OwnedLayout showPanel(eng::Node* page, const std::string& text, int z);
// The arrow on `page` at `z` at the point; null when the file cannot be read.
eng::Node* showArrow(eng::Node* page, const eng::Point& at, int z);
// The arrow at `target`'s position; with no target it stays where its layout puts it.
eng::Node* showArrowAt(eng::Node* page, eng::Node* target, int z);

class PanelThenArrow {
public:
    ~PanelThenArrow();

    void showPanel(eng::Node* page, const std::string& text, int z);
    // The first touch while the panel is up sends it away ("exit"), hides the blinking
    // `finger`, then after the wait puts `arrow()` up and after another wait calls `then()`.
    // Later touches do nothing here. The page runs the waits, so they stop with it.
    void touched(eng::Node* page, eng::Node* finger, std::function<void()> arrow, std::function<void()> then);
    // Replaces what the guide shows by the arrow at `target` (see showArrowAt).
    void pointAt(eng::Node* page, eng::Node* target, int z);
    // Takes down what the guide shows.
    void clear();

    bool panelShown() const { return m_panelShown; }
    eng::Node* shown() const { return m_overlay; }

private:
    eng::Node* m_overlay = nullptr;  // the panel, then the arrow
    eng::LayoutReader* m_panelReader = nullptr;
    bool m_panelShown = false;
};

}  // namespace guide
