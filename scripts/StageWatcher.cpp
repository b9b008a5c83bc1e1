#include "StageWatcher.h"
#include "Transition.h"

namespace play {

static const char* kHookKey = "play.stage-watcher";

StageWatcher::StageWatcher(Sink sink) : m_sink(std::move(sink)) {}

StageWatcher::~StageWatcher() { uninstall(); }

void StageWatcher::install() {
    eng::Director::shared()->addFrameHook(kHookKey, [this] { check(); });
    m_installed = true;
}

void StageWatcher::uninstall() {
    if (!m_installed) return;
    eng::Director::shared()->removeFrameHook(kHookKey);
    m_installed = false;
}

void StageWatcher::check() {
    eng::Scene* scene = eng::Director::shared()->getRunningScene();
    // A transition is the way to the scene it brings in: that one is what the player is shown,
    // and it stays the same object when the transition ends.
    if (auto* t = dynamic_cast<eng::TransitionScene*>(scene))
        if (t->getInScene()) scene = t->getInScene();

    if (!scene) {
        m_hasScene = false;
        m_children.clear();
        m_top.clear();
        return;
    }
    // Class as well as address: a freed scene's memory may hold the next one.
    // A plain scene is only the holder of its screen: it is named after its first layer,
    // which is then not reported again as opened.
    eng::Node* named = nullptr;
    if (scene->className() == "Scene" && scene->getChildrenCount() > 0) named = scene->getChildren().front();
    if (!m_hasScene || !sameAs(m_scene, scene)) {
        m_hasScene = true;
        m_scene = Seen{scene, scene->className()};
        m_children.clear();
        m_sceneName = named ? nameOf(named) : nameOf(scene);
        m_sink("scene: " + m_sceneName);
    }

    std::vector<eng::Node*> screens;
    for (eng::Node* c : scene->getChildren())
        if (c != named) screens.push_back(c);
    // Screens on top of those screens (a page opened from a page) count too, at any depth.
    if (named && m_isScreen) {
        std::vector<eng::Node*> holders{named};
        for (std::size_t h = 0; h < holders.size(); ++h)
            for (eng::Node* c : holders[h]->getChildren())
                if (m_isScreen(c)) {
                    screens.push_back(c);
                    holders.push_back(c);
                }
    }

    std::vector<Seen> now;
    now.reserve(screens.size());
    const Seen* top = nullptr;
    for (eng::Node* c : screens) {
        const Seen* known = nullptr;
        for (const Seen& s : m_children)
            if (sameAs(s, c)) {
                known = &s;
                break;
            }
        now.push_back(Seen{c, c->className(), known ? known->opened : ++m_reports});
        if (!known) m_sink("open: " + nameOf(c));
    }
    for (const Seen& s : now)
        if (!top || s.opened > top->opened) top = &s;
    m_top = top ? nameOf(top->node) : m_sceneName;
    m_children.swap(now);
}

} // namespace play
