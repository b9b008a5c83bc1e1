#pragma once
// Action base classes. Interval actions measure their progress in exact ticks of the
// (time-scaled) clock and call update(t) with t in [0, 1].
#include "Ref.h"
#include "Clock.h"
#include <string>

namespace eng {

class Node;

class Action : public Ref {
public:
    // A fresh, autoreleased copy with the same parameters and no progress.
    virtual Action* clone() const = 0;
    // The reverse action, autoreleased; null where an action has none.
    virtual Action* reverse() const { return nullptr; }
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual bool isDone() const { return true; }
    virtual void step(Ticks dt) { (void)dt; }
    virtual void update(double t) { (void)t; }
    // Kind name as tests list it ("MoveTo", "Sequence", ...).
    virtual const char* kind() const = 0;

    Node* getTarget() const { return m_target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    void setTarget(Node* t) { m_target = t; }
    int getTag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }

protected:
    friend class ActionManager;
    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    int m_tag = -1;
    // Started during a frame's input or timers: its first step is on the next frame.
    bool m_startsNextFrame = false;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return static_cast<float>(ticksToSeconds(m_duration)); }
    Ticks durationTicks() const { return m_duration; }
    void setDurationTicks(Ticks d) { m_duration = d; }

protected:
    Ticks m_duration = 0;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return m_done; }
    void startWithTarget(Node* target) override;
    void step(Ticks dt) override;
    void update(double t) override;
    // What the instant action does, once.
    virtual void execute() = 0;

protected:
    bool m_done = false;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float seconds);
    void startWithTarget(Node* target) override;
    bool isDone() const override { return m_elapsed >= m_duration; }
    void step(Ticks dt) override;
    Ticks elapsedTicks() const { return m_elapsed; }
    float getElapsed() const { return static_cast<float>(ticksToSeconds(m_elapsed)); }

protected:
    Ticks m_elapsed = 0;
    bool m_firstTick = true;
};

} // namespace eng
