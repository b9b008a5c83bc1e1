#pragma once
// Layout tests read real files from a temporary package root holding a copy of
// tests/engine/layouts, so a test may add or change files without touching the others.
#include "EngineFixture.h"
#include "FileUtils.h"
#include "LayoutReader.h"
#include "TempPackage.h"
#include <filesystem>
#include <string>

class LayoutTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(m_package.open("layout_test"));
        std::filesystem::copy(std::string(BM_SOURCE_DIR) + "/tests/engine/layouts", m_package.root(),
                              std::filesystem::copy_options::recursive);
        clearCaches();
    }
    void TearDown() override {
        EngineTest::TearDown();
        clearCaches();
        m_package.close();
    }
    static void clearCaches() {
        eng::SpriteFrameCache::shared().removeAllSpriteFrames();
        eng::TextureCache::shared().removeAllTextures();
        eng::TextureCache::shared().resetImageList();
        eng::LayoutReader::purgeCachedFiles();
    }
    void writeFile(const std::string& name, const std::string& text) {
        auto path = std::filesystem::path(m_package.root()) / name;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(eng::FileUtils::shared().writeFile(path.string(), text));
    }

    TempPackage m_package;
};
