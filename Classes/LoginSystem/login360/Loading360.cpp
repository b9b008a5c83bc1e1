#include "LoginSystem/login360/Loading360.h"
#include "Director.h"
#include "Log.h"
#include "LoginSystem/login360/LoginSystem360.h"
#include "SceneFit.h"
#include "Sprite.h"

namespace {
constexpr int kSplashTag = 1;
}

CLoading360* CLoading360::create() { return eng::createNode<CLoading360>(); }

eng::Scene* CLoading360::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (scene)
        if (CLoading360* layer = create()) scene->addChild(layer);
    return scene;
}

void CLoading360::onEnter() {
    eng::Layer::onEnter();
    eng::log("CLoading360::onEnter");
    if (!getChildByTag(kSplashTag)) {
        if (eng::Sprite* splash = eng::Sprite::create(kSplashImage)) {
            eng::Size win = eng::Director::shared()->getWinSize();
            splash->setPosition(eng::Point(win.width / 2, win.height / 2));
            splash->setScale(windowFitScale());
            addChild(splash, 0, kSplashTag);
        }
    }
    scheduleOnce(ENG_SCHEDULE(CLoading360::ReplaceSceneToLogin), kSplashSeconds);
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
