/*
 * Sends a key to a list of delegates that may change while it is being walked. Removal only marks
 * an entry, and compact() erases marked ones when no delivery is running, so the positions
 * deliver() counts by stay put.
 */
#include "KeyDispatcher.h"
#include "Ref.h"
#include <algorithm>

namespace eng {

KeyDispatcher& KeyDispatcher::shared() {
    static KeyDispatcher k;
    return k;
}

void KeyDispatcher::addDelegate(KeypadDelegate* d) {
    // A marked entry does not count as registered, so a delegate removed and added again during a
    // delivery gets a new place at the end.
    if (!d || isRegistered(d)) return;
    m_entries.push_back({d, false});
}

void KeyDispatcher::removeDelegate(KeypadDelegate* d) {
    for (auto& e : m_entries)
        if (e.d == d) e.removed = true;
    compact();
}

void KeyDispatcher::removeAllDelegates() {
    for (auto& e : m_entries) e.removed = true;
    compact();
}

bool KeyDispatcher::isRegistered(KeypadDelegate* d) const {
    for (auto& e : m_entries)
        if (e.d == d && !e.removed) return true;
    return false;
}

size_t KeyDispatcher::delegateCount() const {
    return static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.removed; }));
}

void KeyDispatcher::compact() {
    if (m_dispatching) return;
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.removed; }),
                    m_entries.end());
}

void KeyDispatcher::deliver(bool back) {
    // A count, not a flag: a delegate may send another key, and the inner delivery must not
    // compact the outer one's list.
    ++m_dispatching;
    // Delegates added during the delivery wait for the next key.
    const size_t n = m_entries.size();
    for (size_t i = 0; i < n; ++i) {
        if (m_entries[i].removed) continue;
        // Copied out because a callback that adds a delegate can move the vector's storage.
        KeypadDelegate* d = m_entries[i].d;
        RefGuard keep(dynamic_cast<Ref*>(d));
        if (back) d->keyBackClicked();
        else d->keyMenuClicked();
    }
    --m_dispatching;
    compact();
}

void KeyDispatcher::backClicked() { deliver(true); }
void KeyDispatcher::menuClicked() { deliver(false); }

} // namespace eng
