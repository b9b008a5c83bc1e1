#pragma once
// A package root in a fresh temporary folder for one test: open() points the engine at it,
// close() (or the destructor) puts the old root back and removes the folder. Caches that
// hold what was read from it are the test's to clear before closing.
#include "FileUtils.h"
#include "Sprite.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempPackage {
public:
    TempPackage() = default;
    TempPackage(const TempPackage&) = delete;
    TempPackage& operator=(const TempPackage&) = delete;
    ~TempPackage() { close(); }

    // False when no folder could be made; the root is then left as it was.
    bool open(const std::string& prefix) {
        std::string tmpl = "/tmp/" + prefix + "-XXXXXX";
        if (!::mkdtemp(tmpl.data())) return false;
        m_root = tmpl;
        m_oldRoot = eng::FileUtils::shared().getPackageRoot();
        eng::FileUtils::shared().setPackageRoot(m_root);
        eng::TextureCache::shared().resetImageList();
        return true;
    }
    void close() {
        if (m_root.empty()) return;
        eng::FileUtils::shared().setPackageRoot(m_oldRoot);
        eng::TextureCache::shared().resetImageList();
        std::filesystem::remove_all(m_root);
        m_root.clear();
    }

    const std::string& root() const { return m_root; }
    std::string path(const std::string& name) const { return m_root + "/" + name; }
    // Writes a file below the root, making its folders; a file that cannot be written fails the test.
    void write(const std::string& name, const std::string& text) const {
        std::filesystem::path p(path(name));
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary);
        out << text;
        out.close();
        ASSERT_TRUE(out) << "could not write " << p;
    }

private:
    std::string m_root, m_oldRoot;
};
