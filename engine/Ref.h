#pragma once
// Reference-counted base of every engine object.
#include <cassert>
#include <cstddef>
#include <vector>

namespace eng {

class Ref {
public:
    Ref();
    virtual ~Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() {
        assert(m_refCount > 0);
        ++m_refCount;
    }
    // Deletes the object at once when the count reaches zero.
    void release() {
        assert(m_refCount > 0);
        if (--m_refCount == 0) delete this;
    }
    // Hands one reference to the current pool; released when the frame ends.
    Ref* autorelease();

    unsigned int retainCount() const { return m_refCount; }
    // Process-wide count of live objects, for leak checks in tests.
    static long liveObjects();
    // Told of every object marked with tellDestroyListeners() as it is destroyed, so
    // registries that hold plain pointers (notification observers) drop it instead of
    // calling a dead object. Only marked objects pay for the calls.
    typedef void (*DestroyListener)(Ref*);
    static void addDestroyListener(DestroyListener fn);
    static void removeDestroyListener(DestroyListener fn);
    void tellDestroyListeners() { m_tellListeners = true; }

protected:
    unsigned int m_refCount = 1;

private:
    bool m_tellListeners = false;
};

// Keeps a target alive for the duration of a call made on it.
class RefGuard {
public:
    explicit RefGuard(Ref* r) : m_ref(r) { if (m_ref) m_ref->retain(); }
    ~RefGuard() { if (m_ref) m_ref->release(); }
    RefGuard(const RefGuard&) = delete;
    RefGuard& operator=(const RefGuard&) = delete;
private:
    Ref* m_ref;
};

class AutoreleasePool {
public:
    static AutoreleasePool& shared();
    void add(Ref* r);
    // Releases every pooled reference; objects pooled while draining wait for the next drain.
    void drain();
    size_t size() const { return m_objects.size(); }
private:
    std::vector<Ref*> m_objects;
    bool m_draining = false;
};

// Member-function pointer kinds used for callbacks bound to a Ref target.
class Node;
typedef void (Ref::*SEL_SCHEDULE)(float);
typedef void (Ref::*SEL_CallFunc)();
typedef void (Ref::*SEL_CallFuncN)(Node*);
typedef void (Ref::*SEL_CallFuncND)(Node*, void*);
typedef void (Ref::*SEL_CallFuncO)(Ref*);
typedef void (Ref::*SEL_MenuHandler)(Ref*);
typedef void (Ref::*SEL_ControlHandler)(Ref*, unsigned int);
typedef void (Ref::*SEL_Notification)(Ref*);

} // namespace eng

#define ENG_SCHEDULE(f) static_cast<eng::SEL_SCHEDULE>(&f)
#define ENG_CALLFUNC(f) static_cast<eng::SEL_CallFunc>(&f)
#define ENG_CALLFUNCN(f) static_cast<eng::SEL_CallFuncN>(&f)
#define ENG_CALLFUNCND(f) static_cast<eng::SEL_CallFuncND>(&f)
#define ENG_CALLFUNCO(f) static_cast<eng::SEL_CallFuncO>(&f)
#define ENG_MENU(f) static_cast<eng::SEL_MenuHandler>(&f)
#define ENG_CONTROL(f) static_cast<eng::SEL_ControlHandler>(&f)
#define ENG_NOTIFY(f) static_cast<eng::SEL_Notification>(&f)
