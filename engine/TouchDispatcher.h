#pragma once
// Targeted touch handlers with a priority and a swallow flag. A lower priority value is asked
// first; among equal priorities the most recently registered handler is asked first. Adding and
// removing handlers during a dispatch takes effect at its end (a removed handler is not asked again).
#include "Geometry.h"
#include "Ref.h"
#include <set>
#include <vector>

namespace eng {

class Touch : public Ref {
public:
    Touch(int id, const Point& p) : m_id(id), m_point(p), m_prev(p), m_start(p) {}
    int getID() const { return m_id; }
    // Window coordinates, origin at the lower left.
    Point getLocation() const { return m_point; }
    Point getPreviousLocation() const { return m_prev; }
    Point getStartLocation() const { return m_start; }
    Point getDelta() const { return m_point - m_prev; }
    void moveTo(const Point& p) { m_prev = m_point; m_point = p; }

private:
    int m_id;
    Point m_point, m_prev, m_start;
};

class Event {};

class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    virtual bool onTouchBegan(Touch* touch, Event* event) { (void)touch; (void)event; return false; }
    virtual void onTouchMoved(Touch* touch, Event* event) { (void)touch; (void)event; }
    virtual void onTouchEnded(Touch* touch, Event* event) { (void)touch; (void)event; }
    virtual void onTouchCancelled(Touch* touch, Event* event) { (void)touch; (void)event; }
};

class TouchDispatcher {
public:
    static TouchDispatcher& shared();

    void addTargetedDelegate(TouchDelegate* d, int priority, bool swallows);
    void removeDelegate(TouchDelegate* d);
    void removeAllDelegates();
    void setPriority(int priority, TouchDelegate* d);
    bool isRegistered(TouchDelegate* d) const;
    size_t handlerCount() const;
    // Registered handlers in the order a touch would ask them.
    std::vector<TouchDelegate*> handlersInOrder() const;

    // While disabled (a scene transition is running) touches are dropped.
    void setDispatchEvents(bool on) { m_dispatchEvents = on; }
    bool isDispatchEvents() const { return m_dispatchEvents; }

    void touchBegan(int id, const Point& p);
    void touchMoved(int id, const Point& p);
    void touchEnded(int id, const Point& p);
    void touchCancelled(int id, const Point& p);

private:
    struct Handler {
        TouchDelegate* delegate = nullptr;
        int priority = 0;
        bool swallows = false;
        bool removed = false;
        std::set<int> claimed;
    };
    enum Phase { Moved, Ended, Cancelled };
    void insert(Handler* h);
    void dispatchFollowUp(int id, const Point& p, Phase phase);
    void finishDispatch();

    std::vector<Handler*> m_handlers;
    std::vector<Handler*> m_pendingAdds;
    std::vector<Touch*> m_touches;  // active touches by id
    Touch* touchFor(int id) const;
    int m_dispatching = 0;
    bool m_dispatchEvents = true;
};

} // namespace eng
