// PLACEHOLDER: see SelectPlayerStarSystem.h.
#include "LoginSystem/SelectPlayerStarSystem.h"
#include "SceneFit.h"

SelectPlayerStarSystem* SelectPlayerStarSystem::create() { return eng::createNode<SelectPlayerStarSystem>(); }

eng::Scene* SelectPlayerStarSystem::ShowSelectPlayerStarSystem() { return sceneWithFittedScreen(create()); }
