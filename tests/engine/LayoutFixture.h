#pragma once
// Layout tests read real files from a temporary package root holding a copy of
// tests/engine/layouts, so a test may add or change files without touching the others.
#include "EngineFixture.h"
#include "FileUtils.h"
#include "LayoutReader.h"
#include <cstdlib>
#include <filesystem>
#include <string>

class LayoutTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        char tmpl[] = "/tmp/layout_test_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        std::filesystem::copy(std::string(BM_SOURCE_DIR) + "/tests/engine/layouts", m_dir,
                              std::filesystem::copy_options::recursive);
        eng::FileUtils::shared().setPackageRoot(m_dir);
        clearCaches();
    }
    void TearDown() override {
        EngineTest::TearDown();
        clearCaches();
        eng::FileUtils::shared().setPackageRoot(".");
        std::filesystem::remove_all(m_dir);
    }
    static void clearCaches() {
        eng::SpriteFrameCache::shared().removeAllSpriteFrames();
        eng::TextureCache::shared().removeAllTextures();
        eng::TextureCache::shared().resetImageList();
        eng::LayoutReader::purgeCachedFiles();
    }
    void writeFile(const std::string& name, const std::string& text) {
        auto path = std::filesystem::path(m_dir) / name;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(eng::FileUtils::shared().writeFile(path.string(), text));
    }

    std::string m_dir;
};
