#include "LoginSystem/login360/Loading360.h"

CLoading360* CLoading360::create() { return eng::createNode<CLoading360>(); }

eng::Scene* CLoading360::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (scene)
        if (CLoading360* layer = create()) scene->addChild(layer);
    return scene;
}
