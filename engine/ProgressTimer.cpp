/*
 * Works out which part of a sprite's picture shows at a given percentage, and animates that
 * percentage. The setters clamp and store plain inputs, and shownUnitRect() derives the visible
 * part from them on demand, so no cached rectangle needs refreshing. The node-space and texture
 * rectangles are both scaled from that unit rectangle. The actions find their timer by casting
 * their target, and write through setPercentage(), so its clamp holds for animation as well.
 */
#include "ProgressTimer.h"
#include "Log.h"
#include <cmath>

namespace eng {

static float clampf(float v, float lo, float hi) {
    if (!(v >= lo)) return lo;  // NaN too
    return v > hi ? hi : v;
}

ProgressTimer::ProgressTimer() { m_anchor = Point(0.5f, 0.5f); }

ProgressTimer::~ProgressTimer() {
    if (m_sprite) m_sprite->release();
}

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = createNode<ProgressTimer>();
    logAssert(sprite != nullptr, "progress timer without a sprite");
    p->setSprite(sprite);
    return p;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    // Without a change the content size is left alone, so a size set on the node by hand survives.
    if (sprite == m_sprite) return;
    // Retained before the old sprite is released, in case the old one holds the last other
    // reference to the new one.
    if (sprite) sprite->retain();
    if (m_sprite) m_sprite->release();
    m_sprite = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float p) { m_percentage = clampf(p, 0, 100); }

void ProgressTimer::setMidpoint(const Point& p) { m_midpoint = Point(clampf(p.x, 0, 1), clampf(p.y, 0, 1)); }

void ProgressTimer::setBarChangeRate(const Point& r) {
    m_barChangeRate = Point(clampf(r.x, 0, 1), clampf(r.y, 0, 1));
}

// Centres the shown span on the midpoint, then slides it back inside 0..1.
static void spanAround(float mid, float extent, float& lo, float& hi) {
    // Midpoint 0 with extent 0.4 gives -0.2..0.2, which slides to 0..0.4; midpoint 1 gives 0.6..1,
    // and 0.5 stays centred at 0.3..0.7.
    lo = mid - extent / 2;
    hi = mid + extent / 2;
    if (lo < 0) {
        hi -= lo;
        lo = 0;
    }
    if (hi > 1) {
        lo -= hi - 1;
        hi = 1;
    }
    // Rounding in the slides can leave lo a hair below 0 when the extent is close to 1.
    lo = clampf(lo, 0, 1);
}

Rect ProgressTimer::shownUnitRect() const {
    // A radial timer is shown as a bar (see Type).
    const float alpha = m_percentage / 100;
    Point mid = m_reverse ? Point(1 - m_midpoint.x, 1 - m_midpoint.y) : m_midpoint;
    float x0, x1, y0, y1;
    // The extent runs from 1 - rate at 0% to 1 at 100%. At 40%, rate 1 gives 0.4, rate 0.5 gives
    // 0.5 + 0.2 = 0.7, and rate 0 stays at 1.
    spanAround(mid.x, (1 - m_barChangeRate.x) + alpha * m_barChangeRate.x, x0, x1);
    spanAround(mid.y, (1 - m_barChangeRate.y) + alpha * m_barChangeRate.y, y0, y1);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect ProgressTimer::shownRect() const {
    Rect u = shownUnitRect();
    const float w = m_contentSize.width, h = m_contentSize.height;
    return Rect(u.origin.x * w, u.origin.y * h, u.size.width * w, u.size.height * h);
}

Rect ProgressTimer::shownTextureRect() const {
    if (!m_sprite) return Rect();
    Rect u = shownUnitRect();
    const Rect& tr = m_sprite->getTextureRect();
    // Texture rows run top-down; a flipped sprite shows the mirrored part of its texture.
    float x0 = u.getMinX(), x1 = u.getMaxX();
    // The bottom quarter, y 0..0.25, becomes rows 0.75..1.
    float top = 1 - u.getMaxY(), bottom = 1 - u.getMinY();
    // With x 0..0.4 shown, a flipped sprite reads 0.6..1 of its texture; for a texture rectangle
    // at x 100 and 50 wide, that is 20 pixels from 130.
    if (m_sprite->isFlipX()) {
        float a = 1 - x1, b = 1 - x0;
        x0 = a;
        x1 = b;
    }
    if (m_sprite->isFlipY()) {
        float a = 1 - bottom, b = 1 - top;
        top = a;
        bottom = b;
    }
    return Rect(tr.origin.x + x0 * tr.size.width, tr.origin.y + top * tr.size.height, (x1 - x0) * tr.size.width,
                (bottom - top) * tr.size.height);
}

void ProgressTimer::setOpacity(unsigned char o) {
    m_opacity = o;
    if (m_sprite) m_sprite->setOpacity(o);
}

// The stored opacity answers only while there is no sprite; otherwise a change made directly on
// the sprite shows here too.
unsigned char ProgressTimer::getOpacity() const { return m_sprite ? m_sprite->getOpacity() : m_opacity; }

void ProgressTimer::setColor(const Color3B& c) {
    m_color = c;
    if (m_sprite) m_sprite->setColor(c);
}

const Color3B& ProgressTimer::getColor() const { return m_sprite ? m_sprite->getColor() : m_color; }

// ---- actions

static ProgressTimer* timerOf(Node* target) {
    auto* t = dynamic_cast<ProgressTimer*>(target);
    // A null target passes without a log; a node of another kind is logged and yields null.
    logAssert(t || !target, "progress action on a node that is not a progress timer");
    return t;
}

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* a = new ProgressTo();
    a->initWithDuration(duration);
    a->m_to = percent;
    // The pool takes over the reference from new, so a caller that keeps the action past the next
    // drain must retain it.
    a->autorelease();
    return a;
}

Action* ProgressTo::clone() const {
    auto* a = new ProgressTo();
    a->initWithDuration(0);
    // Handed over in ticks, so the length is not converted from seconds again. m_from is left out
    // because startWithTarget() sets it.
    a->setDurationTicks(m_duration);
    a->m_to = m_to;
    a->autorelease();
    return a;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ProgressTimer* t = timerOf(target);
    // Read at each start, so a rerun sets off from wherever the timer stands by then.
    m_from = t ? t->getPercentage() : 0;
}

void ProgressTo::update(double t) {
    if (ProgressTimer* p = dynamic_cast<ProgressTimer*>(m_target))
        p->setPercentage(static_cast<float>(m_from + (m_to - m_from) * t));
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    auto* a = new ProgressFromTo();
    a->initWithDuration(duration);
    a->m_from = fromPercent;
    a->m_to = toPercent;
    a->autorelease();
    return a;
}

Action* ProgressFromTo::clone() const {
    auto* a = new ProgressFromTo();
    a->initWithDuration(0);
    a->setDurationTicks(m_duration);
    a->m_from = m_from;
    a->m_to = m_to;
    a->autorelease();
    return a;
}

Action* ProgressFromTo::reverse() const {
    // clone() has already autoreleased the copy, so only the ends need swapping.
    auto* a = static_cast<ProgressFromTo*>(clone());
    a->m_from = m_to;
    a->m_to = m_from;
    return a;
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Called only for its log; the start value stays the one given to create().
    timerOf(target);
}

void ProgressFromTo::update(double t) {
    if (ProgressTimer* p = dynamic_cast<ProgressTimer*>(m_target))
        p->setPercentage(static_cast<float>(m_from + (m_to - m_from) * t));
}

} // namespace eng
