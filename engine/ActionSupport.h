#pragma once
// What the action sources share in making, copying and wrapping actions. Internal: included
// by the action .cpp files only.
#include "Action.h"

namespace eng {
namespace action_support {

template <class T>
T* pooled(T* a) {
    a->autorelease();
    return a;
}

// A negative duration counts as none.
inline Ticks durationOf(float seconds) {
    Ticks d = secondsToTicks(seconds);
    return d > 0 ? d : 0;
}

// Clones keep the exact tick duration.
template <class T>
T* withTicks(T* a, Ticks d) {
    a->setDurationTicks(d);
    return a;
}

// A new, autoreleased action of kind T lasting the given seconds.
template <class T>
T* timed(float seconds) {
    return withTicks(pooled(new T()), durationOf(seconds));
}

// Copies and reverses of the kind a wrapper holds; null when the action gives another kind.
template <class T>
T* copyOf(const T* a) {
    return dynamic_cast<T*>(a->clone());
}
template <class T>
T* reverseOf(const T* a) {
    return dynamic_cast<T*>(a->reverse());
}

// The child a wrapper keeps, retained: a copy of the action it was given, or the action
// itself when it was made for this wrapper (a reverse). Null when there is none.
template <class T>
T* adopt(T* a, bool copy) {
    if (!a) return nullptr;
    T* c = copy ? copyOf(a) : a;
    if (c) c->retain();
    return c;
}

// Stops a child the wrapper started, once.
template <class Flag>
void stopIfRunning(Flag& running, Action* child) {
    if (!running) return;
    running = false;
    child->stop();
}

}  // namespace action_support
}  // namespace eng
