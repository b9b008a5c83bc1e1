/*
 * Keeps the scene tree and moves nodes on and off the stage. A parent holds one reference to each
 * child, while the child points back with a plain pointer. Entering and leaving run down the tree
 * through the on... hooks, and m_running decides whether a new child enters at once and whether
 * new timers and actions start paused. Those hooks may change the tree, so the walks go over a
 * retained copy of the child list. Positions go through a cached node-to-parent matrix, multiplied
 * up the parent chain to reach window space.
 */
#include "Node.h"
#include "ActionManager.h"
#include "Action.h"
#include <algorithm>
#include <cmath>
#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

namespace eng {

static unsigned long g_arrival = 0;

Node* Node::create() { return createNode<Node>(); }

Node::Node() {}

Node::~Node() {
    // The timers and actions are registered under this pointer, so they must go before the memory
    // does.
    Scheduler::shared().unscheduleAllForTarget(this);
    ActionManager::shared().removeAllActionsFromTarget(this);
    for (Node* c : m_children) {
        // A child that someone else still holds outlives this node, so its back pointer is cleared
        // first. No exit hooks or cleanup() run on this path.
        c->m_parent = nullptr;
        c->release();
    }
    m_children.clear();
    if (m_userObject) m_userObject->release();
}

std::string Node::className() const {
    int status = 0;
    // typeid on *this gives the runtime class, so a subclass gets its own name without overriding
    // this.
    const char* mangled = typeid(*this).name();
    char* dem = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && dem) ? dem : mangled;
    // __cxa_demangle allocates the buffer with malloc, so the text is copied out before it is
    // freed here; freeing null does nothing.
    std::free(dem);
    // Keeps what follows the last "::", so "eng::MenuItem" becomes "MenuItem".
    size_t pos = name.rfind("::");
    return pos == std::string::npos ? name : name.substr(pos + 2);
}

void Node::setUserObject(Ref* o) {
    // Retaining before releasing keeps the object alive when the same one is set again.
    if (o) o->retain();
    if (m_userObject) m_userObject->release();
    m_userObject = o;
}

// Needs m_children already sorted by z, because upper_bound is a binary search. With z values 0,
// 0, 1, a new child of z 0 lands at index 2, after its equals and before the 1.
void Node::insertChild(Node* child, int z) {
    child->m_zOrder = z;
    child->m_orderOfArrival = ++g_arrival;
    // After every child with a z not above this one: stable among equal z.
    auto it = std::upper_bound(m_children.begin(), m_children.end(), z,
                               [](int zz, const Node* n) { return zz < n->m_zOrder; });
    m_children.insert(it, child);
}

// The short forms keep the z and tag the child already has. Their null checks only protect those
// reads; the full form is what turns a null child away.
void Node::addChild(Node* child) { addChild(child, child ? child->m_zOrder : 0, child ? child->m_tag : -1); }
void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->m_tag : -1); }

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) return;
    logAssertParentless(child);
    // A child that already has a parent stays where it is; it has to be removed there before it
    // can be added here.
    if (child->m_parent) return;
    child->retain();
    child->m_tag = tag;
    child->m_parent = this;
    insertChild(child, zOrder);
    // When this node is not on stage yet, the child enters later, from this node's own onEnter().
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::logAssertParentless(Node* child) {
    logAssert(child->m_parent == nullptr, "child already added to a parent");
}

void Node::detachChild(Node* child, bool cleanup) {
    // The parent's reference may be the last one, and the child is still used after the hooks and
    // after the release below.
    RefGuard keep(child);
    if (m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the timers and actions stay registered, paused by onExit(), and carry on if
    // the child is added to a running node again.
    if (cleanup) child->cleanup();
    // onExit may already have taken the child out (a layer closing itself).
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    m_children.erase(it);
    child->m_parent = nullptr;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->m_parent != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> kids = m_children;
    for (Node* c : kids) c->retain();
    for (Node* c : kids) {
        // An earlier child's exit hook may have removed or moved this one, so the parent is
        // checked again.
        if (c->m_parent == this) detachChild(c, cleanup);
        c->release();
    }
}

// The child moves without leaving the stage, so no hooks run. It goes behind its equals even if z
// is unchanged: with A and B both at 0, reordering A to 0 gives B, A.
void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->m_parent != this) return;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    m_children.erase(it);
    insertChild(child, zOrder);
}

void Node::setZOrder(int z) {
    // The parent has to re-sort its list; a parentless node just stores the value, which
    // addChild(child) picks up later.
    if (m_parent) m_parent->reorderChild(this, z);
    else m_zOrder = z;
}

// Looks at direct children only and returns the first match in z order. Tags need not be unique,
// and -1 matches children that were never tagged.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : m_children)
        if (c->m_tag == tag) return c;
    return nullptr;
}

bool Node::isAncestorOf(const Node* n) const {
    // Starts at the parent, so a node is not its own ancestor.
    for (const Node* p = n ? n->m_parent : nullptr; p; p = p->m_parent)
        if (p == this) return true;
    return false;
}

bool Node::isVisibleInTree() const {
    for (const Node* p = this; p; p = p->m_parent)
        if (!p->m_visible) return false;
    return true;
}

bool Node::hasInvisibleAncestor() const {
    for (const Node* p = m_parent; p; p = p->m_parent)
        if (!p->m_visible) return true;
    return false;
}

AffineTransform Node::nodeToParentTransform() const {
    // The geometry setters mark the matrix dirty, so code that writes those fields directly must
    // do the same or the old matrix stays in use.
    if (!m_dirty) return m_transform;
    Point anchorPts = getAnchorPointInPoints();
    float x = m_position.x, y = m_position.y;
    // Shifting by the unscaled anchor makes the position name the lower-left corner at scale 1.
    // Scaling still pivots on the anchor, so that corner then moves away from the position.
    if (m_ignoreAnchor) {
        x += anchorPts.x;
        y += anchorPts.y;
    }
    // Negated because rotation is clockwise in degrees while cos and sin turn counterclockwise
    // with y up.
    float rad = -m_rotation * static_cast<float>(M_PI) / 180.0f;
    float cr = std::cos(rad), sr = std::sin(rad);
    AffineTransform t;
    t.a = cr * m_scaleX;
    t.b = sr * m_scaleX;
    t.c = -sr * m_scaleY;
    t.d = cr * m_scaleY;
    // Pivot on the anchor point: translate(position) * rotate * scale * translate(-anchor).
    t.tx = x - (t.a * anchorPts.x + t.c * anchorPts.y);
    t.ty = y - (t.b * anchorPts.x + t.d * anchorPts.y);
    m_transform = t;
    m_dirty = false;
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each parent's matrix goes on the outside, so a point passes through this node's own
    // transform first and the root's last.
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->nodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }

Point Node::convertToNodeSpace(const Point& world) const { return worldToNodeTransform().apply(world); }
Point Node::convertToWorldSpace(const Point& local) const { return nodeToWorldTransform().apply(local); }
Point Node::convertToNodeSpaceAR(const Point& world) const {
    return convertToNodeSpace(world) - getAnchorPointInPoints();
}
Point Node::convertToWorldSpaceAR(const Point& local) const {
    return convertToWorldSpace(local + getAnchorPointInPoints());
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyRect(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

Rect Node::worldBoundingBox() const {
    return nodeToWorldTransform().applyRect(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

void Node::onEnter() {
    // Set before the children are visited, so a child added by one of their hooks enters straight
    // from addChild().
    m_running = true;
    resumeSchedulerAndActions();
    std::vector<Node*> kids = m_children;
    for (Node* c : kids) c->retain();
    for (Node* c : kids) {
        // A child taken out and put back by a sibling's hook has already entered through
        // addChild(), and must not enter twice.
        if (c->m_parent == this && !c->m_running) c->onEnter();
        c->release();
    }
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Node*> kids = m_children;
    for (Node* c : kids) c->retain();
    for (Node* c : kids) {
        if (c->m_parent == this) c->onEnterTransitionDidFinish();
        c->release();
    }
}

void Node::onExitTransitionDidStart() {
    std::vector<Node*> kids = m_children;
    for (Node* c : kids) c->retain();
    for (Node* c : kids) {
        if (c->m_parent == this) c->onExitTransitionDidStart();
        c->release();
    }
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children leave, so a child added from one of their hooks does not enter a
    // node that is going off stage.
    m_running = false;
    std::vector<Node*> kids = m_children;
    for (Node* c : kids) c->retain();
    for (Node* c : kids) {
        if (c->m_parent == this && c->m_running) c->onExit();
        c->release();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<Node*> kids = m_children;
    for (Node* c : kids) c->retain();
    for (Node* c : kids) {
        c->cleanup();
        c->release();
    }
}

void Node::schedule(SEL_SCHEDULE sel) { schedule(sel, 0.0f); }
void Node::schedule(SEL_SCHEDULE sel, float interval) {
    // Timers set before the node is on stage start paused, and onEnter() resumes them.
    Scheduler::shared().schedule(sel, this, interval, !m_running);
}
void Node::schedule(SEL_SCHEDULE sel, float interval, unsigned int repeat, float delay) {
    Scheduler::shared().schedule(sel, this, interval, !m_running, repeat, delay);
}
void Node::scheduleOnce(SEL_SCHEDULE sel, float delay) {
    Scheduler::shared().scheduleOnce(sel, this, delay, !m_running);
}
void Node::schedule(const std::string& key, std::function<void(float)> fn, float interval) {
    Scheduler::shared().schedule(std::move(fn), this, key, interval, !m_running);
}
void Node::scheduleOnce(const std::string& key, std::function<void(float)> fn, float delay) {
    Scheduler::shared().schedule(std::move(fn), this, key, 0.0f, !m_running, 0, delay);
}
void Node::unschedule(SEL_SCHEDULE sel) { Scheduler::shared().unschedule(sel, this); }
void Node::unschedule(const std::string& key) { Scheduler::shared().unschedule(key, this); }
void Node::unscheduleAllSelectors() { Scheduler::shared().unscheduleAllForTarget(this); }
bool Node::isScheduled(SEL_SCHEDULE sel) const {
    return Scheduler::shared().isScheduled(sel, const_cast<Node*>(this));
}

static const char* kUpdateKey = "__update";
void Node::scheduleUpdate() {
    // The per-frame call is an ordinary keyed timer, so other timers on this node must not use the
    // same key. The lambda holds a plain this, which is why the destructor has to unschedule it.
    Scheduler::shared().schedule([this](float dt) { update(dt); }, this, kUpdateKey, 0.0f, !m_running);
}
void Node::unscheduleUpdate() { Scheduler::shared().unschedule(kUpdateKey, this); }

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    ActionManager::shared().addAction(action, this, !m_running);
    return action;
}
void Node::stopAllActions() { ActionManager::shared().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* a) { ActionManager::shared().removeAction(a); }
void Node::stopActionByTag(int tag) { ActionManager::shared().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const {
    return ActionManager::shared().getActionByTag(tag, const_cast<Node*>(this));
}
unsigned int Node::numberOfRunningActions() const {
    return ActionManager::shared().numberOfRunningActionsInTarget(const_cast<Node*>(this));
}
std::vector<Action*> Node::runningActions() const {
    return ActionManager::shared().actionsOf(const_cast<Node*>(this));
}

void Node::pauseSchedulerAndActions() {
    Scheduler::shared().pauseTarget(this);
    ActionManager::shared().pauseTarget(this);
}
void Node::resumeSchedulerAndActions() {
    Scheduler::shared().resumeTarget(this);
    ActionManager::shared().resumeTarget(this);
}

void setOpacityOf(Node* n, unsigned char o) {
    // The cast goes sideways from Node to an unrelated interface, which needs the runtime type; it
    // yields null for a null node or one without colour.
    if (auto* p = dynamic_cast<RGBAProtocol*>(n)) p->setOpacity(o);
}

void setColorOf(Node* n, const Color3B& c) {
    if (auto* p = dynamic_cast<RGBAProtocol*>(n)) p->setColor(c);
}

} // namespace eng
