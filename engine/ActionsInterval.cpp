/*
 * Drives a node's position, scale, rotation, colour, visibility and camera over time, and combines
 * such actions in order, in parallel or in repeats. Leaf actions read the node's state in
 * startWithTarget, then write a new state for each progress value given to update, so starting
 * must come first. The containers turn progress back into whole ticks, work out which child is due
 * and pass it its own local progress. Movement actions share PathTrack, which keeps displacement
 * from elsewhere instead of overwriting it. Containers also bump m_run on every start and stop, so
 * a running loop can tell that a child's callback has stopped or restarted it.
 */
#include "ActionsInterval.h"
#include "ActionSupport.h"
#include "Node.h"
#include <algorithm>
#include <cmath>

namespace eng {

using namespace action_support;

namespace {

// The tick a progress value stands for; exact for t = elapsed / duration.
Ticks ticksAt(double t, Ticks duration) {
    // Progress outside 0 to 1 is pinned to the ends, so containers never see a tick below zero or
    // past the duration.
    if (t >= 1.0) return duration;
    if (t <= 0.0) return 0;
    // Rounding to nearest undoes the error of the division that made t: 7 of 30 ticks may come
    // back as 6.9999999, which truncation would turn into 6.
    return static_cast<Ticks>(std::llround(t * static_cast<double>(duration)));
}

// Flattens an Array into a vector. A null array gives an empty list, and entries that are not
// finite-time actions are dropped silently.
std::vector<FiniteTimeAction*> fromArray(Array* arr) {
    std::vector<FiniteTimeAction*> out;
    if (arr)
        for (Ref* r : *arr)
            if (auto* a = dynamic_cast<FiniteTimeAction*>(r)) out.push_back(a);
    return out;
}

// The two vectors run in parallel, so running needs at least as many entries as actions.
void stopAll(std::vector<char>& running, const std::vector<FiniteTimeAction*>& actions) {
    for (size_t i = 0; i < actions.size(); ++i) stopIfRunning(running[i], actions[i]);
}

// Gives null for a null node as well as for one without colour support, so callers need just one
// test to cover both.
RGBAProtocol* rgbaOf(Node* n) { return dynamic_cast<RGBAProtocol*>(n); }

// Turns an interpolated value into a byte. The clamp matters when a tint's delta or a progress
// value outside 0 to 1 leaves the byte range: 300 becomes 255 and -20 becomes 0, where a bare cast
// would wrap.
unsigned char channel(double v) {
    int i = static_cast<int>(v);  // truncated, as opacities and colours are everywhere
    return static_cast<unsigned char>(std::clamp(i, 0, 255));
}

}  // namespace

// ---- position tracking

void PathTrack::begin(Node* target) {
    // start is the base that offsets are added to, previous the position last seen by this
    // tracker, and drift the total outside movement since the start.
    start = previous = target ? target->getPosition() : Point();
    drift = Point();
}

// Finds how far the node has moved since this tracker last placed it and shifts the base by that
// much. Two moves running on one node therefore add up. It must run before start is used for a new
// position, or the outside movement would be overwritten.
void PathTrack::absorb(Node* target) {
    Point diff = target->getPosition() - previous;
    if (diff.x == 0 && diff.y == 0) return;
    start = start + diff;
    drift = drift + diff;
}

void PathTrack::place(Node* target, const Point& p) {
    target->setPosition(p);
    // Read back from the node, not copied from p, so that any difference in what the node stored
    // is not taken for outside movement on the next absorb.
    previous = target->getPosition();
}

// Final step for moves with an absolute end. With end (100, 0) and a node pushed by (5, 0) on the
// way, it lands on (105, 0). Using end directly avoids the float error of start + (end - start).
void PathTrack::land(Node* target, const Point& end) {
    absorb(target);
    place(target, end + drift);
}

// ---- Sequence

Sequence* Sequence::make(const std::vector<FiniteTimeAction*>& actions, bool copy) {
    // Builds the child list with each child's start tick, a running sum of the durations before
    // it. Durations 10, 0 and 20 give starts 0, 10 and 10 and a total of 30. The sequence holds
    // the adopted children until its destructor releases them.
    auto* s = new Sequence();
    Ticks total = 0;
    for (FiniteTimeAction* a : actions) {
        FiniteTimeAction* c = adopt(a, copy);
        // Skipped before either vector grows, which keeps m_actions and m_starts the same length.
        if (!c) continue;
        s->m_actions.push_back(c);
        s->m_starts.push_back(total);
        total += c->durationTicks();
    }
    s->m_duration = total;
    return pooled(s);
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) { return make(actions, true); }
Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return make(std::vector<FiniteTimeAction*>(actions), true);
}
Sequence* Sequence::createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b) { return make({a, b}, true); }
Sequence* Sequence::create(Array* actions) { return make(fromArray(actions), true); }

Sequence::~Sequence() {
    for (FiniteTimeAction* a : m_actions) a->release();
}

Sequence* Sequence::clone() const { return make(m_actions, true); }

// Reverses each child and the order they run in. One child without a reverse makes the whole
// result null, so callers must check it.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> rev;
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it) {
        FiniteTimeAction* r = reverseOf(*it);
        if (!r) return nullptr;
        rev.push_back(r);
    }
    // The reversed children were made just for this list, so they are adopted without another
    // copy.
    return make(rev, false);
}

void Sequence::stopCurrent() {
    if (m_currentRunning) stopIfRunning(m_currentRunning, m_actions[m_current]);  // m_current is valid only then
}

// Stops a child left over from an earlier run, then rewinds to before the first child. No child
// starts here: update starts each one when its tick is reached, so it reads the node as the
// children before it left it.
void Sequence::startWithTarget(Node* target) {
    stopCurrent();
    ActionInterval::startWithTarget(target);
    m_current = -1;
    ++m_run;
}

void Sequence::stop() {
    // Bumped before the child is stopped, so an update further up the call stack sees the change
    // and returns without touching the children again.
    ++m_run;
    stopCurrent();
    ActionInterval::stop();
}

// Runs every child that falls due at this tick, which may be several in one call. With durations
// 10, 0 and 20 and now at 15, the first child is finished, the second is started, finished and
// stopped, and the third starts at (15 - 10) / 20 = 0.25.
void Sequence::update(double t) {
    Node* target = m_target;
    if (!target) return;
    // A child may stop or restart this sequence (a call that stops its own node's actions).
    const unsigned run = m_run;
    const Ticks now = ticksAt(t, m_duration);
    const int n = static_cast<int>(m_actions.size());
    for (;;) {
        if (!m_currentRunning) {
            int next = m_current + 1;
            // Children start in order and never early. Once the last has finished, further updates
            // end here.
            if (next >= n || now < m_starts[next]) return;
            m_current = next;
            // Set before the child starts, so that if the child stops the sequence from inside its
            // own start, stopCurrent still finds it and stops it.
            m_currentRunning = true;
            m_actions[next]->startWithTarget(target);
            if (m_run != run) return;
        }
        FiniteTimeAction* a = m_actions[m_current];
        const Ticks start = m_starts[m_current];
        const Ticks d = a->durationTicks();
        // A child with no duration always takes this branch, so d is above zero at the division
        // further down.
        if (now >= start + d) {
            a->update(1.0);
            if (m_run != run) return;
            // Cleared before stop, so a nested stop of the sequence does not stop the same child
            // twice.
            m_currentRunning = false;
            a->stop();
            if (m_run != run) return;
            continue;
        }
        // Progress may fall back below this child's start, for example under an easing that swings
        // back. The child is then held at 0, and earlier children are not reopened.
        a->update(now <= start ? 0.0 : static_cast<double>(now - start) / static_cast<double>(d));
        return;
    }
}

// ---- Spawn

Spawn* Spawn::make(const std::vector<FiniteTimeAction*>& actions, bool copy) {
    // All children share start tick 0, so the longest one sets the duration. m_running gets one
    // flag per adopted child and must stay the same length as m_actions.
    auto* s = new Spawn();
    Ticks longest = 0;
    for (FiniteTimeAction* a : actions) {
        FiniteTimeAction* c = adopt(a, copy);
        if (!c) continue;
        s->m_actions.push_back(c);
        longest = std::max(longest, c->durationTicks());
    }
    s->m_running.assign(s->m_actions.size(), 0);
    s->m_duration = longest;
    return pooled(s);
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return make(actions, true); }
Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return make(std::vector<FiniteTimeAction*>(actions), true);
}
Spawn* Spawn::createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b) { return make({a, b}, true); }
Spawn* Spawn::create(Array* actions) { return make(fromArray(actions), true); }

Spawn::~Spawn() {
    for (FiniteTimeAction* a : m_actions) a->release();
}

Spawn* Spawn::clone() const { return make(m_actions, true); }

// Mirrors the timing as well as the children. For durations 10 and 4, the short child runs over
// ticks 0 to 4 going forward, so its reverse waits 6 ticks and runs over 6 to 10.
Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> rev;
    for (FiniteTimeAction* a : m_actions) {
        FiniteTimeAction* r = reverseOf(a);
        if (!r) return nullptr;
        Ticks wait = m_duration - a->durationTicks();
        if (wait > 0) {
            auto* delay = DelayTime::create(0);
            // The wait is set in ticks, since going through float seconds could round it and make
            // the padded child miss the common end.
            delay->setDurationTicks(wait);
            r = Sequence::create(delay, r);
        }
        rev.push_back(r);
    }
    return make(rev, false);
}

void Spawn::startWithTarget(Node* target) {
    stopAll(m_running, m_actions);
    ActionInterval::startWithTarget(target);
    const unsigned run = ++m_run;
    for (size_t i = 0; i < m_actions.size(); ++i) {
        // Flagged before the start call, so a child that stops the spawn while starting is itself
        // stopped. Later children are then left unstarted by the check below.
        m_running[i] = 1;
        m_actions[i]->startWithTarget(target);
        if (m_run != run) return;
    }
}

void Spawn::stop() {
    ++m_run;
    stopAll(m_running, m_actions);
    ActionInterval::stop();
}

// Gives each running child its share of the same clock. With durations 10 and 4 at tick 5, the
// first gets 0.5, while the second gets its final 1.0 and is stopped. Finished children are
// skipped from then on, even if progress swings back.
void Spawn::update(double t) {
    if (!m_target) return;
    const unsigned run = m_run;
    const Ticks now = ticksAt(t, m_duration);
    for (size_t i = 0; i < m_actions.size(); ++i) {
        if (!m_running[i]) continue;
        FiniteTimeAction* a = m_actions[i];
        const Ticks d = a->durationTicks();
        if (now >= d) {
            a->update(1.0);
            if (m_run != run) return;
            m_running[i] = 0;
            a->stop();
        } else {
            // now is below d here, so d cannot be zero.
            a->update(static_cast<double>(now) / static_cast<double>(d));
        }
        // Covers both the stop call and the ordinary update above. Either can end or restart this
        // spawn, after which the flags belong to another run.
        if (m_run != run) return;
    }
}

// ---- Repeat

Repeat* Repeat::make(FiniteTimeAction* inner, unsigned int times, bool copy) {
    FiniteTimeAction* c = adopt(inner, copy);
    if (!c) return nullptr;
    auto* r = new Repeat();
    r->m_inner = c;
    r->m_times = times;
    // Zero times gives a zero duration, and the inner action is then never started.
    r->m_duration = c->durationTicks() * static_cast<Ticks>(times);
    return pooled(r);
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) { return make(action, times, true); }

Repeat::~Repeat() {
    if (m_inner) m_inner->release();
}

Repeat* Repeat::clone() const { return make(m_inner, m_times, true); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = reverseOf(m_inner);
    return r ? make(r, m_times, false) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    stopIfRunning(m_innerRunning, m_inner);
    ActionInterval::startWithTarget(target);
    const unsigned run = ++m_run;
    m_cycle = 0;
    m_completed = 0;
    // update makes the same test, so the inner action stays untouched for the whole run.
    if (m_times == 0) return;
    m_innerRunning = true;
    m_inner->startWithTarget(target);
    (void)run;
}

void Repeat::stop() {
    ++m_run;
    stopIfRunning(m_innerRunning, m_inner);
    ActionInterval::stop();
}

// Splits the tick into a cycle number and progress within it. With an inner duration of 10 and 3
// times, tick 25 gives cycle 2 at 0.5.
void Repeat::update(double t) {
    Node* target = m_target;
    if (!target || m_times == 0) return;
    const unsigned run = m_run;
    const Ticks now = ticksAt(t, m_duration);
    const Ticks d = m_inner->durationTicks();
    unsigned int want;
    double local;
    if (now >= m_duration) {
        // The end is the last cycle at full progress. Plain division would give cycle 3 at 0 for
        // tick 30, one cycle too many. An inner duration of zero also lands here, which keeps the
        // division below away from zero.
        want = m_times - 1;
        local = 1.0;
    } else {  // here d > 0
        want = static_cast<unsigned int>(now / d);
        local = static_cast<double>(now % d) / static_cast<double>(d);
    }
    if (want < m_cycle) {  // an easing swinging back stays in the current cycle
        want = m_cycle;
        local = 0.0;
    }
    // Closes every cycle passed since the last update with a full finish, stop and restart, so a
    // long frame skips none of them. For an inner action with no duration and 3 times, two cycles
    // run here and the third below, all in one call.
    while (m_cycle < want) {
        m_inner->update(1.0);
        if (m_run != run) return;
        m_innerRunning = false;
        m_inner->stop();
        if (m_run != run) return;
        ++m_cycle;
        ++m_completed;
        m_innerRunning = true;
        m_inner->startWithTarget(target);
        if (m_run != run) return;
    }
    // The inner action is no longer running once the last cycle has finished, so repeated updates
    // at the end do nothing.
    if (!m_innerRunning) return;
    m_inner->update(local);
    if (m_run != run) return;
    if (now >= m_duration) {
        m_innerRunning = false;
        ++m_completed;
        m_inner->stop();
    }
}

// ---- RepeatForever

RepeatForever* RepeatForever::make(ActionInterval* inner, bool copy) {
    ActionInterval* c = adopt(inner, copy);
    if (!c) return nullptr;
    auto* r = new RepeatForever();
    r->m_inner = c;
    return pooled(r);
}

RepeatForever* RepeatForever::create(ActionInterval* action) { return make(action, true); }

RepeatForever::~RepeatForever() {
    if (m_inner) m_inner->release();
}

RepeatForever* RepeatForever::clone() const { return make(m_inner, true); }

// Null when the inner action has no reverse.
RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = reverseOf(m_inner);
    return r ? make(r, false) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    stopIfRunning(m_innerRunning, m_inner);
    Action::startWithTarget(target);
    ++m_run;
    m_completed = 0;
    m_innerRunning = true;
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    ++m_run;
    stopIfRunning(m_innerRunning, m_inner);
    Action::stop();
}

// Passes raw ticks to the inner action instead of a progress value, since an endless loop has no
// total to measure against.
void RepeatForever::step(Ticks dt) {
    Node* target = m_target;
    if (!target || !m_innerRunning) return;
    const unsigned run = m_run;
    m_inner->step(dt);
    if (m_run != run) return;
    while (m_inner->isDone()) {
        // The time past the end of the cycle, read before the inner action is stopped and started
        // again. If 13 ticks have elapsed of a duration of 10, the next cycle begins with 3, so
        // the loop keeps time whatever the frame length.
        const Ticks over = m_inner->elapsedTicks() - m_inner->durationTicks();
        m_innerRunning = false;
        m_inner->stop();
        if (m_run != run) return;
        ++m_completed;
        m_innerRunning = true;
        m_inner->startWithTarget(target);
        if (m_run != run) return;
        // A cycle that takes no time runs once a frame, not endlessly.
        if (m_inner->durationTicks() <= 0) return;
        // The leftover may itself cover a full cycle, so the loop tests isDone again and goes on
        // until it is used up.
        m_inner->step(over);
        if (m_run != run) return;
    }
}

// ---- DelayTime

DelayTime* DelayTime::create(float seconds) { return timed<DelayTime>(seconds); }

// Built with zero seconds and then given the exact tick count, as in the other clones below, so a
// copy's duration is not rounded through float seconds.
DelayTime* DelayTime::clone() const { return withTicks(create(0), m_duration); }

DelayTime* DelayTime::reverse() const { return clone(); }

// ---- MoveBy / MoveTo

MoveBy* MoveBy::create(float seconds, const Point& delta) {
    auto* a = timed<MoveBy>(seconds);
    a->m_delta = delta;
    return a;
}

MoveBy* MoveBy::clone() const { return withTicks(create(0, m_delta), m_duration); }

MoveBy* MoveBy::reverse() const {
    MoveBy* a = clone();
    a->m_delta = -m_delta;
    return a;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_path.begin(target);
}

// The position is worked out from the base and total progress, not added frame by frame, so
// rounding errors do not build up. absorb comes first because it may shift start.
void MoveBy::update(double t) {
    if (!m_target) return;
    m_path.absorb(m_target);
    m_path.place(m_target, m_path.start + m_delta * static_cast<float>(t));
}

MoveTo* MoveTo::create(float seconds, const Point& position) {
    auto* a = timed<MoveTo>(seconds);
    a->m_end = position;
    return a;
}

MoveTo* MoveTo::clone() const { return withTicks(create(0, m_end), m_duration); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The offset depends on where the node stands now, so it is worked out at every start. Copies
    // need to carry just m_end.
    m_delta = m_end - m_path.start;
}

void MoveTo::update(double t) {
    if (!m_target) return;
    if (t < 1.0) {
        MoveBy::update(t);
        return;
    }
    // Exactly on the end point (plus what moved the target from outside).
    m_path.land(m_target, m_end);
}

// ---- JumpBy / JumpTo

JumpBy* JumpBy::create(float seconds, const Point& delta, float height, int jumps) {
    auto* a = timed<JumpBy>(seconds);
    a->m_delta = delta;
    a->m_height = height;
    // A negative count becomes 0, for which pointAt gives a straight line.
    a->m_jumps = std::max(jumps, 0);
    return a;
}

JumpBy* JumpBy::clone() const { return withTicks(create(0, m_delta, m_height, m_jumps), m_duration); }

JumpBy* JumpBy::reverse() const {
    JumpBy* a = clone();
    a->m_delta = -m_delta;
    return a;
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_path.begin(target);
}

// Adds a parabola for each jump to a straight move. The term 4 * frac * (1 - frac) is 0 at
// take-off and landing and 1 halfway. With 2 jumps, t = 0.25 gives frac 0.5, so y is the full
// height plus a quarter of m_delta.y.
Point JumpBy::pointAt(double t) const {
    double frac = std::fmod(t * m_jumps, 1.0);
    double y = m_height * 4.0 * frac * (1.0 - frac) + m_delta.y * t;
    return Point(static_cast<float>(m_delta.x * t), static_cast<float>(y));
}

void JumpBy::update(double t) {
    if (!m_target) return;
    m_path.absorb(m_target);
    m_path.place(m_target, t >= 1.0 ? m_path.start + m_delta : m_path.start + pointAt(t));
}

JumpTo* JumpTo::create(float seconds, const Point& position, float height, int jumps) {
    auto* a = timed<JumpTo>(seconds);
    a->m_end = position;
    a->m_height = height;
    a->m_jumps = std::max(jumps, 0);
    return a;
}

JumpTo* JumpTo::clone() const { return withTicks(create(0, m_end, m_height, m_jumps), m_duration); }

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    m_delta = m_end - m_path.start;
}

void JumpTo::update(double t) {
    if (!m_target) return;
    if (t < 1.0) {
        JumpBy::update(t);
        return;
    }
    // Skips the arc and ends on the absolute point, plus any outside movement.
    m_path.land(m_target, m_end);
}

// ---- Bézier

namespace {
// Cubic Bézier for one coordinate. The four weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8
// and 1/8.
float bezierAt(float a, float b, float c, float d, double t) {
    double u = 1.0 - t;
    return static_cast<float>(u * u * u * a + 3.0 * t * u * u * b + 3.0 * t * t * u * c + t * t * t * d);
}
Point bezierAt(const BezierConfig& c, double t) {
    // The first point is 0 because the curve is relative to where the node started.
    return Point(bezierAt(0, c.controlPoint1.x, c.controlPoint2.x, c.endPosition.x, t),
                 bezierAt(0, c.controlPoint1.y, c.controlPoint2.y, c.endPosition.y, t));
}
}  // namespace

BezierBy* BezierBy::create(float seconds, const BezierConfig& config) {
    auto* a = timed<BezierBy>(seconds);
    a->m_config = config;
    return a;
}

BezierBy* BezierBy::clone() const { return withTicks(create(0, m_config), m_duration); }

BezierBy* BezierBy::reverse() const {
    // The same curve walked from its end back to its start, relative to the end.
    BezierConfig r;
    // The control points swap roles and are measured from the old end. Points (0, 100) and (50,
    // 100) with end (50, 0) become (0, 100) and (-50, 100) with end (-50, 0).
    r.controlPoint1 = m_config.controlPoint2 - m_config.endPosition;
    r.controlPoint2 = m_config.controlPoint1 - m_config.endPosition;
    r.endPosition = -m_config.endPosition;
    return withTicks(create(0, r), m_duration);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_path.begin(target);
    // update reads m_rel, a working copy for this run. m_config stays as given, so clones and
    // later runs are not affected by what a subclass does to m_rel.
    m_rel = m_config;
}

void BezierBy::update(double t) {
    if (!m_target) return;
    m_path.absorb(m_target);
    m_path.place(m_target, m_path.start + bezierAt(m_rel, t));
}

BezierTo* BezierTo::create(float seconds, const BezierConfig& config) {
    auto* a = timed<BezierTo>(seconds);
    a->m_config = config;
    return a;
}

BezierTo* BezierTo::clone() const { return withTicks(create(0, m_config), m_duration); }

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // Turns absolute points into offsets from the start, the form the inherited update expects.
    // The base call must come first, as it sets both m_path.start and m_rel.
    m_rel.controlPoint1 = m_config.controlPoint1 - m_path.start;
    m_rel.controlPoint2 = m_config.controlPoint2 - m_path.start;
    m_rel.endPosition = m_config.endPosition - m_path.start;
}

void BezierTo::update(double t) {
    if (!m_target) return;
    if (t < 1.0) {
        BezierBy::update(t);
        return;
    }
    m_path.land(m_target, m_config.endPosition);
}

// ---- cardinal splines

CardinalSplineBy* CardinalSplineBy::create(float seconds, const std::vector<Point>& points, float tension) {
    auto* a = timed<CardinalSplineBy>(seconds);
    a->m_points = points;
    a->m_tension = tension;
    return a;
}

CardinalSplineBy* CardinalSplineBy::clone() const { return withTicks(create(0, m_points, m_tension), m_duration); }

CardinalSplineBy* CardinalSplineBy::reverse() const {
    // Back along the same path, relative to where the forward path ends.
    std::vector<Point> rev;
    if (!m_points.empty()) {
        Point last = m_points.back();
        // Points (0, 0), (100, 0) and (100, 50) become (0, 0), (0, -50) and (-100, -50).
        for (auto it = m_points.rbegin(); it != m_points.rend(); ++it) rev.push_back(*it - last);
    }
    return withTicks(create(0, rev, m_tension), m_duration);
}

void CardinalSplineBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_path.begin(target);
}

// Picks the segment for t and blends the four points around it. With 5 points there are 4
// segments, so t = 0.6 gives u = 2.4: segment 2, 0.4 of the way along. An empty list gives the
// zero point and a single point gives itself.
Point CardinalSplineBy::pathAt(double t) const {
    const size_t n = m_points.size();
    if (n == 0) return Point();
    if (n == 1) return m_points[0];
    const size_t segments = n - 1;
    double u = t * static_cast<double>(segments);
    // Capped at the last segment, so t = 1 is the end of that segment and m_points[i + 1] stays in
    // range. Testing u first keeps a negative value from being cast to an unsigned type.
    size_t i = u <= 0 ? 0 : std::min(static_cast<size_t>(u), segments - 1);
    double lt = u - static_cast<double>(i);
    // The first and last points have no neighbour beyond them, so they stand in for their own.
    const Point& p0 = m_points[i == 0 ? 0 : i - 1];
    const Point& p1 = m_points[i];
    const Point& p2 = m_points[i + 1];
    const Point& p3 = m_points[std::min(i + 2, n - 1)];
    // Hermite segment from p1 to p2 with tangents s·(p2 − p0) and s·(p3 − p1).
    double s = (1.0 - m_tension) / 2.0;
    // Weights for the four points. At lt = 0 just b2 is 1 and at lt = 1 just b3 is, so the curve
    // passes through each point. A tension of 1 makes s zero, which leaves straight lines between
    // points.
    double t2 = lt * lt, t3 = t2 * lt;
    double b1 = s * (-t3 + 2 * t2 - lt);
    double b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
    double b3 = s * (t3 - 2 * t2 + lt) + (-2 * t3 + 3 * t2);
    double b4 = s * (t3 - t2);
    return Point(static_cast<float>(p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4),
                 static_cast<float>(p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4));
}

void CardinalSplineBy::update(double t) {
    if (!m_target || m_points.empty()) return;
    m_path.absorb(m_target);
    // The end uses the stored last point itself, free of the rounding in the blend.
    Point rel = t >= 1.0 ? m_points.back() : pathAt(t);
    m_path.place(m_target, origin() + rel);
}

CardinalSplineTo* CardinalSplineTo::create(float seconds, const std::vector<Point>& points, float tension) {
    auto* a = timed<CardinalSplineTo>(seconds);
    a->m_points = points;
    a->m_tension = tension;
    return a;
}

CardinalSplineTo* CardinalSplineTo::clone() const { return withTicks(create(0, m_points, m_tension), m_duration); }

CardinalSplineTo* CardinalSplineTo::reverse() const {
    // The order alone changes; unlike the By version, no point is shifted.
    std::vector<Point> rev(m_points.rbegin(), m_points.rend());
    return withTicks(create(0, rev, m_tension), m_duration);
}

CatmullRomBy* CatmullRomBy::create(float seconds, const std::vector<Point>& points) {
    auto* a = timed<CatmullRomBy>(seconds);
    // Tension is not set here, so the action keeps the member's default.
    a->m_points = points;
    return a;
}

CatmullRomBy* CatmullRomBy::clone() const { return withTicks(create(0, m_points), m_duration); }

CatmullRomTo* CatmullRomTo::create(float seconds, const std::vector<Point>& points) {
    auto* a = timed<CatmullRomTo>(seconds);
    a->m_points = points;
    return a;
}

CatmullRomTo* CatmullRomTo::clone() const { return withTicks(create(0, m_points), m_duration); }

// ---- scale

ScaleTo* ScaleTo::create(float seconds, float scale) { return create(seconds, scale, scale); }

ScaleTo* ScaleTo::create(float seconds, float scaleX, float scaleY) {
    auto* a = timed<ScaleTo>(seconds);
    a->m_endX = scaleX;
    a->m_endY = scaleY;
    return a;
}

ScaleTo* ScaleTo::clone() const { return withTicks(create(0, m_endX, m_endY), m_duration); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target ? target->getScaleX() : 1;
    m_startY = target ? target->getScaleY() : 1;
}

void ScaleTo::update(double t) {
    if (!m_target) return;
    // Writes the exact end values, which start + (end - start) might miss by a rounding error.
    if (t >= 1.0) {
        m_target->setScaleX(m_endX);
        m_target->setScaleY(m_endY);
        return;
    }
    m_target->setScaleX(static_cast<float>(m_startX + (m_endX - m_startX) * t));
    m_target->setScaleY(static_cast<float>(m_startY + (m_endY - m_startY) * t));
}

ScaleBy* ScaleBy::create(float seconds, float scale) { return create(seconds, scale, scale); }

ScaleBy* ScaleBy::create(float seconds, float scaleX, float scaleY) {
    auto* a = timed<ScaleBy>(seconds);
    a->m_byX = scaleX;
    a->m_byY = scaleY;
    return a;
}

ScaleBy* ScaleBy::clone() const { return withTicks(create(0, m_byX, m_byY), m_duration); }

ScaleBy* ScaleBy::reverse() const {
    // A scale by zero cannot be undone, as the reverse multiplies by the reciprocal, so there is
    // no reverse.
    if (m_byX == 0 || m_byY == 0) return nullptr;
    return withTicks(create(0, 1 / m_byX, 1 / m_byY), m_duration);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The end is the start scale times the factor: a node at 2 scaled by 1.5 ends at 3. The
    // inherited update then interpolates towards it.
    m_endX = m_startX * m_byX;
    m_endY = m_startY * m_byY;
}

// ---- rotation

RotateTo* RotateTo::create(float seconds, float angle) {
    auto* a = timed<RotateTo>(seconds);
    a->m_angle = angle;
    return a;
}

RotateTo* RotateTo::clone() const { return withTicks(create(0, m_angle), m_duration); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target ? target->getRotation() : 0;
    // Picks the shorter way round, leaving d above -180 and at most 180. From 350 to 10 the
    // difference of -340 becomes +20, and from 10 to 350 the 340 becomes -20. An exact half turn
    // goes in the positive direction.
    double d = std::fmod(static_cast<double>(m_angle) - m_start, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    m_diff = static_cast<float>(d);
}

void RotateTo::update(double t) {
    if (!m_target) return;
    // The last step lands on the angle asked for, the same direction as start + diff.
    m_target->setRotation(t >= 1.0 ? m_angle : static_cast<float>(m_start + m_diff * t));
}

RotateBy* RotateBy::create(float seconds, float deltaAngle) {
    auto* a = timed<RotateBy>(seconds);
    a->m_delta = deltaAngle;
    return a;
}

RotateBy* RotateBy::clone() const { return withTicks(create(0, m_delta), m_duration); }
RotateBy* RotateBy::reverse() const { return withTicks(create(0, -m_delta), m_duration); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target ? target->getRotation() : 0;
}

// The delta is not wrapped, so 720 makes two full turns.
void RotateBy::update(double t) {
    if (!m_target) return;
    m_target->setRotation(static_cast<float>(m_start + m_delta * t));
}

// ---- fades

FadeTo* FadeTo::create(float seconds, unsigned char opacity) {
    auto* a = timed<FadeTo>(seconds);
    a->m_to = opacity;
    return a;
}

FadeTo* FadeTo::clone() const { return withTicks(create(0, m_to), m_duration); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    RGBAProtocol* c = rgbaOf(target);
    m_from = c ? c->getOpacity() : 0;
}

void FadeTo::update(double t) {
    // The byte values are promoted to int before subtracting, so fading down gives a negative
    // difference: from 200 to 100 at 0.5 is 150. Nodes without colour support are left alone.
    if (RGBAProtocol* c = rgbaOf(m_target)) c->setOpacity(channel(m_from + (m_to - m_from) * t));
}

FadeIn* FadeIn::create(float seconds) {
    auto* a = timed<FadeIn>(seconds);
    a->m_to = 255;
    return a;
}

FadeIn* FadeIn::clone() const { return withTicks(create(0), m_duration); }
FadeTo* FadeIn::reverse() const { return withTicks(FadeOut::create(0), m_duration); }

void FadeIn::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    // Replaces the opacity the base call has just read, so the fade starts from fully transparent
    // whatever the node showed before. The order matters, as the base call would otherwise
    // overwrite it.
    m_from = 0;
}

FadeOut* FadeOut::create(float seconds) {
    auto* a = timed<FadeOut>(seconds);
    a->m_to = 0;
    return a;
}

FadeOut* FadeOut::clone() const { return withTicks(create(0), m_duration); }
FadeTo* FadeOut::reverse() const { return withTicks(FadeIn::create(0), m_duration); }

void FadeOut::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    // Starts from fully opaque, again set after the base call.
    m_from = 255;
}

FadeInOut* FadeInOut::create(float seconds) {
    return timed<FadeInOut>(seconds);
}

FadeInOut* FadeInOut::clone() const { return withTicks(create(0), m_duration); }
FadeInOut* FadeInOut::reverse() const { return clone(); }

unsigned char FadeInOut::opacityAt(double t) { return channel(t > 0.5 ? t * 255.0 : (1.0 - t) * 255.0); }

void FadeInOut::update(double t) {
    if (RGBAProtocol* c = rgbaOf(m_target)) c->setOpacity(opacityAt(t));
}

// ---- tints

TintTo* TintTo::create(float seconds, unsigned char r, unsigned char g, unsigned char b) {
    return create(seconds, Color3B(r, g, b));
}

TintTo* TintTo::create(float seconds, const Color3B& c) {
    auto* a = timed<TintTo>(seconds);
    a->m_to = c;
    return a;
}

TintTo* TintTo::clone() const { return withTicks(create(0, m_to), m_duration); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (RGBAProtocol* c = rgbaOf(target)) m_from = c->getColor();
}

void TintTo::update(double t) {
    RGBAProtocol* c = rgbaOf(m_target);
    if (!c) return;
    // Each channel is interpolated on its own from the colour read at the start.
    c->setColor(Color3B(channel(m_from.r + (m_to.r - m_from.r) * t), channel(m_from.g + (m_to.g - m_from.g) * t),
                        channel(m_from.b + (m_to.b - m_from.b) * t)));
}

TintBy* TintBy::create(float seconds, short dr, short dg, short db) {
    auto* a = timed<TintBy>(seconds);
    a->m_dr = dr;
    a->m_dg = dg;
    a->m_db = db;
    return a;
}

TintBy* TintBy::clone() const { return withTicks(create(0, m_dr, m_dg, m_db), m_duration); }

TintBy* TintBy::reverse() const {
    // Negating a short yields an int, hence the casts back.
    return withTicks(create(0, static_cast<short>(-m_dr), static_cast<short>(-m_dg), static_cast<short>(-m_db)), m_duration);
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (RGBAProtocol* c = rgbaOf(target)) m_from = c->getColor();
}

void TintBy::update(double t) {
    RGBAProtocol* c = rgbaOf(m_target);
    if (!c) return;
    // Measured from the starting colour at every step, so clamping in one frame does not affect
    // the next. Red 200 with a delta of 100 is 250 halfway and is held at 255 at the end.
    c->setColor(Color3B(channel(m_from.r + m_dr * t), channel(m_from.g + m_dg * t), channel(m_from.b + m_db * t)));
}

// ---- Blink

Blink* Blink::create(float seconds, unsigned int times) {
    auto* a = timed<Blink>(seconds);
    a->m_times = times;
    return a;
}

Blink* Blink::clone() const { return withTicks(create(0, m_times), m_duration); }
Blink* Blink::reverse() const { return clone(); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Remembered so that both the end of the action and an early stop can put it back.
    m_originalVisible = target ? target->isVisible() : true;
}

void Blink::stop() {
    // Done before the base stop, while m_target can still be used. An action stopped during a
    // hidden phase would otherwise leave the node invisible.
    if (m_target) m_target->setVisible(m_originalVisible);
    ActionInterval::stop();
}

void Blink::update(double t) {
    if (!m_target) return;
    const Ticks now = ticksAt(t, m_duration);
    // Covers a zero duration too, since now is then equal to it, so the modulo below never divides
    // by zero.
    if (now >= m_duration || m_times == 0) {
        m_target->setVisible(m_originalVisible);
        return;
    }
    // Integer phase within the current blink: hidden in its first half, shown after.
    const Ticks phase = (now * static_cast<Ticks>(m_times)) % m_duration;
    // With a duration of 60 ticks and 3 blinks, tick 25 gives phase 75 % 60 = 15 and the node is
    // hidden; tick 35 gives 105 % 60 = 45 and it is shown.
    m_target->setVisible(2 * phase > m_duration);
}

// ---- OrbitCamera

OrbitCamera* OrbitCamera::create(float seconds, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX) {
    auto* a = timed<OrbitCamera>(seconds);
    a->m_radius = radius;
    a->m_deltaRadius = deltaRadius;
    a->m_angleZ = angleZ;
    a->m_deltaAngleZ = deltaAngleZ;
    a->m_angleX = angleX;
    a->m_deltaAngleX = deltaAngleX;
    return a;
}

OrbitCamera* OrbitCamera::clone() const {
    return withTicks(create(0, m_radius, m_deltaRadius, m_angleZ, m_deltaAngleZ, m_angleX, m_deltaAngleX), m_duration);
}

OrbitCamera* OrbitCamera::reverse() const {
    // Starts from the forward end values and negates the deltas: radius 10 with delta 5 becomes
    // radius 15 with delta -5.
    return withTicks(create(0, m_radius + m_deltaRadius, -m_deltaRadius, m_angleZ + m_deltaAngleZ, -m_deltaAngleZ,
                  m_angleX + m_deltaAngleX, -m_deltaAngleX), m_duration);
}

// Sets a complete camera from the action's own values at each step. Nothing is read from the node,
// so whatever camera it had before is replaced.
void OrbitCamera::update(double t) {
    if (!m_target) return;
    NodeCamera c;
    c.radius = static_cast<float>(m_radius + m_deltaRadius * t);
    c.angleZ = static_cast<float>(m_angleZ + m_deltaAngleZ * t);
    c.angleX = static_cast<float>(m_angleX + m_deltaAngleX * t);
    m_target->setCamera(c);
}

} // namespace eng
