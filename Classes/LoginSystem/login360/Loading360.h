#pragma once
// The 360 channel's loading scene: the splash picture for 3.5 s, then the channel login
// screen in its place, without a transition.
#include "Layer.h"

class CLoading360 : public eng::Layer {
public:
    static constexpr const char* kSplashImage = "index.png";
    static constexpr float kSplashSeconds = 3.5f;

    static CLoading360* create();
    // A new scene holding one CLoading360 layer.
    static eng::Scene* scene();

    // Shows the splash (centred, fitted to the window) and starts the 3.5 s timer.
    void onEnter() override;
    // Leaving early stops the timer.
    void onExit() override;

    // The timer's end: the channel login screen replaces the running scene.
    void ReplaceSceneToLogin(float dt);
};
