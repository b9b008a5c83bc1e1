/*
 * Delivers named notifications to registered observers, in the order they were added. Observers
 * sit in one list per name and hold plain pointers to their target and optional sender object,
 * without retaining them. To keep those pointers valid, the centre counts the objects it refers to
 * in m_watched and listens for their destruction, which removes the observers concerned. Adding
 * and dropping an observer must therefore keep the counts in step, through watch() and unwatch().
 * Posting works on a snapshot, so handlers may add, remove or post again.
 */
#include "NotificationCenter.h"
#include "Log.h"

namespace eng {

// A post that posts again forever would overflow the stack; stop it with a log line instead.
static const int kMaxPostDepth = 32;

NotificationCenter& NotificationCenter::shared() {
    static NotificationCenter c;
    return c;
}

NotificationCenter::NotificationCenter() { Ref::addDestroyListener(&NotificationCenter::onDestroyed); }

NotificationCenter::~NotificationCenter() { Ref::removeDestroyListener(&NotificationCenter::onDestroyed); }

void NotificationCenter::watch(Ref* r) {
    if (!r) return;
    r->tellDestroyListeners();
    // Counts uses, not objects: a target observing two names counts 2, and stays watched until
    // both observers are dropped.
    ++m_watched[r];
}

void NotificationCenter::unwatch(Ref* r) {
    if (!r) return;
    auto it = m_watched.find(r);
    if (it != m_watched.end() && --it->second <= 0) m_watched.erase(it);
}

void NotificationCenter::drop(Observer& o) {
    // A post in progress may still hold this observer in its snapshot; the flag is what makes it
    // skip the call.
    o.alive = false;
    unwatch(o.target);
    unwatch(o.object);
}

// One target gets one observer per name. A second is ignored even with another handler or sender
// object, and observers without a target share that single place too.
void NotificationCenter::add(ObserverPtr o, const std::string& name) {
    auto& list = m_observers[name];
    for (auto& e : list)
        if (e->target == o->target) return;
    watch(o->target);
    watch(o->object);
    list.push_back(std::move(o));
}

void NotificationCenter::addObserver(Ref* target, SEL_Notification sel, const std::string& name, Ref* object) {
    if (!target || !sel) {
        log("error: notification observer for \"%s\" without a target or selector", name.c_str());
        return;
    }
    auto o = std::make_shared<Observer>();
    o->target = target;
    o->object = object;
    o->sel = sel;
    add(std::move(o), name);
}

// Unlike the selector form, this one accepts a null target, since the callback needs no object to
// be called on.
void NotificationCenter::addObserver(Ref* target, const std::string& name, std::function<void(Ref*)> fn,
                                     Ref* object) {
    if (!fn) {
        log("error: notification observer for \"%s\" without a callback", name.c_str());
        return;
    }
    auto o = std::make_shared<Observer>();
    o->target = target;
    o->object = object;
    o->fn = std::move(fn);
    add(std::move(o), name);
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    auto it = m_observers.find(name);
    if (it == m_observers.end()) return;
    auto& list = it->second;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->target != target) continue;
        drop(*list[i]);
        list.erase(list.begin() + static_cast<long>(i));
        // add() lets in only one observer per target and name, so the search can stop here.
        break;
    }
    if (list.empty()) m_observers.erase(it);
}

int NotificationCenter::removeAllObservers(Ref* target) {
    int removed = 0;
    for (auto it = m_observers.begin(); it != m_observers.end();) {
        auto& list = it->second;
        for (size_t i = 0; i < list.size();) {
            if (list[i]->target == target) {
                drop(*list[i]);
                list.erase(list.begin() + static_cast<long>(i));
                ++removed;
            } else {
                ++i;
            }
        }
        // Empty lists are erased as the loop goes; erase() returns the next valid iterator.
        it = list.empty() ? m_observers.erase(it) : std::next(it);
    }
    return removed;
}

bool NotificationCenter::hasObserver(Ref* target, const std::string& name) const {
    auto it = m_observers.find(name);
    if (it == m_observers.end()) return false;
    for (auto& o : it->second)
        if (o->target == target) return true;
    return false;
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    auto it = m_observers.find(name);
    return it == m_observers.end() ? 0 : it->second.size();
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // Recorded before any check, so postCount() also counts posts that had no observers or were
    // dropped for depth.
    m_posted.push_back(name);
    // Depth is 0 for an outermost post, so 32 nested posts run and the 33rd is dropped.
    if (m_depth >= kMaxPostDepth) {
        log("error: notification \"%s\" posted %d deep, dropped", name.c_str(), m_depth);
        return;
    }
    auto it = m_observers.find(name);
    if (it == m_observers.end()) return;
    // A copy: observers added during the post wait for the next one, and the shared
    // pointers keep a removed observer's callback alive while it runs.
    std::vector<ObserverPtr> snapshot = it->second;
    ++m_depth;
    for (auto& o : snapshot) {
        if (!o->alive) continue;
        // An observer without a sender object hears each post of the name; one with it hears only
        // posts carrying that same pointer.
        if (o->object && o->object != object) continue;
        // The handler may release the last other reference to its own target, which has to live
        // until the call returns.
        RefGuard keep(o->target);
        if (o->sel)
            (o->target->*(o->sel))(object);
        else
            o->fn(object);
    }
    --m_depth;
}

int NotificationCenter::postCount(const std::string& name) const {
    int n = 0;
    for (auto& p : m_posted)
        if (p == name) ++n;
    return n;
}

void NotificationCenter::reset() {
    // Snapshots of running posts outlive the cleared map, so their observers are marked dead
    // first. m_depth is left alone because those posts still count it down themselves.
    for (auto& kv : m_observers)
        for (auto& o : kv.second) o->alive = false;
    m_observers.clear();
    m_watched.clear();
    m_posted.clear();
}

void NotificationCenter::onDestroyed(Ref* r) { shared().forget(r); }

void NotificationCenter::forget(Ref* r) {
    // Runs for destroyed objects that may have nothing to do with notifications, so this lookup
    // avoids walking all the lists.
    if (m_watched.find(r) == m_watched.end()) return;
    for (auto it = m_observers.begin(); it != m_observers.end();) {
        auto& list = it->second;
        for (size_t i = 0; i < list.size();) {
            // The sender object matters as well as the target: a later object at the same address
            // would otherwise match the filter.
            if (list[i]->target == r || list[i]->object == r) {
                drop(*list[i]);
                list.erase(list.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
        it = list.empty() ? m_observers.erase(it) : std::next(it);
    }
    m_watched.erase(r);
}

} // namespace eng
