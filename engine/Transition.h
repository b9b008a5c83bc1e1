#pragma once
// Scene transitions. At the start the incoming scene enters the stage and touches are dropped;
// at the end the outgoing scene leaves the stage and is released, and the incoming one runs.
#include "Layer.h"

namespace eng {

class TransitionScene : public Scene {
public:
    ~TransitionScene() override;
    bool initWithDuration(float seconds, Scene* incoming);
    void onEnter() override;
    void onExit() override;
    Scene* getInScene() const { return m_in; }
    Scene* getOutScene() const { return m_out; }
    // Progress 0..1 of the visual effect (headless: only recorded).
    float getProgress() const { return m_progress; }

protected:
    void tick(float dt);
    void finish();

    Scene* m_in = nullptr;
    Scene* m_out = nullptr;
    Ticks m_duration = 0;
    Ticks m_elapsed = 0;
    float m_progress = 0;
    bool m_finished = false;
};

// Tiles fading from the lower-left corner towards the upper-right one.
class TileFadeTransition : public TransitionScene {
public:
    static TileFadeTransition* create(float seconds, Scene* incoming);
};

} // namespace eng
