#pragma once
// Placeholder for the 360 channel's loading scene: an empty layer in its own scene, so start-up
// has somewhere to hand over to. The login flow replaces this body.
#include "Layer.h"

class CLoading360 : public eng::Layer {
public:
    static CLoading360* create();
    // A new scene holding one CLoading360 layer.
    static eng::Scene* scene();
};
