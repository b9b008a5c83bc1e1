#include "Ref.h"
#include <cassert>
#include <atomic>

namespace eng {

static std::atomic<long> g_live{0};

static std::vector<Ref::DestroyListener>& destroyListeners() {
    // Never freed: objects may still be destroyed while statics are torn down at exit.
    static auto* v = new std::vector<Ref::DestroyListener>();
    return *v;
}

Ref::Ref() { ++g_live; }
Ref::~Ref() {
    --g_live;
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

long Ref::liveObjects() { return g_live.load(); }

void Ref::retain() {
    assert(m_refCount > 0);
    ++m_refCount;
}

void Ref::release() {
    assert(m_refCount > 0);
    if (--m_refCount == 0) delete this;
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
