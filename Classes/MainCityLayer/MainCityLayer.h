#pragma once
// PLACEHOLDER for the main city, which is not built yet: an empty layer in a scene of its
// own, so that entering the game has a scene to go to. The real screen replaces this file.
#include "Layer.h"

class MainCityLayer : public eng::Layer {
public:
    static MainCityLayer* create();
    // A new scene holding one MainCityLayer.
    static eng::Scene* ShowMainCityLayer();
};
