// PLACEHOLDER: see MainCityLayer.h.
#include "MainCityLayer/MainCityLayer.h"

MainCityLayer* MainCityLayer::create() { return eng::createNode<MainCityLayer>(); }

eng::Scene* MainCityLayer::ShowMainCityLayer() {
    eng::Scene* scene = eng::Scene::create();
    if (scene)
        if (MainCityLayer* layer = create()) scene->addChild(layer);
    return scene;
}
