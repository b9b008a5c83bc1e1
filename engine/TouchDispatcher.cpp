/*
 * Offers each new touch to the handlers in priority order and records on each handler the touch
 * ids it claimed, so that later moves and ends go only to claimants. While a dispatch runs,
 * removals are only flagged and additions wait in a second list; finishDispatch() applies both
 * once the outermost dispatch is over. Handlers and touches belong to the dispatcher, but
 * delegates are held as plain pointers, so a delegate must be removed before it is destroyed.
 */
#include "TouchDispatcher.h"
#include <algorithm>

namespace eng {

TouchDispatcher& TouchDispatcher::shared() {
    static TouchDispatcher d;
    return d;
}

void TouchDispatcher::insert(Handler* h) {
    // Before the first handler whose priority is not lower: newest first among equals.
    auto it = std::find_if(m_handlers.begin(), m_handlers.end(),
                           [h](Handler* o) { return o->priority >= h->priority; });
    // With priorities 0, 1, 1 a new handler of priority 1 goes in at index 1, ahead of both older
    // ones.
    m_handlers.insert(it, h);
}

// A delegate has one live entry at a time: a second registration is ignored, along with its
// priority and swallow flag. An entry flagged as removed does not count, so a delegate can be
// removed and added again within one dispatch.
void TouchDispatcher::addTargetedDelegate(TouchDelegate* d, int priority, bool swallows) {
    if (!d) return;
    for (Handler* h : m_handlers)
        if (h->delegate == d && !h->removed) return;
    for (Handler* h : m_pendingAdds)
        if (h->delegate == d && !h->removed) return;
    auto* h = new Handler();
    h->delegate = d;
    h->priority = priority;
    h->swallows = swallows;
    if (m_dispatching) m_pendingAdds.push_back(h);
    else insert(h);
}

void TouchDispatcher::removeDelegate(TouchDelegate* d) {
    if (!d) return;
    auto drop = [&](std::vector<Handler*>& v) {
        for (auto it = v.begin(); it != v.end();) {
            if ((*it)->delegate == d) {
                // The running dispatch holds copies of these pointers, so deleting the handler now
                // would leave it with a dangling one.
                if (m_dispatching) {
                    (*it)->removed = true;
                    ++it;
                } else {
                    delete *it;
                    it = v.erase(it);
                }
            } else {
                ++it;
            }
        }
    };
    drop(m_handlers);
    drop(m_pendingAdds);
}

void TouchDispatcher::removeAllDelegates() {
    for (Handler* h : m_handlers) h->removed = true;
    for (Handler* h : m_pendingAdds) h->removed = true;
    if (!m_dispatching) finishDispatch();
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* d) {
    for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it)
        if ((*it)->delegate == d && !(*it)->removed) {
            Handler* h = *it;
            h->priority = priority;
            if (!m_dispatching) {
                // Going back through insert() keeps the list sorted and puts the handler first
                // among its new equals.
                m_handlers.erase(it);
                insert(h);
            }
            return;
        }
}

bool TouchDispatcher::isRegistered(TouchDelegate* d) const {
    for (Handler* h : m_handlers)
        if (h->delegate == d && !h->removed) return true;
    for (Handler* h : m_pendingAdds)
        if (h->delegate == d && !h->removed) return true;
    return false;
}

size_t TouchDispatcher::handlerCount() const {
    size_t n = 0;
    for (Handler* h : m_handlers) n += h->removed ? 0 : 1;
    for (Handler* h : m_pendingAdds) n += h->removed ? 0 : 1;
    return n;
}

// Handlers added during a running dispatch are not listed until it ends, though handlerCount()
// already counts them.
std::vector<TouchDelegate*> TouchDispatcher::handlersInOrder() const {
    std::vector<TouchDelegate*> out;
    for (Handler* h : m_handlers)
        if (!h->removed) out.push_back(h->delegate);
    return out;
}

void TouchDispatcher::finishDispatch() {
    for (auto it = m_handlers.begin(); it != m_handlers.end();) {
        if ((*it)->removed) {
            delete *it;
            it = m_handlers.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<Handler*> adds;
    adds.swap(m_pendingAdds);
    // Inserted in the order they were added, so the latest ends up first among equals. One added
    // and removed within the same dispatch never joins the list.
    for (Handler* h : adds) {
        if (h->removed) delete h;
        else insert(h);
    }
}

Touch* TouchDispatcher::touchFor(int id) const {
    for (Touch* t : m_touches)
        if (t->getID() == id) return t;
    return nullptr;
}

void TouchDispatcher::touchBegan(int id, const Point& p) {
    // Only new touches are refused here. One already down still gets its moves and end, while
    // those of a refused touch are ignored because touchFor() finds nothing.
    if (!m_dispatchEvents) return;
    // An id that is still active is cancelled first, so its claimants see the old touch close
    // before the new one starts.
    if (touchFor(id)) touchCancelled(id, p);
    auto* touch = new Touch(id, p);
    m_touches.push_back(touch);
    Event ev;
    // A counter rather than a flag, because a callback may start another dispatch and handlers may
    // be deleted only when the outermost one returns.
    ++m_dispatching;
    std::vector<Handler*> order = m_handlers;
    for (Handler* h : order) {
        if (h->removed) continue;
        auto* ref = dynamic_cast<Ref*>(h->delegate);
        RefGuard keep(ref);
        bool claimed = h->delegate->onTouchBegan(touch, &ev);
        // A handler removed during its own callback gets no claim and does not swallow, even if it
        // returned true, so the next handler is asked.
        if (claimed && !h->removed) {
            h->claimed.insert(id);
            if (h->swallows) break;
        }
    }
    --m_dispatching;
    if (!m_dispatching) finishDispatch();
}

void TouchDispatcher::dispatchFollowUp(int id, const Point& p, Phase phase) {
    Touch* touch = touchFor(id);
    if (!touch) return;
    touch->moveTo(p);
    Event ev;
    ++m_dispatching;
    std::vector<Handler*> order = m_handlers;
    for (Handler* h : order) {
        if (h->removed || !h->claimed.count(id)) continue;
        // The claim ends along with the touch, so a later touch with the same id starts unclaimed.
        if (phase != Moved) h->claimed.erase(id);
        auto* ref = dynamic_cast<Ref*>(h->delegate);
        RefGuard keep(ref);
        if (phase == Moved) h->delegate->onTouchMoved(touch, &ev);
        else if (phase == Ended) h->delegate->onTouchEnded(touch, &ev);
        else h->delegate->onTouchCancelled(touch, &ev);
        if (h->swallows) break;
    }
    --m_dispatching;
    if (phase != Moved) {
        m_touches.erase(std::find(m_touches.begin(), m_touches.end(), touch));
        // Gives up the reference held since touchBegan() created the touch.
        touch->release();
    }
    if (!m_dispatching) finishDispatch();
}

void TouchDispatcher::touchMoved(int id, const Point& p) { dispatchFollowUp(id, p, Moved); }
void TouchDispatcher::touchEnded(int id, const Point& p) { dispatchFollowUp(id, p, Ended); }
void TouchDispatcher::touchCancelled(int id, const Point& p) { dispatchFollowUp(id, p, Cancelled); }

} // namespace eng
