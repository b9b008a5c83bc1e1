#pragma once
// Watches the stage once per frame and reports what a player would notice: the running scene
// changing ("scene: <class>") and screens put on top of it ("open: <class>"). It only looks;
// it holds no references, so the game's object lifetimes are the same with or without it.
#include "Director.h"
#include <functional>
#include <string>
#include <vector>

namespace play {

class StageWatcher {
public:
    using Sink = std::function<void(const std::string& line)>;

    explicit StageWatcher(Sink sink);
    ~StageWatcher();
    StageWatcher(const StageWatcher&) = delete;
    StageWatcher& operator=(const StageWatcher&) = delete;

    // Looks at the stage every frame, after the actions and before a pending scene change,
    // so a change made in one frame is reported in the next.
    void install();
    void uninstall();
    // Compares the stage with the last look and reports the differences. The driver also
    // calls it once after its last frame.
    void check();
    // Screens may also be opened as children of the scene's own screen (pages over the main
    // city): children of that screen for which this says true are reported as opened too, and
    // so are such children of those, at any depth (a page opened from a page).
    void setInnerScreens(std::function<bool(const eng::Node*)> isScreen) { m_isScreen = std::move(isScreen); }
    // The name a screen is reported by (default: its class name); a stand-in kind that takes
    // the place of several pages names the page it stands for.
    void setScreenName(std::function<std::string(const eng::Node*)> nameOf) { m_nameOf = std::move(nameOf); }
    // What the player saw at the last look: the name of the screen opened last that is still
    // there, else the scene's; empty while no scene runs.
    const std::string& topScreen() const { return m_top; }

private:
    struct Seen {
        const eng::Node* node;
        std::string cls;
        long opened = 0;  // the order of its report
    };
    static bool sameAs(const Seen& s, const eng::Node* n) { return s.node == n && s.cls == n->className(); }
    std::string nameOf(const eng::Node* n) const { return m_nameOf ? m_nameOf(n) : n->className(); }

    Sink m_sink;
    std::function<bool(const eng::Node*)> m_isScreen;
    std::function<std::string(const eng::Node*)> m_nameOf;
    bool m_installed = false;
    bool m_hasScene = false;
    Seen m_scene{nullptr, std::string()};
    std::vector<Seen> m_children;
    long m_reports = 0;
    std::string m_sceneName;
    std::string m_top;
};

} // namespace play
