#pragma once
// Layers and scenes fill the window: content size is the window size, scale pivots on the
// centre, and the position places the unscaled lower-left corner.
#include "Node.h"
#include "TouchDispatcher.h"
#include "KeyDispatcher.h"
#include "NetworkDelegate.h"

namespace eng {

class Layer : public Node, public TouchDelegate, public KeypadDelegate, public NetworkDelegate {
public:
    static Layer* create();
    Layer();
    ~Layer() override;
    bool init() override;

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setKeypadEnabled(bool on);
    bool isKeypadEnabled() const { return m_keypadEnabled; }
    // Used by the default registration.
    void setTouchPriority(int p) { m_touchPriority = p; }
    int getTouchPriority() const { return m_touchPriority; }
    void setSwallowsTouches(bool s) { m_swallows = s; }
    // Called when a touch-enabled layer enters the stage; screens override it to choose
    // their priority and swallowing.
    virtual void registerWithTouchDispatcher();

    void onEnter() override;
    void onExit() override;

protected:
    bool m_touchEnabled = false;
    bool m_keypadEnabled = false;
    int m_touchPriority = 0;
    bool m_swallows = false;
};

class LayerColor : public Layer, public RGBAValues {
public:
    static LayerColor* create(const Color4B& c);
    static LayerColor* create(const Color4B& c, float w, float h);
};

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

} // namespace eng
