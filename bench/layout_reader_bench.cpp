// Reading a 300-node layout (a busy screen: groups on nine-slice panels, each with framed
// sprites, text labels, a number label and a small menu of image items, with names, tags,
// relative positions, selectors and a timeline), both from the parsed-file cache (how
// screens read their layouts again) and from disk.
#include "Director.h"
#include "FileUtils.h"
#include "Label.h"
#include "LayoutReader.h"
#include "Log.h"
#include "MenuItem.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using namespace eng;

namespace {

// Per group: the panel, 6 sprites, 2 text labels, a number label, a menu and 2 items.
constexpr int kGroups = 23;
// Owner binds sprite_12_5 and sprite_22_3 by name, so with fewer than 6 sprites per group or fewer
// than 23 groups a member stays null and bound() reports failure.
constexpr int kSpritesPerGroup = 6;  // 1 root + 23 × 13 = 300 nodes

// Stands in for a screen that owns a layout: the reader offers it nodes by name and asks it for
// selectors, and bound() tells afterwards whether both worked.
class Owner : public Ref, public LayoutMemberAssigner, public LayoutSelectorResolver {
public:
    // Taking each sprite as auto*& passes releaseMember the array slot itself, not a copy of the
    // pointer.
    ~Owner() override {
        for (auto*& s : m_sprites) releaseMember(s);
        releaseMember(m_label);
        releaseMember(m_item);
    }
    // Tries the seven wanted names in turn and stops at the first that binds. A node such as
    // "desc_4" goes through all seven and returns false, so that lookup cost is part of the timed
    // read.
    bool onAssignMember(Ref* target, const char* name, Node* node) override {
        static const char* names[] = {"sprite_0_0", "sprite_3_4", "sprite_7_1", "sprite_12_5", "sprite_22_3"};
        for (int i = 0; i < 5; ++i)
            if (bindMember(target, name, node, names[i], m_sprites[i])) return true;
        return bindMember(target, name, node, "name_5", m_label) || bindMember(target, name, node, "pick_9_1", m_item);
    }
    // Any name but "onPick" resolves to null; every menu item in the generated layout uses
    // "onPick".
    SEL_MenuHandler onResolveMenuSelector(Ref*, const char* name) override {
        return std::strcmp(name, "onPick") == 0 ? ENG_MENU(Owner::onPick) : nullptr;
    }
    void onPick(Ref*) {}
    // Needs all seven members set, and the item's handler too, which shows that the selector was
    // resolved as well as the node assigned.
    bool bound() const {
        for (Sprite* s : m_sprites)
            if (!s) return false;
        return m_label && m_item && m_item->hasHandler();
    }
    Sprite* m_sprites[5] = {};
    LabelTTF* m_label = nullptr;
    MenuItemImage* m_item = nullptr;
};

// Writes the sprite sheet, the image list and the layout into a new temporary directory and
// returns its path; the caller must delete it.
std::string makePackage() {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char tmpl[] = "/tmp/layout_bench_XXXXXX";
    std::string dir = ::mkdtemp(tmpl);
    FileUtils& fu = FileUtils::shared();
    std::string frames;
    // Sixteen 32-pixel frames side by side fill the 512 × 32 texture: f15.png starts at x = 480
    // and ends at 512.
    for (int i = 0; i < 16; ++i) {
        if (i) frames += ",\n";
        frames += "\"f" + std::to_string(i) + ".png\": {\"rect\": [" + std::to_string(i * 32) +
                  ", 0, 32, 32], \"rotated\": false, \"offset\": [0, 0], \"sourceSize\": [32, 32]}";
    }
    fu.writeFile(dir + "/bench.plist",
                 "{\"texture\": \"bench.png\", \"textureSize\": [512, 32], \"frames\": {" + frames + "}}");
    // 420 pixels at the number label's itemWidth of 42 make ten cells, which from startChar "0"
    // cover the digits 0 to 9.
    fu.writeFile(dir + "/images.json", "{\"digits.png\": [420, 55]}");
    auto str = [](int n) { return std::to_string(n); };
    std::string groups;
    for (int g = 0; g < kGroups; ++g) {
        std::string gs = str(g);
        std::string kids;
        for (int s = 0; s < kSpritesPerGroup; ++s) {
            // Numbers the sprites across all groups so that the frames rotate: group 2, sprite 5
            // gives 17, which wraps to f1.png. The visible test below hides sprites 0 and 5 of
            // each group.
            int n = g * kSpritesPerGroup + s;
            kids += "        {\"class\": \"Sprite\", \"name\": \"sprite_" + gs + "_" + str(s) +
                    "\", \"spriteFrame\": \"f" + str(n % 16) + ".png\", \"tag\": " + str(s) +
                    ", \"position\": [" + str(s * 20) + ", " + str(s * 5) +
                    "], \"anchor\": [0.5, 0.5], \"scale\": 0.8, \"opacity\": 220, \"visible\": " +
                    (s % 5 ? "true" : "false") + "},\n";
        }
        kids += "        {\"class\": \"LabelTTF\", \"name\": \"name_" + gs + "\", \"text\": \"Player " + gs +
                "\", \"font\": \"Helvetica\", \"fontSize\": 18, \"color\": [151, 188, 56], "
                "\"position\": {\"x\": 10, \"y\": 8, \"relative\": \"topLeft\"}, \"anchor\": [0, 1]},\n";
        kids += "        {\"class\": \"LabelTTF\", \"name\": \"desc_" + gs +
                "\", \"text\": \"Guard, 24 years\\nSpeed 87\", \"fontSize\": 12, \"dimensions\": [120, 0], "
                "\"hAlign\": \"center\", \"position\": [120, 20]},\n";
        // The text stays four digits long in every group, from 1000 up to 1000 + 22 * 37 = 1814.
        kids += "        {\"class\": \"LabelAtlas\", \"name\": \"num_" + gs +
                "\", \"charMapFile\": \"digits.png\", \"itemWidth\": 42, \"itemHeight\": 55, \"startChar\": \"0\", "
                "\"text\": \"" + str(1000 + g * 37) + "\", \"scale\": 0.5, \"position\": [200, 10]},\n";
        // The menu is the last child of its panel, so unlike the entries before it, it ends
        // without a comma.
        kids += "        {\"class\": \"Menu\", \"name\": \"menu_" + gs + "\", \"children\": [\n";
        for (int i = 0; i < 2; ++i)
            kids += std::string(i ? ",\n" : "") + "          {\"class\": \"MenuItemImage\", \"name\": \"pick_" + gs +
                    "_" + str(i) + "\", \"normalFrame\": \"f" + str((g + i) % 16) + ".png\", \"selectedFrame\": \"f" +
                    str((g + i + 1) % 16) + ".png\", \"selector\": \"onPick\", \"tag\": " + str(i) +
                    ", \"position\": [" + str(180 + i * 40) + ", 40]}";
        kids += "]}";
        if (g) groups += ",\n";
        groups += "    {\"class\": \"Scale9Sprite\", \"name\": \"group" + gs + "\", \"spriteFrame\": \"f" +
                  str(g % 16) + ".png\", \"capInsets\": [8, 8, 16, 16], \"size\": [240, 60], "
                  "\"position\": {\"x\": " + str(g * 4) + ", \"y\": 50, \"relative\": \"percent\"}, "
                  "\"children\": [\n" + kids + "]}";
    }
    // The tracks name their nodes both plainly and by a path through the parent
    // ("group1/sprite_1_2"). They reach as far as name_3, so the layout needs at least four
    // groups.
    std::string layout = "{\n  \"plists\": [\"bench.plist\"],\n  \"root\": {\"class\": \"Layer\", \"touchEnabled\": true, "
                         "\"children\": [\n" + groups + "]},\n"
                         "  \"sequences\": [{\"name\": \"play\", \"duration\": 1, \"tracks\": [\n"
                         "    {\"node\": \"sprite_0_0\", \"property\": \"position\", \"keyframes\": "
                         "[{\"time\": 0, \"value\": [0, 0]}, {\"time\": 1, \"value\": [100, 0]}]},\n"
                         "    {\"node\": \"group1/sprite_1_2\", \"property\": \"opacity\", \"keyframes\": "
                         "[{\"time\": 0, \"value\": 0}, {\"time\": 1, \"value\": 255}]},\n"
                         "    {\"node\": \"name_3\", \"property\": \"opacity\", \"keyframes\": "
                         "[{\"time\": 0, \"value\": 0}, {\"time\": 1, \"value\": 255}]}]}]\n}\n";
    // The content is JSON text despite the extension; readOnce opens it by this same name,
    // relative to the package root.
    fu.writeFile(dir + "/bench.ccbi", layout);
    return dir;
}

// Takes no reference to the reader or the tree, leaving both to the autorelease pool: the caller
// must drain it after each read, or the trees pile up.
void readOnce(Owner* owner) {
    LayoutReader* reader = LayoutReader::create(NodeLoaderLibrary::newDefaultLibrary());
    Node* root = reader->readNodeGraphFromFile("bench.ccbi", owner);
    benchmark::DoNotOptimize(root);
}

// Both benchmarks share this body; `cached` only decides whether the parsed files are purged
// before each timed read.
void run(benchmark::State& state, bool cached) {
    LogCapture::shared().setEcho(false);
    std::string dir = makePackage();
    FileUtils::shared().setPackageRoot(dir);
    auto* owner = new Owner();
    // An untimed first read fills the parsed-file cache, so the cached variant finds its layout
    // there from the first iteration on. For the disk variant the purge below undoes that.
    readOnce(owner);
    AutoreleasePool::shared().drain();
    if (!cached) LayoutReader::purgeCachedFiles();
    for (auto _ : state) {
        readOnce(owner);
        // Freeing 300 nodes and purging the cache are kept out of the measured time.
        state.PauseTiming();
        AutoreleasePool::shared().drain();  // frees the tree, as the frame's end would
        if (!cached) LayoutReader::purgeCachedFiles();
        state.ResumeTiming();
    }
    // Checked before the owner is released, since bound() reads its members. The log is not
    // cleared inside the loop, so an error from any of the reads can still fail the run.
    if (!owner->bound() || LogCapture::shared().missingResources() != 0 ||
        LogCapture::shared().contains("error"))
        state.SkipWithError("the layout did not read cleanly");
    // Gives up the reference held since new; the drain after it frees what is still waiting in the
    // pool.
    owner->release();
    AutoreleasePool::shared().drain();
    // These caches are shared by the whole process, and the next run writes the same file names
    // into another directory, so nothing read from this one may remain.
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
