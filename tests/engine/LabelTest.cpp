// Labels: the text-size estimate (Chinese, several lines, wrapping, alignment in a fixed box),
// bitmap-font glyph advances and what happens when a font or glyph is missing, and the
// cells of a character-map label.
#include "EngineFixture.h"
#include "FileUtils.h"
#include "Label.h"
#include "Sprite.h"
#include "TempPackage.h"
#include <cmath>
#include <string>
#include <vector>

using namespace eng;

namespace {

class LabelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(m_package.open("label-test"));
        m_package.write("images.json",
              R"({"Big_number.png": [510, 58], "grid.png": [65, 45], "num.png": [128, 64]})");
        m_package.write("num.fnt", R"({"texture": "num.png", "lineHeight": 30, "chars": {
            "1": {"rect": [0, 0, 16, 28], "xadvance": 18},
            "2": {"rect": [16, 0, 18, 28], "xadvance": 20},
            " ": {"rect": [0, 0, 0, 0], "xadvance": 8},
            "中": {"rect": [34, 0, 30, 30], "xadvance": 30}}})");
        m_package.write("broken.fnt", "{not json");
    }
    void TearDown() override {
        EngineTest::TearDown();
        BMFont::purgeCache();
        TextureCache::shared().removeAllTextures();
        m_package.close();
    }

    TempPackage m_package;
};

struct SizeCase {
    const char* text;
    float fontSize;
    float width, height;
    size_t lines;
};

}  // namespace

TEST_F(LabelTest, TextSizeEstimateCountsCodePointsAndLines) {
    const SizeCase cases[] = {
        {"Hello", 20, 50, 24, 1},
        {"中文", 20, 40, 24, 1},
        {"LV.5 中锋", 24, 5 * 12 + 2 * 24, 28.8f, 1},
        {"说:你好", 24, 12 + 3 * 24, 28.8f, 1},
        {"第一行\n2nd", 10, 30, 24, 2},  // the widest line sets the width
        {"ab\n中文字\nxyz", 10, 30, 36, 3},
        {"a\n", 10, 5, 24, 2},  // a trailing line break starts an empty line
        {"a\r\nb", 10, 5, 24, 2},
        {"", 20, 0, 0, 0},
        {"\xE4\xB8", 10, 10, 12, 1},  // a cut-off sequence: one unknown character
        {"\xC0\xAF", 10, 20, 12, 1},  // an overlong form: one per byte
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.text);
        LabelTTF* l = LabelTTF::create(c.text, "Helvetica", c.fontSize);
        EXPECT_EQ(l->getString(), c.text);
        EXPECT_FLOAT_EQ(l->getContentSize().width, c.width);
        EXPECT_FLOAT_EQ(l->getContentSize().height, c.height);
        EXPECT_EQ(l->lineCount(), c.lines);
    }
}

TEST_F(LabelTest, TextLabelFollowsItsStringFontSizeAndDefaults) {
    Scene* s = stage();
    LabelTTF* l = LabelTTF::create("", "", 24);
    s->addChild(l);
    EXPECT_EQ(l->getFontName(), LabelTTF::kDefaultFontName);
    EXPECT_EQ(l->getAnchorPoint(), Point(0.5f, 0.5f));
    l->setString("我 说:比赛开始");
    EXPECT_EQ(TestHost::textOf(l), "我 说:比赛开始");
    EXPECT_FLOAT_EQ(l->getContentSize().width, 2 * 12 + 6 * 24);
    l->setFontSize(10);
    EXPECT_FLOAT_EQ(l->getContentSize().width, 2 * 5 + 6 * 10);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 12);
    // A label placed by its left middle, as rows of text are, measures from its left edge.
    l->setAnchorPoint(Point(0, 0.5f));
    l->setPosition(Point(100, 40));
    Rect box = l->boundingBox();
    EXPECT_FLOAT_EQ(box.getMinX(), 100);
    EXPECT_FLOAT_EQ(box.getMaxX(), 170);
    EXPECT_FLOAT_EQ(box.getMinY(), 34);
}

TEST_F(LabelTest, DimensionsFixTheBoxAndAlignmentPlacesEachLine) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        Rect first, second;
    };
    // "ab" is 20 wide and "中文" 40 at size 20; lines are 24 high; the box is 200 × 100.
    const Case cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, Rect(0, 76, 20, 24), Rect(0, 52, 40, 24)},
        {TextHAlignment::Center, TextVAlignment::Center, Rect(90, 50, 20, 24), Rect(80, 26, 40, 24)},
        {TextHAlignment::Right, TextVAlignment::Bottom, Rect(180, 24, 20, 24), Rect(160, 0, 40, 24)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.h) * 10 + static_cast<int>(c.v));
        LabelTTF* l = LabelTTF::create("ab\n中文", "Helvetica", 20, Size(200, 100), c.h, c.v);
        EXPECT_EQ(l->getContentSize(), Size(200, 100));
        ASSERT_EQ(l->lineRects().size(), 2u);
        EXPECT_EQ(l->lineRects()[0], c.first);
        EXPECT_EQ(l->lineRects()[1], c.second);
    }
    // Alignment set afterwards moves the lines the same way.
    LabelTTF* l = LabelTTF::create("ab", "Helvetica", 20, Size(200, 100), TextHAlignment::Left);
    l->setHorizontalAlignment(TextHAlignment::Right);
    l->setVerticalAlignment(TextVAlignment::Center);
    EXPECT_EQ(l->lineRects()[0], Rect(180, 38, 20, 24));
    // Without dimensions the box is the text's own.
    l->setDimensions(Size());
    EXPECT_EQ(l->getContentSize(), Size(20, 24));
    EXPECT_EQ(l->lineRects()[0], Rect(0, 0, 20, 24));
}

TEST_F(LabelTest, WidthOnlyDimensionsWrapTheTextAndTheHeightFollows) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // Size 20 in a 100-wide box: five Chinese characters or ten Latin ones per line.
    const Case cases[] = {
        {"中文中文中文中文", {"中文中文中", "文中文"}},
        {"hello world foo", {"hello", "world foo"}},  // words move whole
        {"abcdefghijkl", {"abcdefghij", "kl"}},       // a word longer than the line is cut
        {"abcdefghij klm", {"abcdefghij", "klm"}},    // the space at the break is dropped
        {"说:比赛马上就要开始了", {"说:比赛马", "上就要开始", "了"}},
        {"短\n长一点的一句话呢", {"短", "长一点的一", "句话呢"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LabelTTF* l = LabelTTF::create(c.text, "Helvetica", 20, Size(100, 0), TextHAlignment::Left);
        EXPECT_EQ(l->lines(), c.lines);
        EXPECT_EQ(l->getContentSize(), Size(100, 24.0f * static_cast<float>(c.lines.size())));
        for (const Rect& r : l->lineRects()) EXPECT_LE(r.size.width, 100);
    }
}

TEST_F(LabelTest, BitmapFontLabelAdvancesByGlyph) {
    LabelBMFont* l = LabelBMFont::create("12 中", "num.fnt");
    EXPECT_EQ(l->getString(), "12 中");
    EXPECT_EQ(l->getContentSize(), Size(18 + 20 + 8 + 30, 30));
    ASSERT_EQ(l->glyphs().size(), 4u);
    EXPECT_FLOAT_EQ(l->glyphs()[1].x, 18);
    EXPECT_EQ(l->glyphs()[1].rect, Rect(16, 0, 18, 28));
    EXPECT_FLOAT_EQ(l->glyphs()[3].x, 46);
    EXPECT_EQ(l->glyphs()[3].cp, U'中');
    ASSERT_NE(l->getFont(), nullptr);
    ASSERT_NE(l->getFont()->getTexture(), nullptr);
    EXPECT_EQ(l->getFont()->getTexture()->getName(), "num.png");

    l->setString("1\n221");
    EXPECT_EQ(l->lineCount(), 2u);
    EXPECT_EQ(l->getContentSize(), Size(58, 60));
    EXPECT_EQ(l->glyphs()[1].line, 1u);
    EXPECT_FLOAT_EQ(l->glyphs()[1].x, 0);
    EXPECT_EQ(TestHost::missingResources(), 0);
}

TEST_F(LabelTest, MissingGlyphTakesNoRoomAndIsLoggedOnce) {
    LabelBMFont* l = LabelBMFont::create("1x1", "num.fnt");
    EXPECT_EQ(l->getContentSize(), Size(36, 30));
    ASSERT_EQ(l->glyphs().size(), 3u);
    EXPECT_FALSE(l->glyphs()[1].present);
    EXPECT_FLOAT_EQ(l->glyphs()[2].x, 18);
    l->setString("xx2");
    LabelBMFont::create("x", "num.fnt");
    EXPECT_EQ(TestHost::missingResources(), 1);
    EXPECT_EQ(LogCapture::shared().missingNames(), (std::vector<std::string>{"glyph num.fnt \"x\""}));
}

TEST_F(LabelTest, MissingOrUnreadableFontFileIsLoggedOncePerFile) {
    LabelBMFont* a = LabelBMFont::create("12", "nofont.fnt");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getString(), "12");
    EXPECT_EQ(a->getFont(), nullptr);
    EXPECT_EQ(a->getContentSize(), Size(0, 0));
    a->setString("21");
    LabelBMFont::create("1", "nofont.fnt");
    LabelBMFont* b = LabelBMFont::create("1", "broken.fnt");
    EXPECT_EQ(b->getFont(), nullptr);
    LabelBMFont::create("1", "broken.fnt");
    EXPECT_EQ(LogCapture::shared().missingNames(),
              (std::vector<std::string>{"font nofont.fnt", "font broken.fnt"}));
    // A label keeps its font after the cache lets go of it.
    LabelBMFont* kept = LabelBMFont::create("1", "num.fnt");
    BMFont::purgeCache();
    kept->setString("12");
    EXPECT_FLOAT_EQ(kept->getContentSize().width, 38);
}

TEST_F(LabelTest, CharacterMapLabelHasOneCellPerCharacter) {
    // Big_number.png is 510 × 58: ten 51 × 58 digits in one row.
    LabelAtlas* l = LabelAtlas::create("1234", "Big_number.png", 51, 58, '0');
    EXPECT_EQ(l->getContentSize(), Size(204, 58));
    EXPECT_EQ(l->columns(), 10u);
    EXPECT_EQ(l->rows(), 1u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(l->glyphIndexAt(i), static_cast<int>(i) + 1);
    EXPECT_EQ(l->glyphRectAt(2), Rect(153, 0, 51, 58));
    EXPECT_EQ(TestHost::textOf(l), "1234");

    // ':' is the eleventh cell, '/' comes before '0', '中' is one character: each keeps
    // its cell and shows nothing, without a log line.
    size_t linesBefore = TestHost::logLines().size();
    l->setString("9:/中0");
    EXPECT_EQ(l->getContentSize(), Size(5 * 51, 58));
    EXPECT_EQ(l->cellCount(), 5u);
    const int expected[] = {9, -1, -1, -1, 0};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(l->glyphIndexAt(i), expected[i]) << i;
    EXPECT_EQ(l->glyphRectAt(1), Rect());
    EXPECT_EQ(l->glyphIndexAt(5), -1);
    EXPECT_EQ(TestHost::logLines().size(), linesBefore);

    l->setString("");
    EXPECT_EQ(l->getContentSize(), Size(0, 58));
    EXPECT_EQ(TestHost::missingResources(), 0);
}

TEST_F(LabelTest, CharacterMapCellsRunAcrossRowsAndIgnoreAPartialCell) {
    // 65 × 45 holds 3 × 2 whole 20 × 20 cells; the slivers at the edges are not cells.
    LabelAtlas* l = LabelAtlas::create("0256", "grid.png", 20, 20, '0');
    EXPECT_EQ(l->columns(), 3u);
    EXPECT_EQ(l->rows(), 2u);
    EXPECT_EQ(l->glyphRectAt(0), Rect(0, 0, 20, 20));
    EXPECT_EQ(l->glyphRectAt(1), Rect(40, 0, 20, 20));
    EXPECT_EQ(l->glyphRectAt(2), Rect(40, 20, 20, 20));
    EXPECT_EQ(l->glyphIndexAt(3), -1);
    EXPECT_EQ(l->getAnchorPoint(), Point(0, 0));
}

TEST_F(LabelTest, CharacterMapWithMissingImageKeepsItsCells) {
    LabelAtlas* l = LabelAtlas::create("12", "no_number.png", 10, 12, '0');
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getContentSize(), Size(20, 12));
    EXPECT_EQ(l->glyphIndexAt(0), -1);
    EXPECT_EQ(LogCapture::shared().missingNames(), (std::vector<std::string>{"image no_number.png"}));
}
