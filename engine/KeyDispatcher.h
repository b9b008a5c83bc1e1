#pragma once
// Back and menu keys go to every registered keypad delegate, in the order they registered;
// one removed during the delivery is skipped.
#include <cstddef>
#include <vector>

namespace eng {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeyDispatcher {
public:
    static KeyDispatcher& shared();
    void addDelegate(KeypadDelegate* d);
    void removeDelegate(KeypadDelegate* d);
    void removeAllDelegates();
    bool isRegistered(KeypadDelegate* d) const;
    size_t delegateCount() const;

    void backClicked();
    void menuClicked();

private:
    struct Entry {
        KeypadDelegate* d;
        bool removed;
    };
    void deliver(bool back);
    void compact();
    std::vector<Entry> m_entries;
    int m_dispatching = 0;
};

} // namespace eng
