#include "LoginSystem/loginRizUzev/LoadingBR.h"
#include "Director.h"
#include "LoginSystem/loginRizUzev/LoginSystemBR.h"
#include "SceneFit.h"
#include "Sprite.h"

namespace {
constexpr int kSplashTag = 1;
}

CLoadingBR* CLoadingBR::create() { return eng::createNode<CLoadingBR>(); }

eng::Scene* CLoadingBR::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (scene)
        if (CLoadingBR* layer = create()) scene->addChild(layer);
    return scene;
}

void CLoadingBR::onEnter() {
    eng::Layer::onEnter();
    if (!getChildByTag(kSplashTag)) {
        if (eng::Sprite* splash = eng::Sprite::create(kSplashImage)) {
            eng::Size win = eng::Director::shared()->getWinSize();
            splash->setPosition(eng::Point(win.width / 2, win.height / 2));
            splash->setScale(windowFitScale());
            addChild(splash, 0, kSplashTag);
        }
    }
    scheduleOnce(ENG_SCHEDULE(CLoadingBR::ReplaceSceneToLogin), kSplashSeconds);
}

void CLoadingBR::onExit() {
    unschedule(ENG_SCHEDULE(CLoadingBR::ReplaceSceneToLogin));
    eng::Layer::onExit();
}

void CLoadingBR::ReplaceSceneToLogin(float) {
    unschedule(ENG_SCHEDULE(CLoadingBR::ReplaceSceneToLogin));
    eng::Director::shared()->replaceScene(LoginSystemBR::ShowLoginSystemBR());
}
