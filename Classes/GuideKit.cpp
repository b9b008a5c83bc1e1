/*
 * Reads the panel and arrow layouts, adds them to a page and starts their timelines.
 * PanelThenArrow strings them together: showPanel, then touched, whose arrow callback is the place
 * to call pointAt, and clear at the end. It tracks one overlay at a time through a plain pointer
 * that it does not retain, so the page has to keep that node while the guide uses it.
 */
#include "GuideKit.h"
#include "Actions.h"
#include "Label.h"
#include "PageKit.h"

using namespace eng;

namespace guide {

OwnedLayout showPanel(Node* page, const std::string& text, int z) {
    OwnedLayout panel = readOwnedLayout(kPanelFile, page);
    if (!panel.root) return panel;
    panel.root->setPosition(Point(480, 320));
    page->addChild(panel.root, z);
    // A panel without a text label under tag 1 is still shown, with its text as the layout has it.
    if (auto* label = dynamic_cast<LabelTTF*>(panel.root->getChildByTag(1))) label->setString(text);
    panel.play("play");
    return panel;
}

Node* showArrow(Node* page, const Point& at, int z) {
    OwnedLayout arrow = readOwnedLayout(kArrowFile, page);
    if (!arrow.root) return nullptr;
    arrow.root->setPosition(at);
    page->addChild(arrow.root, z);
    arrow.play("play");
    return arrow.root;
}

Node* showArrowAt(Node* page, Node* target, int z) {
    OwnedLayout arrow = readOwnedLayout(kArrowFile, page);
    if (!arrow.root) return nullptr;
    // The position is relative to the target's parent but applied within the page, so the arrow
    // meets the target only where both share an origin and scale.
    if (target) arrow.root->setPosition(target->getPosition());
    page->addChild(arrow.root, z);
    arrow.play("play");
    return arrow.root;
}

PanelThenArrow::~PanelThenArrow() {
    if (m_panelReader) m_panelReader->release();
}

void PanelThenArrow::showPanel(Node* page, const std::string& text, int z) {
    // The qualifier is needed: the plain name would find this method instead of the free function.
    OwnedLayout panel = guide::showPanel(page, text, z);
    if (!panel.root) return;
    m_overlay = panel.root;
    if (m_panelReader) m_panelReader->release();
    m_panelReader = panel.reader;
    // Retained because touched plays "exit" from it long after the local layout is gone.
    m_panelReader->retain();
    m_panelShown = true;
}

void PanelThenArrow::touched(Node* page, Node* finger, std::function<void()> arrow, std::function<void()> then) {
    if (!m_panelShown) return;
    // Cleared before anything else, so a second touch cannot start the sequence twice.
    m_panelShown = false;
    if (m_panelReader && m_panelReader->getAnimationManager())
        m_panelReader->getAnimationManager()->runAnimationsForSequenceNamed("exit");
    kit::setShown(finger, false);
    // With a wait of 0.4 the arrow comes 0.4 s after the touch and then() at 0.8 s.
    page->runAction(Sequence::create(DelayTime::create(kPanelToArrowWait), CallFunc::create(std::move(arrow)),
                                     DelayTime::create(kPanelToArrowWait), CallFunc::create(std::move(then))));
}

void PanelThenArrow::pointAt(Node* page, Node* target, int z) {
    // The arrow is made before the old overlay goes, so a failed read leaves the panel tracked and
    // in place.
    Node* arrow = showArrowAt(page, target, z);
    if (!arrow) return;
    if (m_overlay) m_overlay->removeFromParent();
    m_overlay = arrow;
}

void PanelThenArrow::clear() {
    if (!m_overlay) return;
    m_overlay->removeFromParent();
    m_overlay = nullptr;
}

}  // namespace guide
