/*
 * Runs as a scene of its own while one scene replaces another, holding a reference to both.
 * Entering it brings the incoming scene on stage and stops new touches; a scheduled tick then
 * counts up to the duration, and finish() retires the outgoing scene and hands the incoming one to
 * the Director.
 */
#include "Transition.h"
#include "Director.h"

namespace eng {

TransitionScene::~TransitionScene() {
    if (m_in) m_in->release();
    if (m_out) m_out->release();
}

bool TransitionScene::initWithDuration(float seconds, Scene* incoming) {
    if (!Scene::init() || !incoming) return false;
    m_duration = secondsToTicks(seconds);
    m_in = incoming;
    m_in->retain();
    // Taken at creation, so the transition must be made while the old scene is still the running
    // one. It may be null.
    m_out = Director::shared()->getRunningScene();
    if (m_out) m_out->retain();
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    TouchDispatcher::shared().setDispatchEvents(false);
    m_in->onEnter();
    m_elapsed = 0;
    schedule("transition", [this](float) { tick(0); }, 0.0f);
}

void TransitionScene::tick(float) {
    // Transitions run on unscaled frame time.
    m_elapsed += kTicksPerFrame;
    // A zero duration gives 1 without dividing and finishes on the first tick.
    m_progress = m_duration > 0 ? std::min(1.0f, static_cast<float>(m_elapsed) / static_cast<float>(m_duration)) : 1.0f;
    if (m_elapsed >= m_duration) finish();
}

void TransitionScene::finish() {
    if (m_finished) return;
    m_finished = true;
    unschedule("transition");
    RefGuard keep(this);
    if (m_out) {
        m_out->onExitTransitionDidStart();
        m_out->onExit();
        m_out->cleanup();
        m_out->release();
        // Cleared so that neither onExit() nor the destructor handles the outgoing scene again.
        m_out = nullptr;
    }
    m_in->onEnterTransitionDidFinish();
    TouchDispatcher::shared().setDispatchEvents(true);
    Director::shared()->finishTransition(this, m_in);
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (!m_finished) {
        // Replaced or torn down before its end: neither scene stays on the stage.
        m_finished = true;
        for (Scene* s : {m_in, m_out})
            if (s && s->isRunning()) {
                s->onExit();
                s->cleanup();
            }
    }
    // Repeated here because an interrupted transition does not reach finish(), and touches would
    // stay off.
    TouchDispatcher::shared().setDispatchEvents(true);
}

TileFadeTransition* TileFadeTransition::create(float seconds, Scene* incoming) {
    auto* t = new TileFadeTransition();
    if (!t->initWithDuration(seconds, incoming)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

} // namespace eng
