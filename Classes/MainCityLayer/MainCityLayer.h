#pragma once
// PLACEHOLDER for the main city: an empty layer in a scene of its own, so that entering the
// game has somewhere to go. It shows nothing and sends nothing. The main city replaces this
// file with the real screen under the same names.
#include "Layer.h"

class MainCityLayer : public eng::Layer {
public:
    static MainCityLayer* create();
    // A new scene holding one main-city layer; the caller makes it the running scene.
    static eng::Scene* ShowMainCityLayer();
};
