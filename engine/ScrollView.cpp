/*
 * Moves a container node inside a view by changing its position, which is the content offset. Drag
 * moves, deceleration steps, animation steps and direct calls go through applyOffset, which writes
 * the position and then reports it; setContainer and settleQuietly write it without a report. A
 * drag leaves its latest movement in m_speed, and releasing the finger schedules a step that
 * shrinks this speed until it is low or an edge is reached, after which relocate animates the
 * content back inside its bounds. m_touchId names the one finger in charge, -1 for none.
 */
#include "ScrollView.h"
#include "Action.h"
#include <cmath>

CScrollView_CallBack::~CScrollView_CallBack() = default;

namespace eng {

static const char* kDecelerateKey = "scrollview.decelerate";

// Moves a scroll view's content to a target offset; its last step lands exactly on the target.
class OffsetAnimation : public ActionInterval {
public:
    static OffsetAnimation* create(float seconds, const Point& to) {
        auto* a = new OffsetAnimation();
        a->initWithDuration(seconds);
        a->m_to = to;
        a->autorelease();
        return a;
    }
    Action* clone() const override { return create(getDuration(), m_to); }
    const char* kind() const override { return "ScrollOffset"; }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        // Read at the start rather than at creation, so a clone begins from wherever the content
        // is by then.
        m_from = static_cast<ScrollView*>(target)->getContentOffset();
    }
    void update(double t) override {
        auto* view = static_cast<ScrollView*>(m_target);
        if (!view) return;
        float f = static_cast<float>(t);
        // From 0 to -100, t = 0.25 gives -25. At the end m_to is used itself, because the float
        // sum could miss it slightly and relocate compares offsets exactly.
        view->applyOffset(t >= 1.0 ? m_to : m_from + (m_to - m_from) * f);
    }

private:
    Point m_from, m_to;
};

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* v = new ScrollView();
    if (!v->initWithViewSize(viewSize, container)) {
        // Not autoreleased yet, so a failed view is deleted directly.
        delete v;
        return nullptr;
    }
    v->autorelease();
    return v;
}

ScrollView::ScrollView() {
    m_touchPriority = kTouchPriority;
    m_swallows = false;
}

ScrollView::~ScrollView() {
    if (m_animation) m_animation->release();
    if (m_container) m_container->release();
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    setViewSize(viewSize);
    if (!container) {
        container = Layer::create();
        // A default container as large as the view leaves no room to scroll until setContentSize
        // enlarges it.
        container->setContentSize(viewSize);
    }
    setContainer(container);
    m_touchEnabled = true;  // registers when the view enters the stage
    return true;
}

void ScrollView::setViewSize(const Size& s) {
    m_viewSize = s;
    // The qualified call sizes the view's own box; this class's setContentSize would resize the
    // container instead.
    Node::setContentSize(s);
}

Rect ScrollView::getViewRect() const {
    return nodeToWorldTransform().applyRect(Rect(0, 0, m_viewSize.width, m_viewSize.height));
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == m_container) return;
    // Done while m_container is still the old one, so no fling or animation carries over to the
    // new container.
    settleQuietly();
    // Retained before it is detached, or losing its old parent could destroy it.
    container->retain();
    if (container->getParent()) container->removeFromParentAndCleanup(false);
    if (m_container) {
        // The old container may have been attached elsewhere meanwhile; then only our reference is
        // dropped.
        if (m_container->getParent() == this) removeChild(m_container, true);
        m_container->release();
    }
    m_container = container;
    // The offset bounds assume that the container's position is its lower-left corner.
    m_container->ignoreAnchorPointForPosition(false);
    m_container->setAnchorPoint(Point(0, 0));
    m_container->setPosition(Point(0, 0));
    addChild(m_container);
}

void ScrollView::setContentSize(const Size& s) {
    if (m_container) m_container->setContentSize(s);
}

const Size& ScrollView::getContentSize() const {
    return m_container ? m_container->getContentSize() : m_viewSize;
}

Size ScrollView::scaledContentSize() const {
    if (!m_container) return Size();
    const Size& s = m_container->getContentSize();
    return Size(s.width * m_container->getScaleX(), s.height * m_container->getScaleY());
}

Point ScrollView::getContentOffset() const { return m_container ? m_container->getPosition() : Point(); }

// A 100x200 view on 300x500 content gives x from -200 to 0 and y from -300 to 0. With content only
// 150 high, both y bounds are 50, which pins it to the top.
Point ScrollView::minContainerOffset() const {
    Size c = scaledContentSize();
    return Point(std::min(0.0f, m_viewSize.width - c.width), m_viewSize.height - c.height);
}

Point ScrollView::maxContainerOffset() const {
    Size c = scaledContentSize();
    return Point(0.0f, std::max(0.0f, m_viewSize.height - c.height));
}

Point ScrollView::clampToBounds(const Point& p) const {
    Point lo = minContainerOffset(), hi = maxContainerOffset();
    Point r = p;
    // Only the scrolling axes: the other one stays where the screen put it.
    if (scrollsHorizontally()) r.x = std::max(lo.x, std::min(hi.x, r.x));
    if (scrollsVertically()) r.y = std::max(lo.y, std::min(hi.y, r.y));
    return r;
}

// One scrolling axis at its edge is enough to end the fling, even if the other still has room.
bool ScrollView::atOrPastEdge(const Point& p) const {
    Point lo = minContainerOffset(), hi = maxContainerOffset();
    // On an axis without room to scroll the content is at its edge as soon as it moves along it.
    auto axis = [](float v, float speed, float mn, float mx) {
        return mn < mx ? (v <= mn || v >= mx) : (v != mn || speed != 0);
    };
    if (scrollsHorizontally() && axis(p.x, m_speed.x, lo.x, hi.x)) return true;
    if (scrollsVertically() && axis(p.y, m_speed.y, lo.y, hi.y)) return true;
    return false;
}

void ScrollView::applyOffset(const Point& p) {
    // An unchanged offset is not reported, for instance when a clamped drag pushes on against its
    // limit.
    if (!m_container || m_container->getPosition() == p) return;
    m_container->setPosition(p);
    offsetChanged();
}

void ScrollView::offsetChanged() {
    if (m_delegate) m_delegate->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(const Point& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimationDuration);
        return;
    }
    stopOffsetAnimation();
    applyOffset(m_bounceable ? offset : clampToBounds(offset));
}

void ScrollView::setContentOffsetInDuration(const Point& offset, float seconds) {
    if (seconds <= 0) {
        setContentOffset(offset, false);
        return;
    }
    // The old animation must go first, or two would write the offset in the same frames.
    stopOffsetAnimation();
    m_animation = OffsetAnimation::create(seconds, offset);
    // Our own reference keeps the pointer valid for isAnimatingOffset and stopOffsetAnimation
    // after the action has finished.
    m_animation->retain();
    runAction(m_animation);
}

// A finished action counts as idle by having no target; m_animation stays set until the next
// stopOffsetAnimation.
bool ScrollView::isAnimatingOffset() const { return m_animation && m_animation->getTarget(); }

void ScrollView::stopOffsetAnimation() {
    if (!m_animation) return;
    if (m_animation->getTarget()) stopAction(m_animation);
    m_animation->release();
    m_animation = nullptr;
}

void ScrollView::setZoomScale(float s) {
    if (!m_container || s <= 0 || s == m_container->getScaleX()) return;
    // Keep the content point under the centre of the view where it is.
    Point centre(m_viewSize.width / 2, m_viewSize.height / 2);
    Point local = m_container->convertToNodeSpace(convertToWorldSpace(centre));
    m_container->setScale(s);
    // At offset 0 in a view 100 wide, going from scale 1 to 2 moves the centre point from 50 to
    // 100, so the offset changes by 50 - 100 = -50.
    Point moved = convertToNodeSpace(m_container->convertToWorldSpace(local));
    // The delegate hears of the zoom before the offset is corrected, so it still reads the old
    // offset.
    if (m_delegate) m_delegate->scrollViewDidZoom(this);
    applyOffset(getContentOffset() + (centre - moved));
}

float ScrollView::getZoomScale() const { return m_container ? m_container->getScaleX() : 1.0f; }

void ScrollView::relocate(bool animated) {
    Point target = clampToBounds(getContentOffset());
    if (target == getContentOffset()) return;
    if (animated) setContentOffsetInDuration(target, kAnimationDuration);
    else setContentOffset(target, false);
}

void ScrollView::startDeceleration() {
    m_decelerating = true;
    // A release arrives with a frame's input, so the first step runs in that frame's timers.
    schedule(kDecelerateKey, [this](float) { decelerate(); }, 0.0f);
}

// Runs once per frame. A speed of 10 becomes 9.5, then 9.025, and falls below kStopSpeed at the
// 45th step, after about 171 points.
void ScrollView::decelerate() {
    m_speed = m_speed * kDecelerationRate;
    Point p = getContentOffset() + m_speed;
    if (!m_bounceable) p = clampToBounds(p);
    applyOffset(p);
    bool slow = std::fabs(m_speed.x) <= kStopSpeed && std::fabs(m_speed.y) <= kStopSpeed;
    // Stopping clears m_speed, which would read as slow here and report an end that was already
    // handled.
    if (!m_decelerating) return;  // a scroll delegate may already have ended it
    if (slow || atOrPastEdge(getContentOffset())) {
        // The callback comes last, so it finds the fling over and the move back already begun.
        stopDeceleration();
        relocate(true);
        notifyMoveEnd();
    }
}

void ScrollView::stopDeceleration() {
    // Without a running fling m_speed is left alone, since it may hold the speed of a drag in
    // progress.
    if (!m_decelerating) return;
    m_decelerating = false;
    unschedule(kDecelerateKey);
    m_speed = Point();
}

void ScrollView::notifyMoveEnd() {
    if (m_pCallback) m_pCallback->CScrollView_MoveEnd();
}

void ScrollView::settleQuietly() {
    stopDeceleration();
    stopOffsetAnimation();
    // With no finger in charge, later moves and the release of the current touch are ignored.
    m_touchId = -1;
    m_touchMoved = false;
    // No delegate call: the screen around the view may itself be leaving.
    if (m_container) m_container->setPosition(clampToBounds(getContentOffset()));
}

void ScrollView::setTouchEnabled(bool on) {
    // Ended while touch is still on, so dragged content gets its deceleration or its move back.
    if (!on && m_touchId >= 0) endTouch();
    Layer::setTouchEnabled(on);
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    if (!m_touchEnabled || !m_running || !m_container || !isVisibleInTree()) return false;
    if (!getViewRect().containsPoint(touch->getLocation())) return false;
    // One finger drives the view; a second one is left to others.
    if (m_touchId >= 0 && m_touchId != touch->getID()) return false;
    m_touchId = touch->getID();
    m_touchMoved = false;
    m_touchStart = convertToNodeSpace(touch->getLocation());
    m_touchTravel = 0;
    // Must be noted before stopDeceleration clears the flag.
    m_touchStoppedFling = m_decelerating;
    if (m_decelerating) {
        stopDeceleration();
        notifyMoveEnd();
    }
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    if (touch->getID() != m_touchId || !m_container) return;
    Point cur = convertToNodeSpace(touch->getLocation());
    Point prev = convertToNodeSpace(touch->getPreviousLocation());
    // Measured before the locked axis is dropped, so movement across the scroll direction counts
    // as travel too.
    m_touchTravel = std::max(m_touchTravel, (cur - m_touchStart).length());
    Point d = cur - prev;
    if (!scrollsHorizontally()) d.x = 0;
    if (!scrollsVertically()) d.y = 0;
    // A vertical move on a horizontal view ends here, so it never counts as a drag and starts no
    // fling.
    if (d.x == 0 && d.y == 0) return;
    if (!m_touchMoved) {
        m_touchMoved = true;
        stopOffsetAnimation();  // the finger takes hold of the content
    }
    // Only the latest movement counts: moves of 12 and then 3 start the fling from 3, with a first
    // step of 2.85.
    m_speed = d;
    Point p = getContentOffset() + d;
    applyOffset(m_bounceable ? p : clampToBounds(p));
}

void ScrollView::endTouch() {
    // Saved because the touch state is cleared before the next motion starts.
    bool moved = m_touchMoved;
    m_touchId = -1;
    m_touchMoved = false;
    if (moved) startDeceleration();
    else relocate(true);
}

void ScrollView::onTouchEnded(Touch* touch, Event*) {
    if (touch->getID() != m_touchId) return;
    endTouch();
}

void ScrollView::onTouchCancelled(Touch* touch, Event*) {
    if (touch->getID() != m_touchId) return;
    endTouch();
}

void ScrollView::onExit() {
    settleQuietly();
    Layer::onExit();
}

void ScrollView::cleanup() {
    settleQuietly();
    Layer::cleanup();
}

} // namespace eng
