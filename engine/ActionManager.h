#pragma once
// Runs every node's actions once per frame, in the order the nodes first got an action.
#include "Action.h"
#include <unordered_map>
#include <vector>

namespace eng {

class ActionManager {
public:
    static ActionManager& shared();

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, Node* target) const;
    unsigned int numberOfRunningActionsInTarget(Node* target) const;
    std::vector<Action*> actionsOf(Node* target) const;
    size_t totalActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Called by the frame loop before input: actions started from then until the action
    // step take their first step on the next frame, as timers do.
    void beginFrame() { m_frameOpen = true; }
    void update(Ticks dt);

private:
    struct Entry {
        Node* target = nullptr;
        std::vector<Action*> actions;  // null slots are removed actions awaiting compaction
        bool paused = false;
        bool dead = false;
    };
    Entry* entryFor(Node* target) const;
    void dropAction(Entry* e, size_t i);
    void compact();

    std::vector<Entry*> m_entries;
    std::unordered_map<Node*, Entry*> m_byTarget;
    int m_updating = 0;
    bool m_needsCompact = false;
    bool m_frameOpen = false;
};

} // namespace eng
