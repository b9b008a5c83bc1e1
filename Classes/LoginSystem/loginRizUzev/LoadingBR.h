#pragma once
// The RizUzev channel's loading scene: the splash for 3.5 s, then the RizUzev login screen in
// its place, without a transition. The entry of a RizUzev build.
#include "Layer.h"

class CLoadingBR : public eng::Layer {
public:
    static constexpr const char* kSplashImage = "index.png";
    static constexpr float kSplashSeconds = 3.5f;

    static CLoadingBR* create();
    static eng::Scene* scene();

    void onEnter() override;
    void onExit() override;
    void ReplaceSceneToLogin(float dt);
};
