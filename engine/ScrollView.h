#pragma once
// A view onto a larger container that the player drags. The content offset is the container's
// position in the view (its lower-left corner). After a drag the content keeps moving, slowing
// down every frame, and is then put back inside its bounds with a short animation.
#include "Layer.h"
#include <string>

// Told when a fling ends: its deceleration ran out, hit an edge, or a new touch stopped it.
class CScrollView_CallBack {
public:
    virtual ~CScrollView_CallBack();
    virtual void CScrollView_MoveEnd() = 0;
};

namespace eng {

class ScrollView;
class OffsetAnimation;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // After every change of the content offset (drag, deceleration, animation, code).
    virtual void scrollViewDidScroll(ScrollView* view) { (void)view; }
    virtual void scrollViewDidZoom(ScrollView* view) { (void)view; }
};

enum class ScrollDirection { Horizontal, Vertical, Both };

class ScrollView : public Layer {
public:
    // Speed kept from one frame to the next while decelerating.
    static constexpr float kDecelerationRate = 0.95f;
    // The deceleration stops once both speed components are at most this (points per frame).
    static constexpr float kStopSpeed = 1.0f;
    // Duration of the move back inside the bounds and of setContentOffset(p, true): 9 frames.
    static constexpr float kAnimationDuration = 0.15f;
    // Same as menus, but without swallowing: the page under the view still gets the touch.
    static constexpr int kTouchPriority = -128;

    // A plain layer becomes the container when none is given.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    ScrollView();
    ~ScrollView() override;
    virtual bool initWithViewSize(const Size& viewSize, Node* container);

    // Set by a screen that wants to hear when a fling ends; never owned. Called once per fling:
    // when a touch stops it, or in the frame its deceleration ends, just as the content starts
    // moving back inside the bounds (so the offset it reads may still be outside them).
    CScrollView_CallBack* m_pCallback = nullptr;

    void setDelegate(ScrollViewDelegate* d) { m_delegate = d; }
    ScrollViewDelegate* getDelegate() const { return m_delegate; }

    virtual void setDirection(ScrollDirection d) { m_direction = d; }
    ScrollDirection getDirection() const { return m_direction; }
    // With bounce a drag may carry the content past its bounds; it moves back after release.
    void setBounceable(bool b) { m_bounceable = b; }
    bool isBounceable() const { return m_bounceable; }

    // The visible area, in the view's own space from (0, 0). Also the view's node content size.
    virtual void setViewSize(const Size& s);
    const Size& getViewSize() const { return m_viewSize; }
    // The view's area in window coordinates; touches outside it are not claimed.
    Rect getViewRect() const;

    // The container is a child of the view, anchored at its lower-left corner, and starts at
    // offset (0, 0). A container still attached elsewhere is taken from its parent.
    virtual void setContainer(Node* container);
    Node* getContainer() const { return m_container; }
    // The container's size: the scrollable content (unlike Node, not the view's own box).
    void setContentSize(const Size& s) override;
    const Size& getContentSize() const;

    Point getContentOffset() const;
    // Without bounce the offset is kept inside the bounds. An explicit offset stops a running
    // offset animation but not a deceleration.
    void setContentOffset(const Point& offset, bool animated = false);
    void setContentOffsetInDuration(const Point& offset, float seconds);
    // Bounds of the offset along each axis. Content narrower than the view stays at the left,
    // content lower than the view stays at the top.
    Point minContainerOffset() const;
    Point maxContainerOffset() const;

    // Scales the container about the centre of the view.
    void setZoomScale(float s);
    float getZoomScale() const;

    // Dropping touch in the middle of a drag ends it as a release would.
    void setTouchEnabled(bool on);

    bool isDragging() const { return m_touchId >= 0 && m_touchMoved; }
    bool isDecelerating() const { return m_decelerating; }
    bool isAnimatingOffset() const;
    // Speed of the running deceleration, in points per frame.
    const Point& getScrollSpeed() const { return m_speed; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    // Leaving the stage ends a fling quietly (no callback): the content is put inside its bounds.
    void onExit() override;
    void cleanup() override;

protected:
    friend class OffsetAnimation;
    // Moves the container and reports the change.
    void applyOffset(const Point& p);
    // Called after the offset changed; the table view lays out its cells here.
    virtual void offsetChanged();
    bool scrollsHorizontally() const { return m_direction != ScrollDirection::Vertical; }
    bool scrollsVertically() const { return m_direction != ScrollDirection::Horizontal; }
    Point clampToBounds(const Point& p) const;
    bool atOrPastEdge(const Point& p) const;
    void relocate(bool animated);
    void startDeceleration();
    void decelerate();
    void stopDeceleration();
    void stopOffsetAnimation();
    void notifyMoveEnd();
    void endTouch();
    // Stops every motion and puts the content inside its bounds, without telling anyone.
    void settleQuietly();
    Size scaledContentSize() const;

    Node* m_container = nullptr;
    ScrollViewDelegate* m_delegate = nullptr;
    Size m_viewSize;
    ScrollDirection m_direction = ScrollDirection::Both;
    bool m_bounceable = true;

    int m_touchId = -1;
    bool m_touchMoved = false;
    // The touch that stopped a fling is not a tap.
    bool m_touchStoppedFling = false;
    Point m_touchStart;  // view space
    float m_touchTravel = 0;  // farthest distance from the start, view space
    Point m_speed;
    bool m_decelerating = false;
    OffsetAnimation* m_animation = nullptr;
};

} // namespace eng
