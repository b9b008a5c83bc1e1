/*
 * Layers keep their wish for touch and key input as flags, and onEnter and onExit turn those flags
 * into registrations with the shared dispatchers. The setters act on a dispatcher at once when the
 * layer is already running. LayerColor and Scene add no input handling of their own.
 */
#include "Layer.h"
#include "Director.h"

namespace eng {

Layer* Layer::create() { return createNode<Layer>(); }

Layer::Layer() {
    m_anchor = Point(0.5f, 0.5f);
    m_ignoreAnchor = true;
}

Layer::~Layer() {
    // A layer deleted while still registered must never be asked again.
    TouchDispatcher::shared().removeDelegate(this);
    KeyDispatcher::shared().removeDelegate(this);
}

bool Layer::init() {
    setContentSize(Director::shared()->getWinSize());
    return true;
}

void Layer::setTouchEnabled(bool on) {
    if (m_touchEnabled == on) return;
    m_touchEnabled = on;
    // Off stage the flag alone changes; onEnter registers later from it.
    if (!m_running) return;
    if (on) registerWithTouchDispatcher();
    else TouchDispatcher::shared().removeDelegate(this);
}

void Layer::setKeypadEnabled(bool on) {
    if (m_keypadEnabled == on) return;
    m_keypadEnabled = on;
    if (!m_running) return;
    if (on) KeyDispatcher::shared().addDelegate(this);
    else KeyDispatcher::shared().removeDelegate(this);
}

// Priority and swallowing are read here, so changing them afterwards has no effect until the next
// registration.
void Layer::registerWithTouchDispatcher() {
    TouchDispatcher::shared().addTargetedDelegate(this, m_touchPriority, m_swallows);
}

void Layer::onEnter() {
    // Registered before the children enter, so a layer's own menus are asked before it.
    if (m_touchEnabled) registerWithTouchDispatcher();
    if (m_keypadEnabled) KeyDispatcher::shared().addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    // The flag stays set, so the layer registers again when it next enters.
    if (m_touchEnabled) TouchDispatcher::shared().removeDelegate(this);
    if (m_keypadEnabled) KeyDispatcher::shared().removeDelegate(this);
    Node::onExit();
}

LayerColor* LayerColor::create(const Color4B& c) {
    Size win = Director::shared()->getWinSize();
    return create(c, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& c, float w, float h) {
    auto* l = createNode<LayerColor>();
    if (!l) return nullptr;
    // Alpha is kept apart as opacity: (255, 0, 0, 128) gives red at opacity 128.
    l->m_color = Color3B(c.r, c.g, c.b);
    l->m_opacity = c.a;
    l->setContentSize(Size(w, h));
    return l;
}

Scene* Scene::create() { return createNode<Scene>(); }

bool Scene::init() {
    m_anchor = Point(0.5f, 0.5f);
    m_ignoreAnchor = true;
    setContentSize(Director::shared()->getWinSize());
    return true;
}

} // namespace eng
