/*
 * Shows a splash and lets a one-shot timer, started on entering the layer and cancelled on leaving
 * it, put the login screen in its place.
 */
#include "LoginSystem/loginRizUzev/LoadingBR.h"
#include "Director.h"
#include "LoginSystem/LoginScreenParts.h"
#include "LoginSystem/loginRizUzev/LoginSystemBR.h"

namespace {
constexpr int kSplashTag = 1;
}

CLoadingBR* CLoadingBR::create() { return eng::createNode<CLoadingBR>(); }

eng::Scene* CLoadingBR::scene() {
    eng::Scene* scene = eng::Scene::create();
    // Without a layer the scene is still returned, but empty, and no timer then leads on to the
    // login screen.
    if (scene)
        if (CLoadingBR* layer = create()) scene->addChild(layer);
    return scene;
}

void CLoadingBR::onEnter() {
    eng::Layer::onEnter();
    addFittedSplash(this, kSplashImage, kSplashTag);
    scheduleOnce(ENG_SCHEDULE(CLoadingBR::ReplaceSceneToLogin), kSplashSeconds);
    readCityAheadOverFrames(this);
}

void CLoadingBR::onExit() {
    unschedule(ENG_SCHEDULE(CLoadingBR::ReplaceSceneToLogin));
    eng::Layer::onExit();
}

void CLoadingBR::ReplaceSceneToLogin(float) {
    unschedule(ENG_SCHEDULE(CLoadingBR::ReplaceSceneToLogin));
    eng::Director::shared()->replaceScene(LoginSystemBR::ShowLoginSystemBR());
}
