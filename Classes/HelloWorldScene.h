#pragma once
// The first scene: resets the login and flow values of the player state once per process
// start, then hands over to the channel's loading scene 0.1 s later. It shows nothing.
#include "Layer.h"
#include "MySocket.h"

// Keeps the empty reply callback: the first scene sends nothing.
class HelloWorld : public eng::Layer, public MySocketDelegate {
public:
    HelloWorld();
    static HelloWorld* create();
    // A new scene holding one HelloWorld layer.
    static eng::Scene* scene();

    bool init() override;

    // No intro video is played.
    void playVedio();
    // Runs the loading scene at once, without a transition.
    void ReplaceSceneToLogin();
};
