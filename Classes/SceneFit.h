#pragma once
// A screen that is a whole scene is fitted to the window W × H: scaled by
// s = min(W / 960, H / 640) on both axes and placed at ((W − 960) · s / 2, (H − 640) · s / 2).
namespace eng {
class Node;
class Scene;
}

constexpr float kCanvasWidth = 960;
constexpr float kCanvasHeight = 640;

// s for the current window.
float windowFitScale();
void fitToWindow(eng::Node* screen);
// A new scene holding the fitted screen (an empty scene when there is none).
eng::Scene* sceneWithFittedScreen(eng::Node* screen);
