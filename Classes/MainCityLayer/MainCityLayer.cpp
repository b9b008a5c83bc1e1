// PLACEHOLDER: see MainCityLayer.h.
#include "MainCityLayer/MainCityLayer.h"
#include "SceneFit.h"

MainCityLayer* MainCityLayer::create() { return eng::createNode<MainCityLayer>(); }

eng::Scene* MainCityLayer::ShowMainCityLayer() { return sceneWithFittedScreen(create()); }
