/*
 * Wraps an interval action and changes the pace of its progress. The wrapper takes the duration of
 * its copy, counts the time itself, and in update() passes the inner action the value of ease().
 * It never steps the inner action, whose own elapsed time therefore does not advance.
 * m_innerRunning pairs each inner start with one stop. reverse() puts a curve around the inner
 * action's reverse, or gives null when there is none.
 */
#include "ActionsEase.h"
#include "ActionSupport.h"
#include "Node.h"
#include <cmath>

namespace eng {

using namespace action_support;

namespace {

// Creates an ease of kind T around a copy of the action; null without an action.
template <class T>
T* makeEase(ActionInterval* inner) {
    if (!inner) return nullptr;
    auto* e = new T();
    // The wrapper is not in the autorelease pool yet, so on failure it can be deleted directly.
    if (!e->initWithAction(inner)) {
        delete e;
        return nullptr;
    }
    return pooled(e);
}

}  // namespace

bool ActionEase::initWithAction(ActionInterval* inner) {
    // adopt() clones and retains, so the caller's own action is left out of this run; the
    // destructor gives the reference back.
    ActionInterval* c = adopt(inner, true);
    if (!c) return false;
    m_inner = c;
    m_duration = c->durationTicks();
    return true;
}

ActionEase::~ActionEase() {
    if (m_inner) m_inner->release();
}

void ActionEase::startWithTarget(Node* target) {
    // Started again without a stop: the earlier inner run is ended first.
    if (m_innerRunning) {
        m_innerRunning = false;
        m_inner->stop();
    }
    ActionInterval::startWithTarget(target);
    m_innerRunning = true;
    m_inner->startWithTarget(target);
}

void ActionEase::stop() {
    if (m_innerRunning) {
        // Cleared before the call, so a stop() that comes back here does not stop the inner action
        // twice.
        m_innerRunning = false;
        m_inner->stop();
    }
    ActionInterval::stop();
}

void ActionEase::update(double t) {
    if (!m_innerRunning) return;
    // The ends bypass the curve, so rounding in pow() or cos() cannot leave the inner action short
    // of its end.
    m_inner->update(t <= 0.0 ? 0.0 : t >= 1.0 ? 1.0 : ease(t));
}


// ---- rate curves

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    EaseIn* e = makeEase<EaseIn>(action);
    if (e) e->m_rate = rate;
    return e;
}
EaseIn* EaseIn::clone() const { return create(m_inner, m_rate); }
EaseIn* EaseIn::reverse() const {
    ActionInterval* r = reverseOf(m_inner);
    // Rate 2 becomes 0.5. create() makes its own copy of r, which stays with the autorelease pool.
    return r ? create(r, 1 / m_rate) : nullptr;
}
// With rate 2, half the time gives 0.25 of the progress.
double EaseIn::ease(double t) const { return std::pow(t, m_rate); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    EaseOut* e = makeEase<EaseOut>(action);
    if (e) e->m_rate = rate;
    return e;
}
EaseOut* EaseOut::clone() const { return create(m_inner, m_rate); }
EaseOut* EaseOut::reverse() const {
    ActionInterval* r = reverseOf(m_inner);
    return r ? create(r, 1 / m_rate) : nullptr;
}
// With rate 2, a quarter of the time already gives 0.5.
double EaseOut::ease(double t) const { return std::pow(t, 1.0 / m_rate); }

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    EaseInOut* e = makeEase<EaseInOut>(action);
    if (e) e->m_rate = rate;
    return e;
}
EaseInOut* EaseInOut::clone() const { return create(m_inner, m_rate); }
EaseInOut* EaseInOut::reverse() const {
    ActionInterval* r = reverseOf(m_inner);
    // The curve is symmetric, ease(1 - t) = 1 - ease(t), so the rate stays as it is.
    return r ? create(r, m_rate) : nullptr;
}
// Each half is scaled to its own power curve. With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives
// 0.875.
double EaseInOut::ease(double t) const {
    t *= 2;
    if (t < 1) return 0.5 * std::pow(t, m_rate);
    return 1.0 - 0.5 * std::pow(2.0 - t, m_rate);
}

// ---- bounce

double EaseBounceOut::bounce(double t) {
    // k is 2.75 squared, so each arc is a parabola in units of 1/2.75 that meets its neighbour at
    // 1. For t = 0.5 the second arc gives 0.015625 + 0.75 = 0.765625.
    const double k = 7.5625;
    if (t < 1 / 2.75) return k * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return k * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return k * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return k * t * t + 0.984375;
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) { return makeEase<EaseBounceOut>(action); }
EaseBounceOut* EaseBounceOut::clone() const { return create(m_inner); }
ActionEase* EaseBounceOut::reverse() const {
    ActionInterval* r = reverseOf(m_inner);
    // Bounce-in is bounce-out mirrored in time and value, so the reverse retraces the same path
    // backwards.
    return r ? EaseBounceIn::create(r) : nullptr;
}
double EaseBounceOut::ease(double t) const { return bounce(t); }

EaseBounceIn* EaseBounceIn::create(ActionInterval* action) { return makeEase<EaseBounceIn>(action); }
EaseBounceIn* EaseBounceIn::clone() const { return create(m_inner); }
ActionEase* EaseBounceIn::reverse() const {
    ActionInterval* r = reverseOf(m_inner);
    return r ? EaseBounceOut::create(r) : nullptr;
}
double EaseBounceIn::ease(double t) const { return 1.0 - EaseBounceOut::bounce(1.0 - t); }

EaseBounceInOut* EaseBounceInOut::create(ActionInterval* action) { return makeEase<EaseBounceInOut>(action); }
EaseBounceInOut* EaseBounceInOut::clone() const { return create(m_inner); }
EaseBounceInOut* EaseBounceInOut::reverse() const {
    ActionInterval* r = reverseOf(m_inner);
    return r ? create(r) : nullptr;
}
double EaseBounceInOut::ease(double t) const {
    // Bounce-in squeezed into the first half, bounce-out into the second: t = 0.25 gives about
    // 0.117, t = 0.75 about 0.883.
    if (t < 0.5) return (1.0 - EaseBounceOut::bounce(1.0 - 2 * t)) * 0.5;
    return EaseBounceOut::bounce(2 * t - 1) * 0.5 + 0.5;
}

// ---- sine

EaseSineIn* EaseSineIn::create(ActionInterval* action) { return makeEase<EaseSineIn>(action); }
EaseSineIn* EaseSineIn::clone() const { return create(m_inner); }
ActionEase* EaseSineIn::reverse() const {
    ActionInterval* r = reverseOf(m_inner);
    // The sine curves mirror each other too, so in and out swap here.
    return r ? EaseSineOut::create(r) : nullptr;
}
double EaseSineIn::ease(double t) const { return 1.0 - std::cos(t * M_PI / 2); }

EaseSineOut* EaseSineOut::create(ActionInterval* action) { return makeEase<EaseSineOut>(action); }
EaseSineOut* EaseSineOut::clone() const { return create(m_inner); }
ActionEase* EaseSineOut::reverse() const {
    ActionInterval* r = reverseOf(m_inner);
    return r ? EaseSineIn::create(r) : nullptr;
}
double EaseSineOut::ease(double t) const { return std::sin(t * M_PI / 2); }

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) { return makeEase<EaseSineInOut>(action); }
EaseSineInOut* EaseSineInOut::clone() const { return create(m_inner); }
EaseSineInOut* EaseSineInOut::reverse() const {
    ActionInterval* r = reverseOf(m_inner);
    return r ? create(r) : nullptr;
}
// Half a cosine wave, shifted to run from 0 to 1: t = 0.25 gives about 0.146, t = 0.5 gives 0.5.
double EaseSineInOut::ease(double t) const { return -0.5 * (std::cos(M_PI * t) - 1.0); }

} // namespace eng
