/*
 * Actions that take effect in a single execute() call: showing, hiding, placing, flipping or
 * removing the target node, or calling back into other code. The factories return autoreleased
 * objects, and clone() goes through the same factories with the stored parameters. The call
 * actions hold either a function or a retained object with a member pointer, and run them through
 * callOnce(). Since a callback or a removal may stop the running action, execute() takes what it
 * still needs into locals and guards first.
 */
#include "ActionsInstant.h"
#include "Node.h"
#include "Sprite.h"
#include "ActionSupport.h"

namespace eng {

using namespace action_support;

namespace {
// Calls the function if there is one, else the target's member. Either may stop and free the
// action that holds them, so the function is copied and the target kept for the call.
template <class Fn, class Sel, class... Args>
void callOnce(const Fn& fn, Ref* target, Sel sel, Args... args) {
    // A function wins over a member pointer; with neither, or with a member but no object, nothing
    // is called.
    if (fn) {
        auto call = fn;
        call(args...);
    } else if (target && sel) {
        RefGuard keep(target);
        (target->*sel)(args...);
    }
}
}  // namespace

// ---- visibility and placement

Show* Show::create() { return pooled(new Show()); }
Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::execute() {
    if (m_target) m_target->setVisible(true);
}

Hide* Hide::create() { return pooled(new Hide()); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::execute() {
    if (m_target) m_target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return pooled(new ToggleVisibility()); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
// Toggling a second time restores the first state, so the reverse is another toggle.
ToggleVisibility* ToggleVisibility::reverse() const { return create(); }
void ToggleVisibility::execute() {
    if (m_target) m_target->setVisible(!m_target->isVisible());
}

Place* Place::create(const Point& position) {
    auto* a = new Place();
    a->m_position = position;
    return pooled(a);
}
Place* Place::clone() const { return create(m_position); }
void Place::execute() {
    if (m_target) m_target->setPosition(m_position);
}

FlipX* FlipX::create(bool flip) {
    auto* a = new FlipX();
    a->m_flip = flip;
    return pooled(a);
}
FlipX* FlipX::clone() const { return create(m_flip); }
// Sets the opposite flag rather than restoring what was there: after FlipX(true) on a sprite
// already flipped, the reverse leaves it unflipped.
FlipX* FlipX::reverse() const { return create(!m_flip); }
void FlipX::execute() {
    // The cast gives null for a missing target and for a node that is not a Sprite; both are left
    // alone.
    if (auto* s = dynamic_cast<Sprite*>(m_target)) s->setFlipX(m_flip);
}

FlipY* FlipY::create(bool flip) {
    auto* a = new FlipY();
    a->m_flip = flip;
    return pooled(a);
}
FlipY* FlipY::clone() const { return create(m_flip); }
FlipY* FlipY::reverse() const { return create(!m_flip); }
void FlipY::execute() {
    if (auto* s = dynamic_cast<Sprite*>(m_target)) s->setFlipY(m_flip);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->m_cleanup = cleanup;
    return pooled(a);
}
RemoveSelf* RemoveSelf::clone() const { return create(m_cleanup); }
void RemoveSelf::execute() {
    // A local copy, because stop() clears m_target while the removal is still under way.
    Node* n = m_target;
    if (!n) return;
    // Cleanup stops this very action (and whatever runs it): keep both alive until we return.
    RefGuard keepNode(n);
    RefGuard keepSelf(this);
    n->removeFromParentAndCleanup(m_cleanup);
}

// ---- calls

void CallFunc::setCallTarget(Ref* t) {
    // Retained before the old one is released, so setting the same object again cannot free it in
    // between.
    if (t) t->retain();
    if (m_callTarget) m_callTarget->release();
    m_callTarget = t;
}

CallFunc::~CallFunc() {
    if (m_callTarget) m_callTarget->release();
}

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc sel) {
    auto* a = new CallFunc();
    a->setCallTarget(target);
    a->m_sel = sel;
    return pooled(a);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->m_fn = std::move(fn);
    return pooled(a);
}

// Picks the factory that matches how this action was made. The copy gets its own std::function, or
// its own retain on the call target.
CallFunc* CallFunc::clone() const { return m_fn ? create(m_fn) : create(m_callTarget, m_sel); }

// A call cannot be undone, so a reversed action simply makes it again.
CallFunc* CallFunc::reverse() const { return clone(); }

void CallFunc::execute() { callOnce(m_fn, m_callTarget, m_sel); }

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN sel) {
    auto* a = new CallFuncN();
    a->setCallTarget(target);
    a->m_sel = sel;
    return pooled(a);
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    auto* a = new CallFuncN();
    a->m_fn = std::move(fn);
    return pooled(a);
}

CallFuncN* CallFuncN::clone() const { return m_fn ? create(m_fn) : create(m_callTarget, m_sel); }

CallFuncN* CallFuncN::reverse() const { return clone(); }

void CallFuncN::execute() {
    // Read before the call, since the callback may stop this action and clear m_target; the guard
    // keeps the node until the callback returns.
    Node* n = m_target;
    RefGuard keepNode(n);
    callOnce(m_fn, m_callTarget, m_sel, n);
}

CallFuncND* CallFuncND::create(Ref* target, SEL_CallFuncND sel, void* data) {
    auto* a = new CallFuncND();
    a->setCallTarget(target);
    a->m_sel = sel;
    // A plain pointer that is neither copied nor freed here. Clones and reverses share it, so the
    // data must stay valid until the last of them has run.
    a->m_data = data;
    return pooled(a);
}

CallFuncND* CallFuncND::create(std::function<void(Node*, void*)> fn, void* data) {
    auto* a = new CallFuncND();
    a->m_fn = std::move(fn);
    a->m_data = data;
    return pooled(a);
}

CallFuncND* CallFuncND::clone() const {
    return m_fn ? create(m_fn, m_data) : create(m_callTarget, m_sel, m_data);
}

CallFuncND* CallFuncND::reverse() const { return clone(); }

void CallFuncND::execute() {
    Node* n = m_target;
    RefGuard keepNode(n);
    // The node and the data pointer are passed by value, so both arguments stay usable even if the
    // callback frees this action.
    callOnce(m_fn, m_callTarget, m_sel, n, m_data);
}

} // namespace eng
