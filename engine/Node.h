#pragma once
// Scene-graph node: children ordered by z (stable among equal z), geometry, visibility,
// enter/exit hooks and shortcuts to the scheduler and the action manager.
#include "Containers.h"
#include "Geometry.h"
#include "Scheduler.h"
#include "Log.h"
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Action;

// Opacity and colour, on the nodes that have them (sprites, labels, menus, colour layers).
class RGBAProtocol {
public:
    virtual ~RGBAProtocol() = default;
    virtual void setOpacity(unsigned char o) = 0;
    virtual unsigned char getOpacity() const = 0;
    virtual void setColor(const Color3B& c) = 0;
    virtual const Color3B& getColor() const = 0;
};

// Opacity and colour kept on the object itself, opaque and white at first. A class that hands
// them on to its children overrides the setters.
class RGBAValues : public RGBAProtocol {
public:
    void setOpacity(unsigned char o) override { m_opacity = o; }
    unsigned char getOpacity() const override { return m_opacity; }
    void setColor(const Color3B& c) override { m_color = c; }
    const Color3B& getColor() const override { return m_color; }

protected:
    unsigned char m_opacity = 255;
    Color3B m_color;
};

// The view angle an orbit-camera action last set on a node. Nothing is drawn, so the state is
// only recorded for the code and tests that read it.
struct NodeCamera {
    float radius = 1;  // in units of the default eye distance
    float angleZ = 0;  // degrees, about the vertical axis
    float angleX = 0;  // degrees, tilt
};

class Node : public Ref {
public:
    static Node* create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }
    // Short class name, used by tests and the play log to name scenes and screens.
    virtual std::string className() const;

    // Tree
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int zOrder);
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return m_children; }
    size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    bool isAncestorOf(const Node* n) const;

    int getTag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }
    int getZOrder() const { return m_zOrder; }
    void setZOrder(int z);
    // The layout name a node was read with (member names), for lookups by tests and screens.
    const std::string& getName() const { return m_name; }
    void setName(const std::string& n) { m_name = n; }
    void* getUserData() const { return m_userData; }
    void setUserData(void* d) { m_userData = d; }
    Ref* getUserObject() const { return m_userObject; }
    void setUserObject(Ref* o);

    // Geometry
    virtual void setPosition(const Point& p) { m_position = p; m_dirty = true; }
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Point(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Point(m_position.x, y)); }
    virtual void setAnchorPoint(const Point& p) { m_anchor = p; m_dirty = true; }
    const Point& getAnchorPoint() const { return m_anchor; }
    Point getAnchorPointInPoints() const { return {m_anchor.x * m_contentSize.width, m_anchor.y * m_contentSize.height}; }
    virtual void setContentSize(const Size& s) { m_contentSize = s; m_dirty = true; }
    const Size& getContentSize() const { return m_contentSize; }
    virtual void setScale(float s) { m_scaleX = m_scaleY = s; m_dirty = true; }
    float getScale() const { return m_scaleX; }
    virtual void setScaleX(float s) { m_scaleX = s; m_dirty = true; }
    virtual void setScaleY(float s) { m_scaleY = s; m_dirty = true; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // Degrees, clockwise.
    virtual void setRotation(float r) { m_rotation = r; m_dirty = true; }
    float getRotation() const { return m_rotation; }
    // When set, the position places the unscaled lower-left corner instead of the anchor.
    void ignoreAnchorPointForPosition(bool ignore) { m_ignoreAnchor = ignore; m_dirty = true; }
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchor; }
    const NodeCamera& getCamera() const { return m_camera; }
    void setCamera(const NodeCamera& c) { m_camera = c; }

    virtual void setVisible(bool v) { m_visible = v; }
    bool isVisible() const { return m_visible; }
    // True when this node and every ancestor are visible.
    bool isVisibleInTree() const;
    bool hasInvisibleAncestor() const;

    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Point convertToNodeSpace(const Point& world) const;
    Point convertToWorldSpace(const Point& local) const;
    Point convertToNodeSpaceAR(const Point& world) const;
    Point convertToWorldSpaceAR(const Point& local) const;
    // The node's box in its parent's space.
    Rect boundingBox() const;
    // The node's box in window coordinates.
    Rect worldBoundingBox() const;
    Point worldPosition() const { return convertToWorldSpaceAR(Point()); }

    // Stage
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops this node's timers and actions, and its children's.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // Timers
    void schedule(SEL_SCHEDULE sel);
    void schedule(SEL_SCHEDULE sel, float interval);
    void schedule(SEL_SCHEDULE sel, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE sel, float delay);
    void schedule(const std::string& key, std::function<void(float)> fn, float interval);
    void scheduleOnce(const std::string& key, std::function<void(float)> fn, float delay);
    void unschedule(SEL_SCHEDULE sel);
    void unschedule(const std::string& key);
    void unscheduleAllSelectors();
    bool isScheduled(SEL_SCHEDULE sel) const;
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }

    // Actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned int numberOfRunningActions() const;
    std::vector<Action*> runningActions() const;

    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

protected:
    void insertChild(Node* child, int z);
    static void logAssertParentless(Node* child);
    void detachChild(Node* child, bool cleanup);

    Node* m_parent = nullptr;
    std::vector<Node*> m_children;
    int m_tag = -1;
    int m_zOrder = 0;
    unsigned long m_orderOfArrival = 0;
    std::string m_name;
    void* m_userData = nullptr;
    Ref* m_userObject = nullptr;

    Point m_position;
    Point m_anchor;
    Size m_contentSize;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0;
    bool m_ignoreAnchor = false;
    NodeCamera m_camera;
    bool m_visible = true;
    bool m_running = false;
    mutable bool m_dirty = true;
    mutable AffineTransform m_transform;
};

constexpr int kNodeTagInvalid = -1;

// Opacity and colour handed on to a node that has them; others (and null) are left alone.
void setOpacityOf(Node* n, unsigned char o);
void setColorOf(Node* n, const Color3B& c);

// Creates, initialises and autoreleases a node of type T; null when init fails.
template <class T, class... A>
T* createNode(A&&... args) {
    T* n = new T(std::forward<A>(args)...);
    if (!n->init()) {
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}

} // namespace eng
