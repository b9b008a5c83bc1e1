/*
 * Keeps one entry per target node with its retained actions, and steps those of unpaused nodes in
 * update(). An action enters through addAction(), which starts it, and leaves when it is done or
 * removed; either way it gets stop() and then dropAction(), which only empties its slot. compact()
 * clears empty slots and dead entries, but waits until no update is running, so the indexes a
 * running update holds stay valid.
 */
#include "ActionManager.h"
#include "Node.h"
#include <algorithm>

namespace eng {

ActionManager& ActionManager::shared() {
    static ActionManager m;
    return m;
}

ActionManager::Entry* ActionManager::entryFor(Node* target) const {
    auto it = m_byTarget.find(target);
    return it == m_byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* e = entryFor(target);
    // The paused argument counts only for a new entry; an existing one keeps its state. The entry
    // does not retain the node, so the node's actions must be removed before it is freed.
    if (!e) {
        e = new Entry();
        e->target = target;
        e->paused = paused;
        m_entries.push_back(e);
        m_byTarget[target] = e;
    }
    action->retain();
    action->m_startsNextFrame = m_frameOpen;
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::dropAction(Entry* e, size_t i) {
    Action* a = e->actions[i];
    if (!a) return;
    // Emptied before the release, which may destroy the action, and not erased, because update()
    // may be walking this vector by index.
    e->actions[i] = nullptr;
    m_needsCompact = true;
    a->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (Entry* e : m_entries) {
        if (e->dead) continue;
        for (size_t i = 0; i < e->actions.size(); ++i)
            if (e->actions[i] == action) {
                // stop() comes first, since the release in dropAction() may free the action.
                action->stop();
                dropAction(e, i);
                compact();
                return;
            }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = entryFor(target);
    if (!e) return;
    // Only the first match goes. Tag -1 is the default, so it matches actions that were never
    // given a tag.
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            e->actions[i]->stop();
            dropAction(e, i);
            break;
        }
    compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = entryFor(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (!e->actions[i]) continue;
        e->actions[i]->stop();
        dropAction(e, i);
    }
    // The entry may outlive this call if an update is running. With the map cleared, an action
    // added later gets a new entry at the end of the list.
    e->dead = true;
    m_byTarget.erase(target);
    m_needsCompact = true;
    compact();
}

void ActionManager::removeAllActions() {
    // Copied first, because each removal may compact m_entries.
    std::vector<Node*> targets;
    for (Entry* e : m_entries)
        if (!e->dead) targets.push_back(e->target);
    for (Node* t : targets) removeAllActionsFromTarget(t);
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    Entry* e = entryFor(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

unsigned int ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    Entry* e = entryFor(target);
    if (!e) return 0;
    return static_cast<unsigned int>(std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a; }));
}

std::vector<Action*> ActionManager::actionsOf(Node* target) const {
    std::vector<Action*> out;
    if (Entry* e = entryFor(target))
        for (Action* a : e->actions)
            if (a) out.push_back(a);
    return out;
}

size_t ActionManager::totalActions() const {
    size_t n = 0;
    for (Entry* e : m_entries)
        if (!e->dead)
            for (Action* a : e->actions) n += a ? 1 : 0;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    // Without an entry nothing is stored, so a pause does not carry over to a first action added
    // later.
    if (Entry* e = entryFor(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = entryFor(target)) e->paused = false;
}

void ActionManager::compact() {
    // m_updating is a count, so a nested update does not compact under the outer one.
    if (m_updating || !m_needsCompact) return;
    m_needsCompact = false;
    auto it = std::remove_if(m_entries.begin(), m_entries.end(), [](Entry* e) {
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
        if (e->dead) {
            delete e;
            return true;
        }
        return false;
    });
    m_entries.erase(it, m_entries.end());
}

void ActionManager::update(Ticks dt) {
    m_frameOpen = false;
    ++m_updating;
    // Entries and actions appended during the pass lie beyond n and count, and wait for the next
    // update.
    const size_t n = m_entries.size();
    for (size_t i = 0; i < n; ++i) {
        Entry* e = m_entries[i];
        if (e->dead || e->paused) continue;
        RefGuard keep(e->target);
        // Actions started during this frame take their first step on the next one.
        const size_t count = e->actions.size();
        for (size_t j = 0; j < count && !e->dead; ++j) {
            Action* a = e->actions[j];
            if (!a) continue;
            if (a->m_startsNextFrame) {
                a->m_startsNextFrame = false;
                continue;
            }
            RefGuard keepAction(a);
            a->step(dt);
            // The step may have removed this action, which was stopped then and must not be
            // stopped again.
            if (e->dead || e->actions[j] != a) continue;
            if (a->isDone()) {
                a->stop();
                dropAction(e, j);
            }
        }
        // Looks at the whole vector, not just the first count slots, so an action added by the
        // last step keeps the entry and the node's place in the order.
        if (e->actions.empty() || std::all_of(e->actions.begin(), e->actions.end(), [](Action* x) { return !x; })) {
            if (!e->dead) {
                e->dead = true;
                m_byTarget.erase(e->target);
                m_needsCompact = true;
            }
        }
    }
    --m_updating;
    compact();
}

} // namespace eng
