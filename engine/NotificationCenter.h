#pragma once
// Named notifications delivered synchronously to observers in the order they were added.
// An observer is keyed by (target, name): adding the same pair again changes nothing.
// The centre does not own its targets; it retains each for the duration of its call, and
// forgets the observers of a target (or of a sender filter) that is destroyed.
#include "Ref.h"
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class NotificationCenter {
public:
    static NotificationCenter& shared();
    ~NotificationCenter();

    // `object`, when set, filters by sender: only posts carrying that object are delivered.
    void addObserver(Ref* target, SEL_Notification sel, const std::string& name, Ref* object = nullptr);
    // A function observer; the target may be null (a spy that belongs to no object).
    void addObserver(Ref* target, const std::string& name, std::function<void(Ref*)> fn,
                     Ref* object = nullptr);
    void removeObserver(Ref* target, const std::string& name);
    // Returns how many observers were removed.
    int removeAllObservers(Ref* target);
    bool hasObserver(Ref* target, const std::string& name) const;
    size_t observerCount(const std::string& name) const;

    // Calls every observer of `name` registered when the post starts and still registered
    // when its turn comes; the callback receives `object`.
    void postNotification(const std::string& name, Ref* object = nullptr);

    // Every name posted, in order (nested posts included), for tests.
    const std::vector<std::string>& postedNames() const { return m_posted; }
    int postCount(const std::string& name) const;
    void clearRecord() { m_posted.clear(); }
    // Drops every observer and the record (test isolation).
    void reset();

private:
    NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    struct Observer {
        Ref* target = nullptr;
        Ref* object = nullptr;
        SEL_Notification sel = nullptr;
        std::function<void(Ref*)> fn;
        bool alive = true;
    };
    using ObserverPtr = std::shared_ptr<Observer>;

    void add(ObserverPtr o, const std::string& name);
    void watch(Ref* r);
    void unwatch(Ref* r);
    void drop(Observer& o);
    static void onDestroyed(Ref* r);
    void forget(Ref* r);

    std::map<std::string, std::vector<ObserverPtr>> m_observers;
    // Targets and sender filters with how many observers name them, to find dead ones fast.
    std::unordered_map<Ref*, int> m_watched;
    std::vector<std::string> m_posted;
    int m_depth = 0;
};

} // namespace eng
