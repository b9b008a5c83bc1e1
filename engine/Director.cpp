/*
 * Owns the scene on stage and advances the program one frame at a time. replaceScene parks a
 * retained scene in m_next, and mainLoop installs it through setNextScene once input, updates,
 * actions and hooks have run, so a scene isn't torn down while its own code is still executing. A
 * transition is installed the same way and later hands over to its incoming scene through
 * finishTransition. The shared GLView also lives here, and destroying it clears the director's
 * pointer to it.
 */
#include "Director.h"
#include "ActionManager.h"
#include "GLView.h"
#include "Transition.h"

namespace eng {

int GLHooks::invalidated = 0;
int GLHooks::shadersReloaded = 0;
int GLHooks::primitivesInited = 0;
int GLHooks::stateRestored = 0;

static GLView* g_view = nullptr;
GLView* GLView::shared() {
    if (!g_view) g_view = new GLView();
    return g_view;
}
bool GLView::exists() { return g_view != nullptr; }
void GLView::destroy() {
    delete g_view;
    g_view = nullptr;
    Director::shared()->setOpenGLView(nullptr);
}

Director* Director::shared() {
    static Director d;
    return &d;
}

Size Director::getWinSize() const { return m_view ? m_view->getFrameSize() : Size(960, 640); }

// An interval that converts to zero or fewer ticks falls back to kTicksPerFrame, so virtual time
// moves forward in every frame.
void Director::setAnimationInterval(double seconds) {
    Ticks t = secondsToTicks(seconds);
    m_frameTicks = t > 0 ? t : kTicksPerFrame;
}

void Director::runWithScene(Scene* scene) {
    if (!scene || m_running) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    m_running = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    // Retaining before releasing keeps the scene alive when the same one is queued twice.
    scene->retain();
    if (m_next) m_next->release();
    m_next = scene;
    if (!m_inFrame && !m_running) setNextScene();
}

void Director::setNextScene() {
    Scene* next = m_next;
    // Cleared before the callbacks below, so a replaceScene made from one of them queues a new
    // change that survives this one.
    m_next = nullptr;
    if (!next) return;
    Scene* old = m_running;
    bool toTransition = dynamic_cast<TransitionScene*>(next) != nullptr;
    // A transition takes over the outgoing scene and exits it at its end.
    if (old && !toTransition) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    m_running = next;  // keeps the retain taken in replaceScene
    next->onEnter();
    if (!toTransition) next->onEnterTransitionDidFinish();
    if (old) old->release();
}

void Director::finishTransition(TransitionScene* t, Scene* incoming) {
    // A transition that is no longer the running scene is ignored. Otherwise t is released last,
    // since that may destroy it.
    if (m_running != t) return;
    incoming->retain();
    m_running = incoming;
    t->onExit();
    t->cleanup();
    t->release();
}

void Director::dropScenes() {
    if (m_next) {
        m_next->release();
        m_next = nullptr;
    }
    if (m_running) {
        Scene* s = m_running;
        m_running = nullptr;
        s->onExitTransitionDidStart();
        s->onExit();
        s->cleanup();
        s->release();
    }
}

void Director::end() {
    m_ended = true;
    dropScenes();
}

void Director::addFrameHook(const std::string& key, std::function<void()> fn) {
    for (auto& h : m_hooks)
        if (h.first == key) {
            h.second = std::move(fn);
            return;
        }
    m_hooks.emplace_back(key, std::move(fn));
}

void Director::removeFrameHook(const std::string& key) {
    for (auto it = m_hooks.begin(); it != m_hooks.end(); ++it)
        if (it->first == key) {
            m_hooks.erase(it);
            return;
        }
}

void Director::mainLoop() {
    if (!m_animating || m_ended) return;
    m_inFrame = true;
    ++m_frames;
    m_totalTicks += m_frameTicks;
    WallClock::advance(ticksToSeconds(m_frameTicks));
    Scheduler::shared().beginFrame();
    ActionManager::shared().beginFrame();
    while (!m_input.empty()) {
        // Moved out and popped before the call, so a handler may queue more input; that input
        // still runs in this frame.
        auto fn = std::move(m_input.front());
        m_input.pop_front();
        fn();
    }
    // Read after the input, so a scale set by a handler applies at once. With 1000 frame ticks and
    // a scale of 0.5, dt is 500 while m_totalTicks still grows by 1000.
    float scale = Scheduler::shared().getTimeScale();
    Ticks dt = static_cast<Ticks>(std::llround(static_cast<double>(m_frameTicks) * scale));
    Scheduler::shared().update(dt);
    ActionManager::shared().update(dt);
    // The hooks run from a copy because one may add or remove hooks; such a change shows from the
    // next frame.
    auto hooks = m_hooks;
    for (auto& h : hooks) h.second();
    if (m_next) setNextScene();
    m_inFrame = false;
    AutoreleasePool::shared().drain();
}

void Director::reset() {
    m_input.clear();
    dropScenes();
    AutoreleasePool::shared().drain();
    Scheduler::shared().unscheduleAll();
    ActionManager::shared().removeAllActions();
    TouchDispatcher::shared().removeAllDelegates();
    KeyDispatcher::shared().removeAllDelegates();
    TouchDispatcher::shared().setDispatchEvents(true);
    Scheduler::shared().setTimeScale(1.0f);
    m_hooks.clear();
    m_animating = true;
    m_ended = false;
    m_frameTicks = kTicksPerFrame;
    m_totalTicks = 0;
    m_frames = 0;
    AutoreleasePool::shared().drain();
}

} // namespace eng
