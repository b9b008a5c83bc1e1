/*
 * Records an action's target and turns elapsed ticks into progress: an instant action runs
 * execute() once per start, an interval action gets update() with a fraction from 0 to 1.
 */
#include "Action.h"
#include "Node.h"

namespace eng {

void Action::startWithTarget(Node* target) {
    m_originalTarget = m_target = target;
}

void Action::stop() { m_target = nullptr; }

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(Ticks) { update(1.0); }

void ActionInstant::update(double) {
    if (m_done) return;
    // Set before execute(), so an update from inside it does not run it twice.
    m_done = true;
    execute();
}

bool ActionInterval::initWithDuration(float seconds) {
    m_duration = secondsToTicks(seconds);
    m_elapsed = 0;
    m_firstTick = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0;
    m_firstTick = true;
}

void ActionInterval::step(Ticks dt) {
    if (m_firstTick) m_firstTick = false;
    m_elapsed += dt;
    // With 100 ticks, 150 elapsed gives 1.5, cut to 1 below; a zero duration gives 1 at once.
    double t = m_duration > 0 ? static_cast<double>(m_elapsed) / static_cast<double>(m_duration) : 1.0;
    if (t > 1.0) t = 1.0;
    if (t < 0.0) t = 0.0;
    update(t);
}

} // namespace eng
