#pragma once
// Dialog tests run on a stage whose running scene holds a caller screen: a layer with one
// button covering the whole canvas, so any tap that nothing swallows reaches it. Layouts,
// sheets and sounds come from the build's package. Every test ends with no missing
// resource and, unless it says otherwise, no error line in the log.
#include "GameFixture.h"
#include "Label.h"
#include "LayoutReader.h"
#include "Menu.h"
#include "MenuItem.h"
#include "ScreenLayer.h"
#include "Sprite.h"
#include <string>
#include <vector>

namespace gametest {

inline std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : "; ") + x;
    return s;
}

// A log line that tells of a fault: an error, a menu selector nothing handles, an assertion.
inline bool isFaultLine(const std::string& line) {
    return line.find("error") != std::string::npos || line.find("nothing handles") != std::string::npos ||
           line.find("Assert failed") != std::string::npos;
}

inline void clearPackageCaches() {
    eng::SpriteFrameCache::shared().removeAllSpriteFrames();
    eng::TextureCache::shared().removeAllTextures();
    eng::TextureCache::shared().resetImageList();
    eng::SoundEngine::shared().resetSoundList();
    eng::LayoutReader::purgeCachedFiles();
}

}  // namespace gametest

// The screen a dialog is opened from.
class CallerLayer : public eng::Layer {
public:
    static CallerLayer* make() {
        auto* l = eng::createNode<CallerLayer>();
        auto* item = eng::MenuItem::create([l](eng::Ref*) { ++l->taps; });
        item->setContentSize(eng::Size(960, 640));
        item->setPosition(eng::Point(480, 320));
        auto* menu = eng::Menu::createWithItem(item);
        menu->setPosition(eng::Point(0, 0));
        l->addChild(menu);
        return l;
    }
    int taps = 0;
};

class DialogTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        gametest::clearPackageCaches();
        m_scene = eng::Scene::create();
        eng::Director::shared()->runWithScene(m_scene);
        m_caller = CallerLayer::make();
        m_scene->addChild(m_caller);
        eng::TestHost::advanceFrames(1);
    }

    void TearDown() override {
        EXPECT_EQ(eng::TestHost::missingResources(), 0)
            << gametest::joined(eng::LogCapture::shared().missingNames());
        if (m_expectCleanLog) {
            std::vector<std::string> bad;
            for (const auto& l : eng::TestHost::logLines())
                if (gametest::isFaultLine(l)) bad.push_back(l);
            EXPECT_TRUE(bad.empty()) << gametest::joined(bad);
        }
        m_scene = nullptr;
        m_caller = nullptr;
        GameTest::TearDown();
        gametest::clearPackageCaches();
    }

    // Taps a node found by name under `root` through the real touch path.
    static void tapNamed(eng::Node* root, const std::string& name) {
        eng::Node* n = eng::TestHost::findByName(name, root);
        ASSERT_NE(n, nullptr) << name;
        ASSERT_TRUE(eng::TestHost::tapNode(n)) << name;
    }
    static eng::Node* named(eng::Node* root, const std::string& name) {
        return eng::TestHost::findByName(name, root);
    }
    static bool onStage(eng::Node* n) { return n && n->getParent() != nullptr && n->isRunning(); }
    static int clicks() {
        int n = 0;
        for (const auto& e : eng::TestHost::effectsPlayed()) n += e == ScreenLayer::kClickSound;
        return n;
    }

    eng::Scene* m_scene = nullptr;
    CallerLayer* m_caller = nullptr;
    bool m_expectCleanLog = true;
};
