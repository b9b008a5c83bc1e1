/*
 * Puts a login screen drawn for a 960×640 canvas into a scene of its own, and fades from the
 * running scene to a given one.
 */
#include "LoginSystem/LoginScenes.h"
#include "Director.h"
#include "Transition.h"
#include <algorithm>

namespace login {

void fitToWindow(eng::Node* screen) {
    if (!screen) return;
    eng::Size win = eng::Director::shared()->getWinSize();
    // The smaller ratio keeps the scaled canvas within the window's size on both axes: 1920×1080
    // gives min(2, 1.6875) = 1.6875.
    float s = std::min(win.width / 960.0f, win.height / 640.0f);
    screen->setScale(s);
    screen->setPosition(eng::Point((win.width - 960.0f) * s / 2, (win.height - 640.0f) * s / 2));
}

eng::Scene* sceneWith(eng::Node* screen) {
    eng::Scene* scene = eng::Scene::create();
    if (scene && screen) {
        fitToWindow(screen);
        scene->addChild(screen);
    }
    return scene;
}

void fadeToScene(eng::Scene* scene) {
    if (!scene) return;
    eng::Director::shared()->replaceScene(eng::TileFadeTransition::create(kSceneFadeSeconds, scene));
}

}  // namespace login
