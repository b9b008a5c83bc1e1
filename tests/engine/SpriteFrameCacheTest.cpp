// Sheets, frames and textures as the screens load and release them.
#include "EngineFixture.h"
#include "Sprite.h"
#include "TempPackage.h"

using namespace eng;

// Runs the sprite frame, texture and sprite caches against a small package written to a temporary
// folder, and checks what they load, keep, release and count as missing. A sheet names a texture
// and cuts named frames from it, while images.json gives the sizes of images. Sprites are then
// made from a frame or straight from an image. The caches are shared by the whole process, so each
// test starts with its own package and empties them at the end. The last two tests write one
// malformed input after another and clear cached results and the log between cases.
class SpriteFrameCacheTest : public EngineTest {
protected:
    // The base fixture is set up first, then the package root is switched. A fatal failure here,
    // also one inside write(), makes the test framework skip the test body, so no test runs on a
    // half-made package.
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(pkg.open("frames"));
        pkg.write("images.json", R"({"hall.png": [960, 640], "icons.png": [256, 128]})");
        pkg.write("ui/icons.plist", R"({"texture": "icons.png", "textureSize": [256, 128], "frames": {
            "star.png": {"rect": [0, 0, 32, 30], "rotated": false, "offset": [0, 0], "sourceSize": [32, 30]},
            "coin.png": {"rect": [40, 0, 24, 24], "rotated": true, "offset": [1, -1], "sourceSize": [26, 26]}}})");
        // Unreadable in two ways: the closing brace is missing and the texture is a number.
        pkg.write("broken.plist", "{\"texture\": 3");
    }
    // The caches are emptied while the package is still open, since close() only resets the image
    // list. Frames or textures left behind would be found by the next test under the same names.
    void TearDown() override {
        SpriteFrameCache::shared().removeAllSpriteFrames();
        TextureCache::shared().removeAllTextures();
        pkg.close();
        EngineTest::TearDown();
    }
    SpriteFrameCache& frames = SpriteFrameCache::shared();
    TempPackage pkg;
};

TEST_F(SpriteFrameCacheTest, ASheetAddsItsFramesOnceAndRemovesThemAgain) {
    frames.addSpriteFramesWithFile("ui/icons.plist");
    frames.addSpriteFramesWithFile("ui/icons.plist");  // a second add changes nothing
    EXPECT_EQ(frames.frameCount(), 2u);
    SpriteFrame* coin = frames.spriteFrameByName("coin.png");
    ASSERT_NE(coin, nullptr);
    // The rect keeps the width and height written in the sheet although the frame is rotated. The
    // original size is larger, 26 by 26 against 24 by 24, so it must come from sourceSize and not
    // from the rect.
    EXPECT_EQ(coin->getRect(), Rect(40, 0, 24, 24));
    EXPECT_TRUE(coin->isRotated());
    EXPECT_EQ(coin->getOriginalSize(), Size(26, 26));
    EXPECT_EQ(coin->getOffset(), Point(1, -1));
    // The sheet lies in ui/, yet the texture keeps the bare name given in the sheet, without that
    // folder in front.
    EXPECT_EQ(coin->getTexture()->getName(), "icons.png");

    auto* s = Sprite::createWithSpriteFrameName("star.png");
    EXPECT_EQ(s->getContentSize(), Size(32, 30));
    EXPECT_EQ(s->getDisplayName(), "star.png");
    // The sprite keeps its frame after the sheet is released.
    frames.removeSpriteFramesFromFile("ui/icons.plist");
    EXPECT_FALSE(frames.isSheetLoaded("ui/icons.plist"));
    EXPECT_EQ(frames.frameCount(), 0u);
    EXPECT_EQ(s->displayFrame()->getRect(), Rect(0, 0, 32, 30));
    // Neither the repeated add nor the release may count as a missing resource.
    EXPECT_EQ(TestHost::missingResources(), 0);
}

TEST_F(SpriteFrameCacheTest, MissingSheetsFramesAndImagesAreCountedNeverFatal) {
    frames.addSpriteFramesWithFile("nope.plist");
    frames.addSpriteFramesWithFile("broken.plist");
    EXPECT_EQ(frames.spriteFrameByName("ghost.png"), nullptr);
    // Creation with an unknown frame still gives a sprite, an empty one of size zero, so callers
    // get an object they can place and add.
    auto* s = Sprite::createWithSpriteFrameName("ghost.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    auto* img = Sprite::create("absent.png");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->getTexture(), nullptr);
    // Failures are counted per request, not per name: two sheets, ghost.png once for the lookup
    // and once for the sprite, and one image make 5.
    EXPECT_EQ(TestHost::missingResources(), 5);
    // The names come in the order of the calls, each with its kind in front, and the repeated one
    // is kept twice.
    const auto& names = LogCapture::shared().missingNames();
    EXPECT_EQ(names, (std::vector<std::string>{"sheet nope.plist", "sheet broken.plist", "frame ghost.png",
                                               "frame ghost.png", "image absent.png"}));
}

TEST_F(SpriteFrameCacheTest, TexturesTakeTheirSizeFromTheImageListAndRectsCanChange) {
    auto* hall = Sprite::create("hall.png");
    // No picture file is written by this fixture, so 960 by 640 can only come from images.json.
    EXPECT_EQ(hall->getContentSize(), Size(960, 640));
    EXPECT_EQ(TextureCache::shared().addImage("hall.png"), hall->getTexture());  // cached once

    // A frame cut from an image, as the courts and the stamina bars are.
    SpriteFrame* left = SpriteFrame::create("hall.png", Rect(0, 0, 480, 640));
    ASSERT_NE(left, nullptr);
    auto* half = Sprite::createWithSpriteFrame(left);
    EXPECT_EQ(half->getContentSize(), Size(480, 640));
    // Changing the rect also changes the content size. A bar that is cut shorter this way
    // therefore shrinks as a node too, here from 480 to 120 wide.
    half->setTextureRect(Rect(0, 0, 120, 640));
    EXPECT_EQ(half->getContentSize(), Size(120, 640));

    // The texture's own counter is compared with its earlier value, while the cache's count below
    // is expected to be exactly 1 and so has to start this test at zero.
    unsigned int before = hall->getTexture()->reloads();
    TextureCache::shared().reloadAllTextures();
    EXPECT_EQ(hall->getTexture()->reloads(), before + 1);
    EXPECT_EQ(TextureCache::shared().reloadCount(), 1u);
}

// Sheets of every shape the reader meets: what each frame comes out as, or the sheet refused.
TEST_F(SpriteFrameCacheTest, EachSheetShapeGivesItsFramesOrIsRefused) {
    // The first... fields describe the frame called names[0]. For a refused sheet names is empty
    // and they are not read.
    struct Case {
        const char* what;
        const char* sheet;
        bool readable;
        std::vector<std::string> names;  // the frames it adds, in name order
        Rect firstRect;
        bool firstRotated;
        Size firstOriginal;
        Point firstOffset;
    };
    // Where sourceSize is absent the original size falls back to the rect's size, as with a.png at
    // 2 by 2. A repeated frame replaces the earlier one whole: c.png is first rotated, then given
    // again without that field, and comes out not rotated. m.png is given first as an object and
    // then as 2, so it is gone.
    const Case cases[] = {
        {"fields in any order, texture last",
         R"({"frames": {"b.png": {"sourceSize": [9, 8], "offset": [2, 3], "rotated": true, "rect": [1, 2, 5, 6]}},
             "texture": "icons.png"})",
         true, {"b.png"}, Rect(1, 2, 5, 6), true, Size(9, 8), Point(2, 3)},
        {"frames come out by name, a frame that is no object is passed over",
         R"({"texture": "icons.png", "frames": {"z.png": {"rect": [0, 0, 4, 4]}, "skip.png": 7, "list.png": [1],
             "a.png": {"rect": [1.5, 0, 2, 2]}}})",
         true, {"a.png", "z.png"}, Rect(1.5f, 0, 2, 2), false, Size(2, 2), Point(0, 0)},
        {"a repeated key keeps its last value",
         R"({"texture": "icons.png", "frames": {"a.png": {"rect": [0, 0, 1, 1], "rect": [0, 0, 3, 3],
             "rotated": true, "rotated": false}}})",
         true, {"a.png"}, Rect(0, 0, 3, 3), false, Size(3, 3), Point(0, 0)},
        {"a repeated frame keeps its last value, next to its first or not, and is gone when that is no object",
         R"({"texture": "icons.png", "frames": {"m.png": {"rect": [0, 0, 1, 1]}, "c.png": {"rect": [0, 0, 9, 9], "rotated": true},
             "c.png": {"rect": [2, 2, 4, 4]}, "a.png": 1, "z.png": {"rect": [0, 0, 1, 1]}, "m.png": 2,
             "z.png": {"rect": [0, 0, 5, 5]}}})",
         true, {"c.png", "z.png"}, Rect(2, 2, 4, 4), false, Size(4, 4), Point(0, 0)},
        {"a rect of the wrong length or with text in it is empty, sizes and offsets of the wrong shape left out",
         R"({"texture": "icons.png", "frames": {"a.png": {"rect": [0, 0, 3], "offset": [1, "x"], "sourceSize": [[1], 2]},
             "b.png": {"rect": [0, "0", 3, 3]}}})",
         true, {"a.png", "b.png"}, Rect(), false, Size(), Point(0, 0)},
        {"no texture", R"({"frames": {"a.png": {"rect": [0, 0, 1, 1]}}})", false, {}, Rect(), false, Size(), Point()},
        {"a texture that is no text", R"({"texture": 5, "frames": {}})", false, {}, Rect(), false, Size(), Point()},
        {"frames that are no object", R"({"texture": "icons.png", "frames": [1, 2]})", false, {}, Rect(), false,
         Size(), Point()},
        {"a list at the top", R"([{"texture": "icons.png", "frames": {}}])", false, {}, Rect(), false, Size(), Point()},
        {"cut short", R"({"texture": "icons.png", "frames": {"a.png": {"rect": [0, 0)", false, {}, Rect(), false,
         Size(), Point()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file name. Without the removal that follows, the sheet
        // would still count as loaded and the next add would change nothing.
        pkg.write("shape.plist", c.sheet);
        frames.removeAllSpriteFrames();
        // The missing count is expected to be 0 or 1 in each case, so what earlier refused sheets
        // added must be wiped first.
        LogCapture::shared().clear();
        frames.addSpriteFramesWithFile("shape.plist");
        EXPECT_EQ(frames.isSheetLoaded("shape.plist"), c.readable);
        EXPECT_EQ(TestHost::missingResources(), c.readable ? 0 : 1);
        // The count together with the names fixes the exact set: an entry such as skip.png that
        // slipped in would raise the count even though the listed names are all there.
        EXPECT_EQ(frames.frameCount(), c.names.size());
        for (const std::string& n : c.names) EXPECT_TRUE(frames.hasFrame(n)) << n;
        // A refused sheet has no names[0] to look up.
        if (c.names.empty()) continue;
        SpriteFrame* f = frames.spriteFrameByName(c.names[0]);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->getRect(), c.firstRect);
        EXPECT_EQ(f->isRotated(), c.firstRotated);
        EXPECT_EQ(f->getOriginalSize(), c.firstOriginal);
        EXPECT_EQ(f->getOffset(), c.firstOffset);
        EXPECT_EQ(f->getTexture()->getName(), "icons.png");
    }
}

// Image lists of every shape: which names are images, at what size, or the list refused.
TEST_F(SpriteFrameCacheTest, EachImageListShapeGivesItsImagesOrIsRefused) {
    // A name in absent may well stand in the list with an unusable value. Such entries are left
    // out singly, whereas refused means the list as a whole gave nothing.
    struct Case {
        const char* what;
        const char* list;
        std::vector<std::pair<std::string, Size>> images;  // the names that are images
        std::vector<std::string> absent;
        bool refused;
    };
    // In the last case a.png is complete before the text breaks off, yet it must be absent: a list
    // that cannot be read to its end gives no images at all. For b.png the later 0 wins over the
    // earlier pair, so the name is no image.
    const Case cases[] = {
        {"integers and fractions", R"({"a.png": [960, 640], "b.png": [1.5, 2.25]})",
         {{"a.png", Size(960, 640)}, {"b.png", Size(1.5f, 2.25f)}}, {}, false},
        {"a value that is no pair of numbers is left out",
         R"({"ok.png": [1, 2], "three.png": [1, 2, 3], "one.png": [1], "text.png": ["1", 2], "nested.png": [[1], 2, 3],
             "object.png": {"w": 1, "h": 2}, "number.png": 5, "none.png": null})",
         {{"ok.png", Size(1, 2)}},
         {"three.png", "one.png", "text.png", "nested.png", "object.png", "number.png", "none.png"}, false},
        {"a repeated name keeps its last value", R"({"a.png": [1, 1], "a.png": [3, 4], "b.png": [1, 1], "b.png": 0})",
         {{"a.png", Size(3, 4)}}, {"b.png"}, false},
        {"a list at the top", R"([{"a.png": [1, 2]}])", {}, {"a.png"}, true},
        {"cut short after a good entry", R"({"a.png": [1, 2], "b.png": [)", {}, {"a.png", "b.png"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pkg.write("images.json", c.list);
        // Several cases use a.png at different sizes. A texture still cached from the first case
        // would answer 960 by 640 where the third expects 3 by 4.
        TextureCache::shared().removeAllTextures();
        // Makes the next question about an image read the file just written. That reading happens
        // after the log is cleared, so its message belongs to this case.
        TextureCache::shared().resetImageList();
        LogCapture::shared().clear();
        for (const auto& [name, size] : c.images) {
            ASSERT_TRUE(TextureCache::shared().imageExists(name)) << name;
            EXPECT_EQ(TextureCache::shared().addImage(name)->getContentSize(), size) << name;
        }
        for (const std::string& name : c.absent) EXPECT_FALSE(TextureCache::shared().imageExists(name)) << name;
        // Checked after the lookups, because they are what causes the list to be read. It works
        // both ways: a list with merely unusable entries must not be reported as unreadable.
        EXPECT_EQ(LogCapture::shared().contains("unreadable image list"), c.refused);
    }
    TextureCache::shared().resetImageList();
}
