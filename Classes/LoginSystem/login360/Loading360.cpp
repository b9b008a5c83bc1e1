/*
 * Shows a splash and replaces the scene with the channel login screen when a one-shot timer ends;
 * entering the layer starts the timer and the city read-ahead, and leaving it cancels the timer.
 */
#include "LoginSystem/login360/Loading360.h"
#include "Director.h"
#include "LoginSystem/LoginScreenParts.h"
#include "Log.h"
#include "LoginSystem/login360/LoginSystem360.h"

namespace {
constexpr int kSplashTag = 1;
}

CLoading360* CLoading360::create() { return eng::createNode<CLoading360>(); }

eng::Scene* CLoading360::scene() {
    eng::Scene* scene = eng::Scene::create();
    // A layer that could not be created leaves an empty scene, not a null one.
    if (scene)
        if (CLoading360* layer = create()) scene->addChild(layer);
    return scene;
}

void CLoading360::onEnter() {
    eng::Layer::onEnter();
    eng::log("CLoading360::onEnter");
    addFittedSplash(this, kSplashImage, kSplashTag);
    scheduleOnce(ENG_SCHEDULE(CLoading360::ReplaceSceneToLogin), kSplashSeconds);
    readCityAheadOverFrames(this);
}

void CLoading360::onExit() {
    unschedule(ENG_SCHEDULE(CLoading360::ReplaceSceneToLogin));
    eng::Layer::onExit();
}

void CLoading360::ReplaceSceneToLogin(float) {
    unschedule(ENG_SCHEDULE(CLoading360::ReplaceSceneToLogin));
    eng::log("CLoading360: on to the login screen");
    eng::Director::shared()->replaceScene(LoginSystem360::ShowLoginSystem360());
}
