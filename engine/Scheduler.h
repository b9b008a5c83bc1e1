#pragma once
// Timers on the virtual clock. A timer fires on the first frame at which its interval has
// elapsed, keeps the remainder and fires at most once per frame; timers run in the order
// they were scheduled.
#include "Ref.h"
#include "Clock.h"
#include <functional>
#include <string>
#include <vector>

namespace eng {

constexpr unsigned int kRepeatForever = 0xfffffffe;

class Scheduler {
public:
    static Scheduler& shared();

    // Scheduling a (target, selector) pair again changes its interval only.
    void schedule(SEL_SCHEDULE sel, Ref* target, float interval, bool paused,
                  unsigned int repeat = kRepeatForever, float delay = 0.0f);
    void scheduleOnce(SEL_SCHEDULE sel, Ref* target, float delay, bool paused);
    void schedule(std::function<void(float)> fn, Ref* target, const std::string& key, float interval,
                  bool paused, unsigned int repeat = kRepeatForever, float delay = 0.0f);
    void unschedule(SEL_SCHEDULE sel, Ref* target);
    void unschedule(const std::string& key, Ref* target);
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();
    bool isScheduled(SEL_SCHEDULE sel, Ref* target) const;
    bool isScheduled(const std::string& key, Ref* target) const;
    // Interval in seconds of a live timer, or -1.
    float intervalOf(SEL_SCHEDULE sel, Ref* target) const;

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    size_t timerCount() const;

    // Multiplies the time of timers, actions and frame animations.
    void setTimeScale(float s) { m_timeScale = s; }
    float getTimeScale() const { return m_timeScale; }

    // Called by the frame loop before it delivers input: timers scheduled from input
    // happen at the frame's time, so the frame's dt must not count for them.
    void beginFrame() { m_inputPhase = true; }
    // Runs one frame of timers; dt is already scaled.
    void update(Ticks dt);

private:
    struct Timer {
        Ref* target = nullptr;
        SEL_SCHEDULE sel = nullptr;
        std::string key;
        std::function<void(float)> fn;
        Ticks interval = 0;
        Ticks delay = 0;
        Ticks elapsed = 0;
        bool inDelay = false;
        unsigned int repeat = kRepeatForever;
        unsigned int fired = 0;
        bool paused = false;
        bool dead = false;
        bool startsNextFrame = false;
    };
    // A timer's timing: first call after the delay, then every interval, repeat times more.
    static Timer timing(float interval, bool paused, unsigned int repeat, float delay);
    Timer* find(SEL_SCHEDULE sel, const std::string& key, Ref* target) const;
    void add(Timer t);
    void compact();

    std::vector<Timer*> m_timers;
    int m_updating = 0;
    bool m_needsCompact = false;
    bool m_inputPhase = false;
    float m_timeScale = 1.0f;
};

} // namespace eng
