// Reading a 300-node layout (a busy screen: groups of framed sprites with names, tags,
// relative positions and a timeline) must take under 2 ms in an optimised build, both
// from the parsed-file cache (how screens read their layouts again) and from disk.
#include "Director.h"
#include "FileUtils.h"
#include "LayoutReader.h"
#include "Log.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace eng;

namespace {

constexpr int kGroups = 23;
constexpr int kSpritesPerGroup = 12;  // 1 root + 23 groups + 276 sprites = 300 nodes

class Owner : public Ref, public LayoutMemberAssigner, public LayoutSelectorResolver {
public:
    ~Owner() override {
        for (auto*& s : m_sprites) releaseMember(s);
    }
    bool onAssignMember(Ref* target, const char* name, Node* node) override {
        static const char* names[] = {"sprite_0_0", "sprite_3_4", "sprite_7_1", "sprite_12_9", "sprite_22_11"};
        for (int i = 0; i < 5; ++i)
            if (bindMember(target, name, node, names[i], m_sprites[i])) return true;
        return false;
    }
    SEL_MenuHandler onResolveMenuSelector(Ref*, const char*) override { return nullptr; }
    Sprite* m_sprites[5] = {};
};

std::string makePackage() {
    char tmpl[] = "/tmp/layout_bench_XXXXXX";
    std::string dir = ::mkdtemp(tmpl);
    FileUtils& fu = FileUtils::shared();
    std::string frames;
    for (int i = 0; i < 16; ++i) {
        if (i) frames += ",\n";
        frames += "\"f" + std::to_string(i) + ".png\": {\"rect\": [" + std::to_string(i * 32) +
                  ", 0, 32, 32], \"rotated\": false, \"offset\": [0, 0], \"sourceSize\": [32, 32]}";
    }
    fu.writeFile(dir + "/bench.plist",
                 "{\"texture\": \"bench.png\", \"textureSize\": [512, 32], \"frames\": {" + frames + "}}");
    std::string groups;
    for (int g = 0; g < kGroups; ++g) {
        std::string sprites;
        for (int s = 0; s < kSpritesPerGroup; ++s) {
            int n = g * kSpritesPerGroup + s;
            if (s) sprites += ",\n";
            sprites += "        {\"class\": \"Sprite\", \"name\": \"sprite_" + std::to_string(g) + "_" + std::to_string(s) +
                       "\", \"spriteFrame\": \"f" + std::to_string(n % 16) + ".png\", \"tag\": " + std::to_string(s) +
                       ", \"position\": [" + std::to_string(s * 20) + ", " + std::to_string(s * 5) +
                       "], \"anchor\": [0.5, 0.5], \"scale\": 0.8, \"opacity\": 220, \"visible\": " +
                       (s % 5 ? "true" : "false") + "}";
        }
        if (g) groups += ",\n";
        groups += "    {\"class\": \"Node\", \"name\": \"group" + std::to_string(g) +
                  "\", \"size\": [240, 60], \"position\": {\"x\": " + std::to_string(g * 4) +
                  ", \"y\": 50, \"relative\": \"percent\"}, \"children\": [\n" + sprites + "]}";
    }
    std::string layout = "{\n  \"plists\": [\"bench.plist\"],\n  \"root\": {\"class\": \"Layer\", \"touchEnabled\": true, "
                         "\"children\": [\n" + groups + "]},\n"
                         "  \"sequences\": [{\"name\": \"play\", \"duration\": 1, \"tracks\": [\n"
                         "    {\"node\": \"sprite_0_0\", \"property\": \"position\", \"keyframes\": "
                         "[{\"time\": 0, \"value\": [0, 0]}, {\"time\": 1, \"value\": [100, 0]}]},\n"
                         "    {\"node\": \"group1/sprite_1_2\", \"property\": \"opacity\", \"keyframes\": "
                         "[{\"time\": 0, \"value\": 0}, {\"time\": 1, \"value\": 255}]}]}]\n}\n";
    fu.writeFile(dir + "/bench.ccbi", layout);
    return dir;
}

void readOnce(Owner* owner) {
    LayoutReader* reader = LayoutReader::create(NodeLoaderLibrary::newDefaultLibrary());
    Node* root = reader->readNodeGraphFromFile("bench.ccbi", owner);
    benchmark::DoNotOptimize(root);
}

void run(benchmark::State& state, bool cached) {
    LogCapture::shared().setEcho(false);
    std::string dir = makePackage();
    FileUtils::shared().setPackageRoot(dir);
    auto* owner = new Owner();
    readOnce(owner);
    AutoreleasePool::shared().drain();
    if (!cached) LayoutReader::purgeCachedFiles();
    for (auto _ : state) {
        readOnce(owner);
        state.PauseTiming();
        AutoreleasePool::shared().drain();  // frees the tree, as the frame's end would
        if (!cached) LayoutReader::purgeCachedFiles();
        state.ResumeTiming();
    }
    if (!owner->m_sprites[4] || LogCapture::shared().missingResources() != 0)
        state.SkipWithError("the layout did not read cleanly");
    owner->release();
    AutoreleasePool::shared().drain();
    LayoutReader::purgeCachedFiles();
    SpriteFrameCache::shared().removeAllSpriteFrames();
    TextureCache::shared().removeAllTextures();
    TextureCache::shared().resetImageList();
    std::filesystem::remove_all(dir);
}

void BM_ReadLayout300Nodes(benchmark::State& state) { run(state, true); }
void BM_ReadLayout300NodesFromDisk(benchmark::State& state) { run(state, false); }

} // namespace

BENCHMARK(BM_ReadLayout300Nodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadLayout300NodesFromDisk)->Unit(benchmark::kMicrosecond);
