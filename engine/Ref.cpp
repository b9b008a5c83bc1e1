#include "Ref.h"
#include <atomic>
#include <mutex>

namespace eng {

namespace {

// The live count without a locked instruction per object: each thread counts in a slot of
// its own and liveObjects() adds the slots up. A thread's slot outlives it and goes to the
// next thread that makes or destroys an object, its count still part of the sum.
struct LiveSlot {
    std::atomic<long> n{0};
    LiveSlot* nextFree = nullptr;
};

// Never freed: objects may still be destroyed while statics are torn down at exit.
std::mutex& slotsMutex() {
    static auto* m = new std::mutex();
    return *m;
}
std::vector<LiveSlot*>& allSlots() {
    static auto* v = new std::vector<LiveSlot*>();
    return *v;
}
LiveSlot* g_freeSlots = nullptr;  // under slotsMutex
// Counts of objects made or destroyed by a thread after it handed its slot back.
std::atomic<long> g_lateCount{0};

thread_local LiveSlot* t_slot = nullptr;
thread_local bool t_slotHandedBack = false;

struct SlotHandBack {
    ~SlotHandBack() {
        std::lock_guard<std::mutex> lock(slotsMutex());
        t_slot->nextFree = g_freeSlots;
        g_freeSlots = t_slot;
        t_slot = nullptr;
        t_slotHandedBack = true;
    }
};

LiveSlot* takeSlot() {
    if (t_slotHandedBack) return nullptr;
    {
        std::lock_guard<std::mutex> lock(slotsMutex());
        if (g_freeSlots) {
            t_slot = g_freeSlots;
            g_freeSlots = t_slot->nextFree;
        } else {
            t_slot = new LiveSlot();
            allSlots().push_back(t_slot);
        }
    }
    static thread_local SlotHandBack handBack;
    (void)handBack;
    return t_slot;
}

inline void countLive(long d) {
    LiveSlot* s = t_slot;
    if (!s && !(s = takeSlot())) {
        g_lateCount.fetch_add(d, std::memory_order_relaxed);
        return;
    }
    // Only this thread writes the slot.
    s->n.store(s->n.load(std::memory_order_relaxed) + d, std::memory_order_relaxed);
}

std::vector<Ref::DestroyListener>& destroyListeners() {
    static auto* v = new std::vector<Ref::DestroyListener>();
    return *v;
}

}  // namespace

Ref::Ref() { countLive(1); }
Ref::~Ref() {
    countLive(-1);
    if (!m_tellListeners) return;
    auto& v = destroyListeners();
    for (size_t i = 0; i < v.size(); ++i) v[i](this);
}

void Ref::addDestroyListener(DestroyListener fn) {
    auto& v = destroyListeners();
    for (DestroyListener f : v)
        if (f == fn) return;
    v.push_back(fn);
}

void Ref::removeDestroyListener(DestroyListener fn) {
    auto& v = destroyListeners();
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] == fn) {
            v.erase(v.begin() + static_cast<long>(i));
            return;
        }
}

long Ref::liveObjects() {
    std::lock_guard<std::mutex> lock(slotsMutex());
    long sum = g_lateCount.load(std::memory_order_relaxed);
    for (const LiveSlot* s : allSlots()) sum += s->n.load(std::memory_order_relaxed);
    return sum;
}

Ref* Ref::autorelease() {
    AutoreleasePool::shared().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::shared() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* r) { m_objects.push_back(r); }

void AutoreleasePool::drain() {
    if (m_draining) return;
    m_draining = true;
    std::vector<Ref*> batch;
    batch.swap(m_objects);
    for (Ref* r : batch) r->release();
    m_draining = false;
}

} // namespace eng
