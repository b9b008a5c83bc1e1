#pragma once
// How the login screens stand as scenes of their own: the 960×640 canvas scaled to fit the
// window and centred, and the 0.5 s tile fade by which they replace one another.
#include "Layer.h"

namespace login {

constexpr float kSceneFadeSeconds = 0.5f;

// Scales the screen by s = min(W / 960, H / 640) on both axes and places it at
// ((W − 960) · s / 2, (H − 640) · s / 2), which centres the canvas in the window.
void fitToWindow(eng::Node* screen);
// A new scene holding the fitted screen; an empty scene when the screen is null.
eng::Scene* sceneWith(eng::Node* screen);
// Replaces the running scene through the tile fade towards the top right.
void fadeToScene(eng::Scene* scene);

}  // namespace login

namespace login {

// The server list, through the tile fade (the account screens after a login or a
// registration, the enter-game screen's server button).
void fadeToServerList();

}  // namespace login
