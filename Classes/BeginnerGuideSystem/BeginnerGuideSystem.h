#pragma once
// The tutorial message overlay: a title and a message over the screen, with a blinking
// "tap to go on" marker. A touch that ends anywhere closes it and tells the delegate.
#include "ScreenLayer.h"
#include "Label.h"
#include "Sprite.h"
#include <string>

class BeginnerGuideSystemDelegate {
public:
    virtual ~BeginnerGuideSystemDelegate() = default;
    virtual void afterBeginnerGuideSystemFinish() {}
};

class BeginnerGuideSystem : public ScreenLayer {
public:
    static constexpr const char* kLayoutFile = "BeginnerGuideSystem.ccbi";
    // Each half of the marker's blink.
    static constexpr float kBlinkSeconds = 0.8f;

    static BeginnerGuideSystem* create();
    static BeginnerGuideSystem* ShowBeginnerGuideSystem();
    BeginnerGuideSystem();

    void beginnerGuideSysytemInit(const std::string& title, const std::string& message);
    void beginnerGuideSysytemInit(eng::String* title, eng::String* message);
    // Removes its children and itself.
    void close();

    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    // Not owned; null until the opener sets it.
    BeginnerGuideSystemDelegate* m_pDelegate = nullptr;

protected:
    void onLayoutLoaded() override;

private:
    eng::Sprite* m_pMessageSprite = nullptr;
    eng::Sprite* m_pClickSprite = nullptr;
    eng::LabelTTF* m_pTitleLabel = nullptr;
    eng::LabelTTF* m_pMessageLabel = nullptr;
};

ENG_LAYOUT_LOADER(BeginnerGuideSystemLoader, BeginnerGuideSystem, eng::LayerLoader);
