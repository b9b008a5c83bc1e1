/*
 * Builds a scene around one layer whose init resets shared player state and queues the change to
 * the loading scene. Control runs from scene() through create() to init(), and from there on by
 * the layer's own action.
 */
#include "HelloWorldScene.h"
#include "Actions.h"
#include "Director.h"
#include "LoginSystem/login360/Loading360.h"
#include "PlayerState.h"

HelloWorld::HelloWorld() {
    setRetainedArray(m_servArray, nullptr);
    setRetainedArray(m_servUdpArray, nullptr);
}

HelloWorld* HelloWorld::create() { return eng::createNode<HelloWorld>(); }

eng::Scene* HelloWorld::scene() {
    eng::Scene* scene = eng::Scene::create();
    // If the layer cannot be made, the caller still gets a scene, only an empty one.
    if (scene)
        if (HelloWorld* layer = create()) scene->addChild(layer);
    return scene;
}

bool HelloWorld::init() {
    // A failed base init returns before any shared value is touched.
    if (!eng::Layer::init()) return false;

    m_bIfHaveLogin = true;
    ifLogined = true;
    m_socketFlag = false;
    m_chatFlag = 0;
    zaixianTime = 0;
    global_equipmentNewFlag = 0;
    global_playerNewFlag = 0;
    global_missionNewFlag = 0;
    // The main city and the chat screen read it without a null check.
    setRetainedArray(m_chatSystemArray, eng::Array::create());

    // init runs while scene() is still assembling the scene, so the replacement waits in an action
    // rather than being called here.
    runAction(eng::Sequence::create(eng::CallFunc::create(this, ENG_CALLFUNC(HelloWorld::playVedio)),
                                    eng::DelayTime::create(0.1f),
                                    eng::CallFunc::create(this, ENG_CALLFUNC(HelloWorld::ReplaceSceneToLogin))));
    return true;
}

void HelloWorld::playVedio() {}

void HelloWorld::ReplaceSceneToLogin() { eng::Director::shared()->replaceScene(CLoading360::scene()); }
