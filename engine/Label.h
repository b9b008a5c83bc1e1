#pragma once
// Text labels. Nothing is drawn, so each label keeps a deterministic layout of its text
// (lines, line boxes, glyph cells) that screens place by and tests read.
#include "Node.h"
#include "TestHost.h"
#include "Utf8.h"
#include <map>
#include <string>
#include <vector>

namespace eng {

class Texture2D;

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// A system-font label. Sizes are an estimate that does not depend on installed fonts:
// half the font size per ASCII character, the full font size per other character, and
// 1.2 × the font size per line.
class LabelTTF : public Node, public RGBAValues, public LabelProtocol {
public:
    static constexpr const char* kDefaultFontName = "Helvetica";
    static constexpr float kDefaultFontSize = 12;

    static LabelTTF* create();
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    // Dimensions fix the box; a zero width or height leaves that side to the text.
    // A non-zero width also wraps the text.
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment h,
                            TextVAlignment v = TextVAlignment::Top);
    LabelTTF();

    void setString(const std::string& s) override;
    const std::string& getString() const override { return m_text; }
    // An empty name means the default font.
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    void setDimensions(const Size& d);
    const Size& getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(TextHAlignment a);
    TextHAlignment getHorizontalAlignment() const { return m_hAlign; }
    void setVerticalAlignment(TextVAlignment a);
    TextVAlignment getVerticalAlignment() const { return m_vAlign; }

    // Lines after splitting at "\n" and wrapping at the dimension width.
    size_t lineCount() const { return m_lines.size(); }
    const std::vector<std::string>& lines() const { return m_lines; }
    // Box of each line in the label's own space (origin bottom-left), placed by the alignment.
    const std::vector<Rect>& lineRects() const { return m_lineRects; }
    float lineHeight() const { return m_fontSize * 1.2f; }
    // Estimated width of one line of text at this label's font size.
    float textWidth(const std::string& line) const;
    static float advanceOf(char32_t cp, float fontSize) { return cp < 0x80 ? fontSize * 0.5f : fontSize; }


private:
    void relayout();

    std::string m_text;
    std::string m_fontName = kDefaultFontName;
    float m_fontSize = kDefaultFontSize;
    Size m_dimensions;
    TextHAlignment m_hAlign = TextHAlignment::Left;
    TextVAlignment m_vAlign = TextVAlignment::Top;
    std::vector<std::string> m_lines;
    std::vector<Rect> m_lineRects;
};

// A bitmap font read from the package: "X.fnt" in our JSON,
// {"texture": "X.png", "lineHeight": n, "chars": {"A": {"rect": [x,y,w,h], "xadvance": n}}}
// (optional "xoffset"/"yoffset" per glyph).
struct BMFontGlyph {
    Rect rect;
    float xAdvance = 0;
    float xOffset = 0, yOffset = 0;
};

class BMFont : public Ref {
public:
    // The parsed font, cached by file name; null when the package lacks it or it is
    // unreadable (logged once per file).
    static BMFont* fontFor(const std::string& fntFile);
    // Drops every cached font, and the memory of which files were missing.
    static void purgeCache();
    ~BMFont() override;

    const std::string& getFile() const { return m_file; }
    const std::string& getTextureName() const { return m_textureName; }
    Texture2D* getTexture() const { return m_texture; }
    float getLineHeight() const { return m_lineHeight; }
    const BMFontGlyph* glyph(char32_t cp) const;
    size_t glyphCount() const { return m_glyphs.size(); }
    // Logs a glyph the font lacks, once per font and character.
    void reportMissing(char32_t cp);

private:
    BMFont() = default;
    std::string m_file;
    std::string m_textureName;
    Texture2D* m_texture = nullptr;
    float m_lineHeight = 0;
    std::map<char32_t, BMFontGlyph> m_glyphs;
    std::vector<char32_t> m_reported;
};

class LabelBMFont : public Node, public RGBAValues, public LabelProtocol {
public:
    static LabelBMFont* create();
    // A missing font file gives an empty-sized label that still keeps its text.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile);
    LabelBMFont();
    ~LabelBMFont() override;

    void setString(const std::string& s) override;
    const std::string& getString() const override { return m_text; }
    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return m_fntFile; }
    BMFont* getFont() const { return m_font; }

    // One entry per code point other than "\n"; a glyph the font lacks has present == false
    // and takes no room.
    struct Placed {
        char32_t cp = 0;
        bool present = false;
        size_t line = 0;
        float x = 0;  // pen position on its line
        Rect rect;    // the glyph's part of the font texture
    };
    const std::vector<Placed>& glyphs() const { return m_placed; }
    size_t lineCount() const { return m_lineCount; }


private:
    void relayout();

    std::string m_text;
    std::string m_fntFile;
    BMFont* m_font = nullptr;
    std::vector<Placed> m_placed;
    size_t m_lineCount = 0;
};

// A label drawn from an image of equal cells in rows, the first cell showing startChar
// (digit images for numbers). Each character takes one cell. Unlike the text labels its
// anchor starts at (0, 0), so callers that centre it set the anchor themselves.
class LabelAtlas : public Node, public RGBAValues, public LabelProtocol {
public:
    // A missing image is logged by the texture cache; the label still keeps its cells.
    static LabelAtlas* create(const std::string& text, const std::string& charMapImage, unsigned int itemWidth,
                              unsigned int itemHeight, unsigned int startChar);
    LabelAtlas();
    ~LabelAtlas() override;

    void setString(const std::string& s) override;
    const std::string& getString() const override { return m_text; }
    // Replaces the character map (as create takes it) and lays the text out again.
    void setCharMap(const std::string& charMapImage, unsigned int itemWidth, unsigned int itemHeight,
                    unsigned int startChar);
    Texture2D* getTexture() const { return m_texture; }
    const std::string& getCharMapImage() const { return m_image; }
    unsigned int getItemWidth() const { return m_itemWidth; }
    unsigned int getItemHeight() const { return m_itemHeight; }
    unsigned int getStartChar() const { return m_startChar; }
    // Cells in the image, from its size.
    unsigned int columns() const;
    unsigned int rows() const;

    size_t cellCount() const { return m_indices.size(); }
    // The image cell the i-th character shows, or -1 when it shows nothing (outside the
    // image's range) or i is past the end.
    int glyphIndexAt(size_t i) const { return i < m_indices.size() ? m_indices[i] : -1; }
    // The part of the image the i-th character shows; empty when it shows nothing.
    Rect glyphRectAt(size_t i) const;


private:
    void relayout();

    std::string m_text;
    std::string m_image;
    Texture2D* m_texture = nullptr;
    unsigned int m_itemWidth = 0, m_itemHeight = 0, m_startChar = 0;
    std::vector<int> m_indices;
};

} // namespace eng
