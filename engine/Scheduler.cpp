/*
 * Calls selectors and functions on their targets as frame time passes, and provides a wall clock
 * that can be set by hand. A timer is identified by target, selector and key; the schedule calls
 * build one and add() stores it or adjusts the one already there. update() advances the timers and
 * fires those that are due. Callbacks may schedule and unschedule freely, because removal only
 * marks a timer dead and compact() deletes it once no update is running. Scheduling does not
 * retain the target, which is held only during a call.
 */
#include "Scheduler.h"
#include <algorithm>
#include <chrono>

namespace eng {

namespace {
bool g_systemClock = true;
double g_wallSeconds = 0;
}

double WallClock::now() {
    if (g_systemClock) {
        using namespace std::chrono;
        return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
    }
    return g_wallSeconds;
}
// Time then stands still at s until advance(), another set() or useSystemClock().
void WallClock::set(double s) { g_systemClock = false; g_wallSeconds = s; }
void WallClock::advance(double s) { if (!g_systemClock) g_wallSeconds += s; }
void WallClock::useSystemClock() { g_systemClock = true; }

Scheduler& Scheduler::shared() {
    static Scheduler s;
    return s;
}

Scheduler::Timer* Scheduler::find(SEL_SCHEDULE sel, const std::string& key, Ref* target) const {
    for (Timer* t : m_timers)
        if (!t->dead && t->target == target && t->sel == sel && t->key == key) return t;
    return nullptr;
}

void Scheduler::add(Timer t) {
    if (Timer* old = find(t.sel, t.key, t.target)) {
        // Only the interval changes: elapsed time, delay, repeat count and pause state stay, and a
        // newly passed function is dropped.
        old->interval = t.interval;
        return;
    }
    // A timer added in the input phase sits out the next update, whose dt would otherwise count
    // towards it.
    t.startsNextFrame = m_inputPhase;
    m_timers.push_back(new Timer(std::move(t)));
}

Scheduler::Timer Scheduler::timing(float interval, bool paused, unsigned int repeat, float delay) {
    Timer t;
    t.interval = secondsToTicks(interval);
    t.delay = secondsToTicks(delay);
    t.inDelay = t.delay > 0;
    t.repeat = repeat;
    t.paused = paused;
    return t;
}

void Scheduler::schedule(SEL_SCHEDULE sel, Ref* target, float interval, bool paused, unsigned int repeat,
                         float delay) {
    if (!sel || !target) return;
    Timer t = timing(interval, paused, repeat, delay);
    t.target = target;
    t.sel = sel;
    add(std::move(t));
}

void Scheduler::scheduleOnce(SEL_SCHEDULE sel, Ref* target, float delay, bool paused) {
    if (!sel || !target) return;
    // One call, an interval after now.
    Timer t = timing(delay, paused, 0, 0);
    t.target = target;
    t.sel = sel;
    add(std::move(t));
}

void Scheduler::schedule(std::function<void(float)> fn, Ref* target, const std::string& key, float interval,
                         bool paused, unsigned int repeat, float delay) {
    // An empty key would give all of a target's function timers the same identity.
    if (!fn || !target || key.empty()) return;
    Timer t = timing(interval, paused, repeat, delay);
    t.target = target;
    t.key = key;
    t.fn = std::move(fn);
    add(std::move(t));
}

void Scheduler::unschedule(SEL_SCHEDULE sel, Ref* target) {
    if (Timer* t = find(sel, std::string(), target)) {
        t->dead = true;
        m_needsCompact = true;
    }
    compact();
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    if (Timer* t = find(nullptr, key, target)) {
        t->dead = true;
        m_needsCompact = true;
    }
    compact();
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    for (Timer* t : m_timers)
        if (t->target == target && !t->dead) {
            t->dead = true;
            m_needsCompact = true;
        }
    compact();
}

void Scheduler::unscheduleAll() {
    // When called from a callback, this also stops the timers the running update has yet to reach.
    for (Timer* t : m_timers) t->dead = true;
    m_needsCompact = true;
    compact();
}

bool Scheduler::isScheduled(SEL_SCHEDULE sel, Ref* target) const { return find(sel, std::string(), target); }
bool Scheduler::isScheduled(const std::string& key, Ref* target) const { return find(nullptr, key, target); }

float Scheduler::intervalOf(SEL_SCHEDULE sel, Ref* target) const {
    Timer* t = find(sel, std::string(), target);
    // -1 means not scheduled, as 0 is a valid interval that fires on each update.
    return t ? static_cast<float>(ticksToSeconds(t->interval)) : -1.0f;
}

void Scheduler::pauseTarget(Ref* target) {
    // Affects only timers that exist now; later ones follow their own paused argument. Paused
    // timers gather no elapsed time.
    for (Timer* t : m_timers)
        if (t->target == target) t->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    for (Timer* t : m_timers)
        if (t->target == target) t->paused = false;
}

size_t Scheduler::timerCount() const {
    return static_cast<size_t>(std::count_if(m_timers.begin(), m_timers.end(), [](Timer* t) { return !t->dead; }));
}

void Scheduler::compact() {
    // update() walks the list by index, so deletion waits; the flag stays set for the compact() at
    // its end.
    if (m_updating || !m_needsCompact) return;
    m_needsCompact = false;
    auto it = std::remove_if(m_timers.begin(), m_timers.end(), [](Timer* t) {
        // remove_if tests each element exactly once, so each dead timer is freed once.
        if (t->dead) { delete t; return true; }
        return false;
    });
    m_timers.erase(it, m_timers.end());
}

void Scheduler::update(Ticks dt) {
    // A count, not a flag, so an update() nested in a callback does not compact the list under the
    // outer loop.
    ++m_updating;
    m_inputPhase = false;
    // Timers added during this frame start on the next one.
    const size_t n = m_timers.size();
    for (size_t i = 0; i < n; ++i) {
        Timer* t = m_timers[i];
        bool fresh = t->startsNextFrame;
        t->startsNextFrame = false;
        if (t->dead || t->paused || fresh) continue;
        t->elapsed += dt;
        Ticks due = t->inDelay ? t->delay : t->interval;
        if (t->elapsed < due) continue;
        float passed = static_cast<float>(ticksToSeconds(t->elapsed));
        // With interval 1 and 3.5 elapsed, the callback gets 3.5 and 2.5 remains, cut to 1, so the
        // next update fires again. Time left over from the delay counts towards the first
        // interval.
        t->elapsed -= due;
        // Keep at most one interval of backlog: a slow or sped-up frame never fires twice.
        if (t->elapsed > t->interval) t->elapsed = t->interval;
        t->inDelay = false;
        // repeat counts the calls after the first: 0 fires once, 2 fires three times.
        bool last = t->repeat != kRepeatForever && t->fired >= t->repeat;
        ++t->fired;
        if (last) {
            // Marked before the call, so the callback can schedule the same selector again and get
            // a new timer.
            t->dead = true;
            m_needsCompact = true;
        }
        RefGuard guard(t->target);
        if (t->fn) {
            auto fn = t->fn;  // the timer may be unscheduled (and its function freed) while it runs
            fn(passed);
        } else {
            (t->target->*(t->sel))(passed);
        }
    }
    --m_updating;
    compact();
}

} // namespace eng
