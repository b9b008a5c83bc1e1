// The build's package: the mirror of resources/ beside the built database, and every
// layout and sheet in it complete (each picture, frame, sheet and timeline it names exists).
#include "DialogFixture.h"
#include <nlohmann/json.hpp>
#include <filesystem>
#include <set>

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Returns paths relative to the root, with forward slashes on every platform. They are sorted
// because a directory walk has no fixed order. The extension is matched exactly and includes its
// dot.
std::vector<std::string> packageFiles(const std::string& root, const std::string& extension) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().extension() == extension)
            out.push_back(fs::relative(e.path(), root).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

// Parsing runs with exceptions off, so malformed text gives a discarded value. That value is
// neither an object nor an array, and the callers' assertions report it instead of the test ending
// in an exception.
nlohmann::json readJson(const std::string& path) {
    return nlohmann::json::parse(gametest::readBytes(path), nullptr, false);
}

}  // namespace

class PackageTest : public DialogTest {};

TEST_F(PackageTest, TheBuildMirrorsEveryResourceButTheDatabaseSql) {
    const std::string source = std::string(BM_SOURCE_DIR) + "/resources";
    const std::string package = gametest::packageDir();
    EXPECT_TRUE(fs::exists(package + "/Basketball.balldb"));
    EXPECT_FALSE(fs::exists(package + "/db"));
    int mirrored = 0;
    // The walk goes over the source tree, so a file found only in the package, such as the built
    // database, is not compared with anything.
    for (const auto& e : fs::recursive_directory_iterator(source)) {
        if (!e.is_regular_file()) continue;
        std::string rel = fs::relative(e.path(), source).generic_string();
        // rfind with position 0 is a prefix test: "db/a.sql" is skipped, while "x/db/a.sql" would
        // still have to be mirrored. Only the top-level CMakeLists.txt is left out.
        if (rel.rfind("db/", 0) == 0 || rel == "CMakeLists.txt") continue;
        SCOPED_TRACE(rel);
        ASSERT_TRUE(fs::exists(package + "/" + rel));
        EXPECT_EQ(gametest::readBytes(package + "/" + rel), gametest::readBytes(e.path().string()));
        ++mirrored;
    }
    // Without this an empty source tree would pass with nothing compared.
    EXPECT_GT(mirrored, 0);
}

TEST_F(PackageTest, SheetsNameListedTexturesAndSoundsListTheClick) {
    const std::string package = gametest::packageDir();
    nlohmann::json images = readJson(package + "/images.json");
    ASSERT_TRUE(images.is_object());
    for (const std::string& sheet : packageFiles(package, ".plist")) {
        SCOPED_TRACE(sheet);
        nlohmann::json j = readJson(package + "/" + sheet);
        ASSERT_TRUE(j.is_object());
        std::string texture = j.value("texture", "");
        // This has to stop the test before the lookup below, because indexing a non-const json
        // object with an absent key would insert a null entry.
        ASSERT_TRUE(images.contains(texture)) << texture;
        // Frames lie inside the texture the image list sizes.
        float w = images[texture][0].get<float>(), h = images[texture][1].get<float>();
        for (const auto& f : j["frames"].items()) {
            // The rectangle holds x, y, width and height. A frame at x 100 with width 28 ends at
            // 128, which a texture 128 wide still allows.
            const auto& r = f.value()["rect"];
            EXPECT_LE(r[0].get<float>() + r[2].get<float>(), w) << f.key();
            EXPECT_LE(r[1].get<float>() + r[3].get<float>(), h) << f.key();
        }
    }
    nlohmann::json sounds = readJson(package + "/sounds.json");
    ASSERT_TRUE(sounds.is_array());
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), ScreenLayer::kClickSound), sounds.end());
}

TEST_F(PackageTest, EveryLayoutReadsCompleteAndItsTimelinesRun) {
    const std::string package = gametest::packageDir();
    std::vector<std::string> layouts = packageFiles(package, ".ccbi");
    ASSERT_FALSE(layouts.empty());
    for (const std::string& file : layouts) {
        SCOPED_TRACE(file);
        nlohmann::json doc = readJson(package + "/" + file);
        ASSERT_TRUE(doc.is_object());
        // A screen's own class is made as its base kind; its handlers go unresolved here.
        NodeLoaderLibrary* library = NodeLoaderLibrary::newDefaultLibrary();
        const auto& root = doc["root"];
        // The class name is registered with the loader of its base kind, so the reader can build
        // the root without the screen's own code. A root without a kind is left to the default
        // library.
        if (root.contains("kind"))
            library->registerNodeLoader(root["class"].get<std::string>(),
                                        library->getNodeLoader(root["kind"].get<std::string>()));
        LayoutReader* reader = LayoutReader::create(library);
        // Kept across the frames below: it owns the timelines run one after the other.
        RefGuard keepReader(reader);
        Node* node = reader->readNodeGraphFromFile(file);
        ASSERT_NE(node, nullptr);
        m_caller->addChild(node);
        LayoutAnimationManager* timelines = reader->getAnimationManager();
        for (const std::string& name : timelines->getSequenceNames()) {
            timelines->runAnimationsForSequenceNamed(name);
            // Running a tenth of a second past the duration takes each timeline beyond its end
            // before the next one starts.
            TestHost::advanceSeconds(timelines->getSequenceDuration(name) + 0.1);
        }
        node->removeFromParentAndCleanup(true);
        // The checks come after the node is removed and a frame has run, so messages written
        // during removal count too. The log is cleared at the end of each round so that an error
        // is reported under the layout that caused it.
        TestHost::advanceFrames(1);
        EXPECT_EQ(TestHost::missingResources(), 0) << gametest::joined(LogCapture::shared().missingNames());
        for (const auto& l : TestHost::logLines())
            if (l.find("error") != std::string::npos) ADD_FAILURE() << l;
        LogCapture::shared().clear();
    }
}
