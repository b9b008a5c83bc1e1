// Nine-slice sprites: where the nine pieces lie at several sizes (also below the caps),
// the default and given insets, pictures from images and sheet frames, and missing ones.
#include "EngineFixture.h"
#include "FileUtils.h"
#include "Scale9Sprite.h"
#include "TempPackage.h"
#include <string>
#include <vector>

using namespace eng;

namespace {

// Each test builds its sprites from a small temporary package: one 30 × 60 image and a sheet with
// two frames. The tests set a size, a frame or insets, then hand the expected column widths and
// row heights to expectPieces, which compares them with the sprite's own piece rectangles.
class Scale9SpriteTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test
        // runs without its package.
        ASSERT_TRUE(m_package.open("scale9-test"));
        m_package.write("images.json", R"({"box.png": [30, 60]})");
        // Both frame sizes divide evenly by three (30 × 21 and 60 × 90), so the default insets
        // come out as whole numbers and can be compared exactly.
        m_package.write("ui.plist", R"({"texture": "ui.png", "textureSize": [256, 256], "frames": {
            "panel.png": {"rect": [100, 50, 30, 21], "rotated": false, "offset": [0, 0], "sourceSize": [30, 21]},
            "wide.png": {"rect": [0, 0, 60, 90], "rotated": false, "offset": [0, 0], "sourceSize": [60, 90]}}})");
        SpriteFrameCache::shared().addSpriteFramesWithFile("ui.plist");
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The caches are shared singletons that outlive the fixture; left filled, they would carry
        // this package's frames and textures into the next test.
        SpriteFrameCache::shared().removeAllSpriteFrames();
        TextureCache::shared().removeAllTextures();
        m_package.close();
    }

    // The nine pieces must tile the box: columns left to right, rows bottom to top.
    static void expectPieces(const Scale9Sprite* s, const float (&colW)[3], const float (&rowH)[3]) {
        auto pieces = s->pieceRects();
        float y = 0;
        for (int row = 0; row < 3; ++row) {
            float x = 0;
            for (int col = 0; col < 3; ++col) {
                // Piece 0 is the bottom left and piece 8 the top right. At 100 × 80 with columns
                // 8, 84, 8 and rows 20, 50, 10, piece 8 must be Rect(92, 70, 8, 10).
                EXPECT_EQ(pieces[row * 3 + col], Rect(x, y, colW[col], rowH[row])) << "row " << row << " col " << col;
                x += colW[col];
            }
            EXPECT_FLOAT_EQ(x, s->getContentSize().width);
            y += rowH[row];
        }
        EXPECT_FLOAT_EQ(y, s->getContentSize().height);
    }

    TempPackage m_package;
};

}  // namespace

TEST_F(Scale9SpriteTest, DefaultInsetsAreTheCentreThird) {
    Scale9Sprite* s = Scale9Sprite::create("box.png");
    ASSERT_TRUE(s->hasPicture());
    EXPECT_EQ(s->getOriginalSize(), Size(30, 60));
    EXPECT_EQ(s->getPreferredSize(), Size(30, 60));
    EXPECT_EQ(s->getCapInsets(), Rect(10, 20, 10, 20));
    expectPieces(s, {10, 10, 10}, {20, 20, 20});
    EXPECT_EQ(s->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(TestHost::missingResources(), 0);
}

TEST_F(Scale9SpriteTest, PiecesAtSeveralSizesKeepTheCapsAndShrinkThemWhenTooSmall) {
    // Centre (8, 10, 14, 30) in a 30 × 60 picture: caps left 8, right 8, top 10, bottom 20.
    Scale9Sprite* s = Scale9Sprite::create("box.png", Rect(), Rect(8, 10, 14, 30));
    EXPECT_FLOAT_EQ(s->getInsetLeft(), 8);
    EXPECT_FLOAT_EQ(s->getInsetRight(), 8);
    EXPECT_FLOAT_EQ(s->getInsetTop(), 10);
    // What remains of the height: 60 - 10 - 30 = 20. The inset rect counts y down from the
    // picture's top, whereas the row heights below are listed from the bottom up, so 20 comes
    // first there.
    EXPECT_FLOAT_EQ(s->getInsetBottom(), 20);
    struct Case {
        Size size;
        float colW[3], rowH[3];
    };
    // The two axes are worked out separately. At 10 × 15 the side caps need 16, so each becomes 8
    // × 10/16 = 5, and the rows halve to 10 and 5. At 20 × 12 the width still leaves a centre of
    // 4, while the rows scale by 12/30 to 8 and 4.
    const Case cases[] = {
        {Size(30, 60), {8, 14, 8}, {20, 30, 10}},
        {Size(100, 80), {8, 84, 8}, {20, 50, 10}},
        {Size(16, 30), {8, 0, 8}, {20, 0, 10}},  // exactly the caps
        {Size(10, 15), {5, 0, 5}, {10, 0, 5}},   // smaller: caps shrink in proportion
        {Size(20, 12), {8, 4, 8}, {8, 0, 4}},    // too short only
        {Size(0, 0), {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width << "x" << c.size.height);
        // One sprite goes through all the sizes, so the caps must be worked out afresh each time:
        // after 10 × 15 shrinks the side caps to 5, 20 × 12 expects 8 again.
        s->setPreferredSize(c.size);
        EXPECT_EQ(s->getContentSize(), c.size);
        expectPieces(s, c.colW, c.rowH);
    }
    // Setting the content size is resizing too, and the node is placed by its new size.
    s->setContentSize(Size(100, 80));
    EXPECT_EQ(s->getPreferredSize(), Size(100, 80));
    s->setPosition(Point(200, 100));
    // The anchor is the centre, so the box starts at 200 - 50 and 100 - 40.
    EXPECT_EQ(s->boundingBox(), Rect(150, 60, 100, 80));
    expectPieces(s, {8, 84, 8}, {20, 50, 10});
}

TEST_F(Scale9SpriteTest, PicturesFromSheetFramesAndImageParts) {
    Scale9Sprite* a = Scale9Sprite::createWithSpriteFrameName("panel.png");
    ASSERT_TRUE(a->hasPicture());
    EXPECT_EQ(a->getTexture()->getName(), "ui.png");
    EXPECT_EQ(a->getSpriteFrame()->getRect(), Rect(100, 50, 30, 21));
    EXPECT_EQ(a->getContentSize(), Size(30, 21));
    // Insets are relative to the frame's own corner, not to its place at (100, 50) in the sheet.
    EXPECT_EQ(a->getCapInsets(), Rect(10, 7, 10, 7));

    Scale9Sprite* b = Scale9Sprite::createWithSpriteFrameName("panel.png", Rect(2, 3, 26, 15));
    b->setPreferredSize(Size(200, 40));
    // The right cap is 30 - 2 - 26 = 2 and the bottom one 21 - 3 - 15 = 3, which leaves a centre
    // of 196 × 34.
    expectPieces(b, {2, 196, 2}, {3, 34, 3});

    Scale9Sprite* c = Scale9Sprite::createWithSpriteFrame(SpriteFrameCache::shared().spriteFrameByName("wide.png"));
    EXPECT_EQ(c->getCapInsets(), Rect(20, 30, 20, 30));

    // Part of an image: its size is the part's.
    Scale9Sprite* d = Scale9Sprite::create("box.png", Rect(0, 30, 30, 30), Rect());
    EXPECT_EQ(d->getSpriteFrame()->getRect(), Rect(0, 30, 30, 30));
    EXPECT_EQ(d->getOriginalSize(), Size(30, 30));
    // An empty inset rect asks for the default, here thirds of the 30 × 30 part and not of the
    // whole image.
    EXPECT_EQ(d->getCapInsets(), Rect(10, 10, 10, 10));
    EXPECT_EQ(TestHost::missingResources(), 0);
}

TEST_F(Scale9SpriteTest, InsetsThatDoNotFitThePictureFallBackToTheCentreThird) {
    Scale9Sprite* s = Scale9Sprite::create("box.png", Rect(), Rect(8, 10, 14, 30));
    // Another picture keeps insets that still fit it...
    s->setSpriteFrame(SpriteFrameCache::shared().spriteFrameByName("wide.png"));
    EXPECT_EQ(s->getCapInsets(), Rect(8, 10, 14, 30));
    EXPECT_FLOAT_EQ(s->getInsetRight(), 38);
    EXPECT_EQ(s->getContentSize(), Size(60, 90));
    // ...and drops those that do not.
    s->setSpriteFrame(SpriteFrameCache::shared().spriteFrameByName("panel.png"));
    // The old insets fit the width (8 + 14 = 22 of 30) but not the height (10 + 30 = 40 of 21);
    // one axis that fails is enough to drop them.
    EXPECT_EQ(s->getCapInsets(), Rect(10, 7, 10, 7));
    EXPECT_TRUE(LogCapture::shared().assertions().empty());
    s->setCapInsets(Rect(5, 5, 40, 5));
    // 5 + 40 exceeds the width of 30. Unlike the change of picture above, explicit insets that do
    // not fit also log an assertion.
    EXPECT_EQ(s->getCapInsets(), Rect(10, 7, 10, 7));
    EXPECT_EQ(LogCapture::shared().assertions().size(), 1u);
}

TEST_F(Scale9SpriteTest, MissingPictureGivesAnEmptyNodeThatStillSizes) {
    Scale9Sprite* made[] = {
        Scale9Sprite::create("nothere.png"),
        Scale9Sprite::createWithSpriteFrameName("nothere.png"),
        Scale9Sprite::createWithSpriteFrame(nullptr),
    };
    for (Scale9Sprite* s : made) {
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->hasPicture());
        EXPECT_EQ(s->getContentSize(), Size(0, 0));
        s->setPreferredSize(Size(50, 20));
        // Without a picture there are no caps, so the centre piece takes the whole box.
        expectPieces(s, {0, 50, 0}, {0, 20, 0});
    }
    // Three sprites but two names: the null frame has no name to report.
    EXPECT_EQ(LogCapture::shared().missingNames(),
              (std::vector<std::string>{"image nothere.png", "frame nothere.png"}));
    // It still goes on the stage and takes colour like the real one.
    Scene* stageScene = stage();
    stageScene->addChild(made[0]);
    made[0]->setOpacity(128);
    made[0]->setColor(Color3B(1, 2, 3));
    EXPECT_EQ(made[0]->getOpacity(), 128);
    EXPECT_EQ(made[0]->getColor(), Color3B(1, 2, 3));
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::isShown(made[0]));
}
