#pragma once
// The director owns the running scene and the frame loop. One frame, in order: queued input,
// timers and per-frame updates, actions, frame hooks (plug-in results), a pending scene
// change, then the autorelease pool is drained.
#include "Layer.h"
#include "Clock.h"
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Scene;
class TransitionScene;

class Director {
public:
    static Director* shared();
    static Director* sharedDirector() { return shared(); }

    void setOpenGLView(class GLView* view) { m_view = view; }
    GLView* getOpenGLView() const { return m_view; }
    // The window size: the GL view's frame size (960×640 before a view is set).
    Size getWinSize() const;
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return ticksToSeconds(m_frameTicks); }

    void runWithScene(Scene* scene);
    // Takes effect at the end of the current frame.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return m_running; }
    // The scene that will run after the pending change, or the running one.
    Scene* getNextScene() const { return m_next ? m_next : m_running; }
    bool isSendCleanupToScene() const { return m_sendCleanup; }

    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    // Ends the application: the running scene leaves the stage and no frame runs again.
    void end();
    bool isEnded() const { return m_ended; }

    // One frame; does nothing while the frame loop is stopped or after end().
    void mainLoop();
    unsigned long frameCount() const { return m_frames; }
    // Virtual (unscaled) time since start-up.
    Ticks totalTicks() const { return m_totalTicks; }

    // Input delivered at the start of the next frame.
    void queueInput(std::function<void()> fn) { m_input.push_back(std::move(fn)); }
    // Steps run every frame after the actions (the plug-in stand-ins deliver results here).
    void addFrameHook(const std::string& key, std::function<void()> fn);
    void removeFrameHook(const std::string& key);

    // Called by a finishing transition: the incoming scene, already on stage, becomes the running one.
    void finishTransition(TransitionScene* t, Scene* incoming);

    // Tears the stage down and clears timers, actions, handlers and the pool (test isolation).
    void reset();

private:
    void setNextScene();
    // The running scene leaves the stage and is released; a pending one is dropped.
    void dropScenes();

    GLView* m_view = nullptr;
    Scene* m_running = nullptr;
    Scene* m_next = nullptr;
    bool m_sendCleanup = true;
    bool m_animating = true;
    bool m_ended = false;
    bool m_inFrame = false;
    Ticks m_frameTicks = kTicksPerFrame;
    Ticks m_totalTicks = 0;
    unsigned long m_frames = 0;
    std::deque<std::function<void()>> m_input;
    std::vector<std::pair<std::string, std::function<void()>>> m_hooks;
};

} // namespace eng
