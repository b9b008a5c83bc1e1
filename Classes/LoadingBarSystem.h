#pragma once
// The busy indicator a screen shows while a request is out: an animated picture in the
// middle of the canvas that swallows every touch below it. A screen makes one with plain
// construction (new LoadingBarSystem), keeps it for its lifetime and shows and hides the
// same one for every request:
//
//   m_pLoading = new LoadingBarSystem();          // in the constructor; release in the destructor
//   ... after the request is sent:
//   if (!m_pLoading->isShown()) { m_pLoading->StartLoadingBar(); addChild(m_pLoading, 9); }
//   ... once the reply is handled:
//   m_pLoading->StopLoadingBar();
#include "Layer.h"

class LoadingBarSystem : public eng::Layer {
public:
    static constexpr const char* kLayoutFile = "dataLoading.ccbi";
    static constexpr int kPictureZ = 9;

    // Made, initialised and autoreleased.
    static LoadingBarSystem* create();
    // A full-window layer with touch on.
    LoadingBarSystem();

    // Reads "dataLoading.ccbi", puts it at (480, 320) and starts its "play" timeline; nothing
    // when the picture is already up.
    void StartLoadingBar();
    // Removes the picture and takes the indicator off its screen.
    void StopLoadingBar();
    // On a screen.
    bool isShown() const { return getParent() != nullptr; }

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void registerWithTouchDispatcher() override;
};
