// PLACEHOLDER until the server list screen is built: the account screens fade to a scene
// whose only layer carries the server list's class name. When the screen lands this file
// calls ServerSelectSystem::ShowServerSelectSystem() instead.
#include "LoginSystem/LoginScenes.h"

namespace {

class ServerSelectSystem : public eng::Layer {
public:
    static eng::Scene* ShowServerSelectSystem() {
        eng::Scene* scene = eng::Scene::create();
        if (auto* layer = eng::createNode<ServerSelectSystem>()) scene->addChild(layer);
        return scene;
    }
};

}  // namespace

namespace login {

void fadeToServerList() { fadeToScene(ServerSelectSystem::ShowServerSelectSystem()); }

}  // namespace login
