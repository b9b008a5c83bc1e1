/*
 * Fits a node to the window with one scale for both axes, so the tighter side decides and
 * proportions are kept: a 1920 × 960 window gives min(2, 1.5) = 1.5.
 */
#include "SceneFit.h"
#include "Director.h"
#include "Layer.h"
#include <algorithm>

float windowFitScale() {
    eng::Size win = eng::Director::shared()->getWinSize();
    return std::min(win.width / kCanvasWidth, win.height / kCanvasHeight);
}

void fitToWindow(eng::Node* screen) {
    if (!screen) return;
    eng::Size win = eng::Director::shared()->getWinSize();
    float s = windowFitScale();
    screen->setScaleX(s);
    screen->setScaleY(s);
    screen->setPosition(eng::Point((win.width - kCanvasWidth) * s / 2, (win.height - kCanvasHeight) * s / 2));
}

eng::Scene* sceneWithFittedScreen(eng::Node* screen) {
    eng::Scene* scene = eng::Scene::create();
    if (scene && screen) {
        fitToWindow(screen);
        scene->addChild(screen);
    }
    return scene;
}
