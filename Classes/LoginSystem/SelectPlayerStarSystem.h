#pragma once
// PLACEHOLDER for team creation: an empty layer in a scene of its own, so that the login road
// can open it (an account without a club). It shows nothing and sends nothing. The team
// creation screen replaces this file with the real one under the same names.
#include "Layer.h"

class SelectPlayerStarSystem : public eng::Layer {
public:
    static SelectPlayerStarSystem* create();
    // A new scene holding the team-creation screen; the caller makes it the running scene.
    static eng::Scene* ShowSelectPlayerStarSystem();
};
