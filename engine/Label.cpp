/*
 * Lays out text for three kinds of label. Each keeps its string and rebuilds its placement and
 * content size in relayout() whenever a setter changes something that affects them. LabelTTF
 * breaks lines to a width using computed advances, LabelBMFont places glyphs from a shared, cached
 * font description, and LabelAtlas maps characters to cells of a regular grid image. All three
 * read their text through decodeUtf8(). Fonts and textures are reference counted: a label or font
 * retains what it stores and releases it when it is replaced or destroyed.
 */
#include "Label.h"
#include "FileUtils.h"
#include "Log.h"
#include "Sprite.h"
#include <nlohmann/json.hpp>
#include <limits>

namespace eng {

using json = nlohmann::json;

// ---- UTF-8

namespace {

// The byte offsets let a line be cut straight out of the source text, so ill-formed bytes stay as
// they were.
struct CodeUnit {
    char32_t cp;
    size_t start, len;  // bytes in the source text
};

// Each character of the text with where it stands (see Utf8.h for ill-formed parts).
std::vector<CodeUnit> decodeUtf8(const std::string& s) {
    std::vector<CodeUnit> out;
    // The byte count is an upper bound, as a character takes at least one byte.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        Utf8Step st = utf8StepAt(s, i);
        out.push_back({st.cp, i, st.bytes});
        i += st.bytes;
    }
    return out;
}

// The text split at "\n"; a "\r" before it goes too. Empty text has no lines.
std::vector<std::string> splitLines(const std::string& s) {
    // Empty lines are kept, including one after a final line break: "a\r\n\nb" gives "a", "" and
    // "b", and "a\n" gives "a" and "".
    std::vector<std::string> out;
    if (s.empty()) return out;
    size_t start = 0;
    while (true) {
        size_t nl = s.find('\n', start);
        std::string line = s.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

// Digits and punctuation count too, so "don't," moves to the next line as one word.
bool isAsciiWordChar(char32_t cp) { return cp < 0x80 && cp != ' ' && cp != '\t'; }

}  // namespace

// ---- LabelTTF

LabelTTF::LabelTTF() { m_anchor = Point(0.5f, 0.5f); }

LabelTTF* LabelTTF::create() { return createNode<LabelTTF>(); }

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    // A zero Size means no wrapping and a box that fits the text.
    return create(text, fontName, fontSize, Size(), TextHAlignment::Left, TextVAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    LabelTTF* l = create();
    // The fields are set directly so that the text is laid out once, not once per setter.
    l->m_text = text;
    l->m_fontName = fontName.empty() ? kDefaultFontName : fontName;
    l->m_fontSize = fontSize;
    l->m_dimensions = dimensions;
    l->m_hAlign = h;
    l->m_vAlign = v;
    l->relayout();
    return l;
}

void LabelTTF::setString(const std::string& s) {
    if (s == m_text) return;
    m_text = s;
    relayout();
}

// No relayout is needed: the advances depend on the character and the font size, not on the name.
void LabelTTF::setFontName(const std::string& name) { m_fontName = name.empty() ? kDefaultFontName : name; }

void LabelTTF::setFontSize(float size) {
    m_fontSize = size;
    relayout();
}

void LabelTTF::setDimensions(const Size& d) {
    m_dimensions = d;
    relayout();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment a) {
    m_hAlign = a;
    relayout();
}

void LabelTTF::setVerticalAlignment(TextVAlignment a) {
    m_vAlign = a;
    relayout();
}

// Adds up the same advances as relayout() but treats the text as a single line, with no splitting
// or wrapping.
float LabelTTF::textWidth(const std::string& line) const {
    float w = 0;
    for (const CodeUnit& u : decodeUtf8(line)) w += advanceOf(u.cp, m_fontSize);
    return w;
}

// Works in three steps: break the text into lines, settle the box size, then place a rectangle for
// each line. m_lines, widths and m_lineRects run in parallel, so every line pushed must have its
// width pushed too.
void LabelTTF::relayout() {
    m_lines.clear();
    m_lineRects.clear();
    // With an infinite limit the overflow test never succeeds, so only line breaks in the text
    // start new lines.
    const float wrap = m_dimensions.width > 0 ? m_dimensions.width : std::numeric_limits<float>::infinity();
    // Sums of floats carry rounding errors; the slack keeps a line that exactly fits from being
    // broken.
    const float slack = 1e-3f;
    std::vector<float> widths;

    // Each paragraph yields at least one line, so blank lines take up height.
    for (const std::string& para : splitLines(m_text)) {
        std::vector<CodeUnit> cps = decodeUtf8(para);
        auto widthOf = [&](size_t from, size_t to) {
            float w = 0;
            for (size_t k = from; k < to; ++k) w += advanceOf(cps[k].cp, m_fontSize);
            return w;
        };
        // Takes the half-open range from..to of characters. An empty range gives an empty line,
        // and from may equal the character count, hence the fallback to the end of the paragraph.
        auto emit = [&](size_t from, size_t to) {
            while (to > from && cps[to - 1].cp == ' ') --to;  // a wrapped line drops its trailing spaces
            size_t b = from < cps.size() ? cps[from].start : para.size();
            size_t e = to > from ? cps[to - 1].start + cps[to - 1].len : b;
            m_lines.push_back(para.substr(b, e - b));
            widths.push_back(widthOf(from, to));
        };

        size_t lineStart = 0;
        size_t wordStart = 0;  // start of the run of ASCII word characters ending at i
        float w = 0;
        for (size_t i = 0; i < cps.size(); ++i) {
            char32_t cp = cps[i].cp;
            // A new run starts at any non-word character, and at a word character that follows
            // one.
            if (!isAsciiWordChar(cp) || i == 0 || !isAsciiWordChar(cps[i - 1].cp)) wordStart = i;
            float a = advanceOf(cp, m_fontSize);
            // The test i > lineStart gives every line at least one character, even when that
            // character alone is wider than the box.
            if (w + a > wrap + slack && i > lineStart) {
                if (cp == ' ') {
                    // The space that overflows ends the line and is dropped.
                    emit(lineStart, i);
                    lineStart = i + 1;
                    w = 0;
                    continue;
                }
                // Latin words move whole to the next line; other text breaks between characters.
                size_t breakAt = (isAsciiWordChar(cp) && wordStart > lineStart) ? wordStart : i;
                // With advances of 10 and a width of 50, "ab cdef" overflows at the e. The word
                // began at index 3, so "ab" is emitted and "cdef" goes on the next line. A word
                // that already starts its line has nowhere to move and is cut at i.
                emit(lineStart, breakAt);
                lineStart = breakAt;
                while (lineStart < i && cps[lineStart].cp == ' ') ++lineStart;
                // Characters between the new start and i have moved down with the break, so their
                // width is counted again; the current one is added below.
                w = widthOf(lineStart, i);
            }
            w += a;
        }
        // The last line keeps its spaces as typed.
        size_t b = lineStart < cps.size() ? cps[lineStart].start : para.size();
        // Does not go through emit(), which would trim the spaces; they therefore count in the
        // width used for alignment.
        m_lines.push_back(para.substr(b));
        widths.push_back(widthOf(lineStart, cps.size()));
    }

    const float lh = lineHeight();
    float widest = 0;
    for (float w : widths) widest = std::max(widest, w);
    // The height of the text itself, which can differ from the height of the box when one was set.
    const float blockH = lh * static_cast<float>(m_lines.size());
    Size content(m_dimensions.width > 0 ? m_dimensions.width : widest,
                 m_dimensions.height > 0 ? m_dimensions.height : blockH);

    float top = content.height;  // top edge of the first line
    // y grows upwards. With a box 100 high and 40 of text, centred text starts at 70 and ends at
    // 30, and bottom-aligned text starts at 40 and ends at 0.
    if (m_vAlign == TextVAlignment::Center) top = (content.height + blockH) / 2;
    else if (m_vAlign == TextVAlignment::Bottom) top = blockH;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        float x = 0;
        if (m_hAlign == TextHAlignment::Center) x = (content.width - widths[i]) / 2;
        else if (m_hAlign == TextHAlignment::Right) x = content.width - widths[i];
        // The origin is the lower left corner, so line i sits i + 1 line heights below the top.
        m_lineRects.push_back(Rect(x, top - lh * static_cast<float>(i + 1), widths[i], lh));
    }
    setContentSize(content);
}

// ---- BMFont

namespace {
// Each non-null entry holds a reference that purgeCache() gives back; a null entry marks a file
// that failed to load.
std::map<std::string, BMFont*>& fontCache() {
    static std::map<std::string, BMFont*> c;
    return c;
}

// Once this is true, the caller can read n elements as numbers without a type error.
bool numberArray(const json& v, size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (const json& e : v)
        if (!e.is_number()) return false;
    return true;
}

float numberOr(const json& obj, const char* key, float dflt) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_number() ? it->get<float>() : dflt;
}
}  // namespace

// The pointer belongs to the cache. A caller that keeps it must retain it, as setFntFile() does,
// or purgeCache() may leave it dangling.
BMFont* BMFont::fontFor(const std::string& fntFile) {
    auto& cache = fontCache();
    auto it = cache.find(fntFile);
    if (it != cache.end()) return it->second;

    // A missing or unreadable file is remembered as null so it is logged once.
    BMFont*& slot = cache[fntFile];
    slot = nullptr;
    std::string text;
    if (fntFile.empty() || !FileUtils::shared().readFile(FileUtils::shared().fullPathForFilename(fntFile), text)) {
        logMissingResource("font", fntFile);
        return nullptr;
    }
    // Parsing without exceptions: bad text gives a discarded value, which fails the is_object()
    // test below.
    json j = json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("chars") || !j["chars"].is_object()) {
        log("error: unreadable font %s", fntFile.c_str());
        logMissingResource("font", fntFile);
        return nullptr;
    }
    auto* f = new BMFont();
    f->m_file = fntFile;
    float tallest = 0;
    for (auto g = j["chars"].begin(); g != j["chars"].end(); ++g) {
        std::vector<char32_t> key = utf8CodePoints(g.key());
        // The key must be exactly one character. A bad entry is skipped and the rest of the font
        // still loads.
        if (key.size() != 1 || !g.value().is_object()) {
            log("error: font %s: bad glyph entry \"%s\"", fntFile.c_str(), g.key().c_str());
            continue;
        }
        const json& v = g.value();
        BMFontGlyph glyph;
        // A missing "rect" reads as null, which is no array, so the glyph keeps its default
        // rectangle.
        if (numberArray(v.value("rect", json()), 4)) {
            const json& r = v["rect"];
            glyph.rect = Rect(r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>());
        }
        // Must follow the rectangle, whose width stands in for a missing advance.
        glyph.xAdvance = numberOr(v, "xadvance", glyph.rect.size.width);
        glyph.xOffset = numberOr(v, "xoffset", 0);
        glyph.yOffset = numberOr(v, "yoffset", 0);
        tallest = std::max(tallest, glyph.rect.size.height);
        f->m_glyphs[key[0]] = glyph;
    }
    // Without a stated line height, the tallest glyph sets it.
    f->m_lineHeight = numberOr(j, "lineHeight", tallest);
    if (j.contains("texture") && j["texture"].is_string()) {
        f->m_textureName = j["texture"].get<std::string>();
        // A texture that fails to load does not fail the font: its metrics still serve for layout.
        f->m_texture = TextureCache::shared().addImage(f->m_textureName);
        if (f->m_texture) f->m_texture->retain();
    }
    slot = f;
    return f;
}

// Labels that retained a font keep it alive; the cache only gives up its own reference. Clearing
// the null entries too means that a file that failed before is tried again.
void BMFont::purgeCache() {
    auto& cache = fontCache();
    for (auto& kv : cache)
        if (kv.second) kv.second->release();
    cache.clear();
}

BMFont::~BMFont() {
    if (m_texture) m_texture->release();
}

const BMFontGlyph* BMFont::glyph(char32_t cp) const {
    auto it = m_glyphs.find(cp);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

// Each character is reported once per font, however many labels use it.
void BMFont::reportMissing(char32_t cp) {
    for (char32_t r : m_reported)
        if (r == cp) return;
    m_reported.push_back(cp);
    logMissingResource("glyph", m_file + " \"" + utf8Encode(cp) + "\"");
}

// ---- LabelBMFont

LabelBMFont::LabelBMFont() { m_anchor = Point(0.5f, 0.5f); }

LabelBMFont::~LabelBMFont() {
    if (m_font) m_font->release();
}

LabelBMFont* LabelBMFont::create() { return createNode<LabelBMFont>(); }

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile) {
    LabelBMFont* l = create();
    // Set before the font so that the single relayout() in setFntFile() already measures this
    // text.
    l->m_text = text;
    l->setFntFile(fntFile);
    return l;
}

void LabelBMFont::setFntFile(const std::string& fntFile) {
    m_fntFile = fntFile;
    BMFont* f = BMFont::fontFor(fntFile);
    // Retained before the old font is released: if both are the same object, releasing first could
    // destroy it.
    if (f) f->retain();
    if (m_font) m_font->release();
    m_font = f;
    relayout();
}

void LabelBMFont::setString(const std::string& s) {
    if (s == m_text) return;
    m_text = s;
    relayout();
}

// Lines break only at "\n"; there is no wrapping. The pen moves along by each glyph's advance and
// goes back to 0 for a new line, and the widest line sets the content width.
void LabelBMFont::relayout() {
    m_placed.clear();
    m_lineCount = m_text.empty() ? 0 : 1;
    float pen = 0, widest = 0;
    for (const CodeUnit& u : decodeUtf8(m_text)) {
        if (u.cp == '\n') {
            widest = std::max(widest, pen);
            pen = 0;
            ++m_lineCount;
            continue;
        }
        if (u.cp == '\r') continue;
        Placed p;
        p.cp = u.cp;
        p.line = m_lineCount - 1;
        p.x = pen;
        // Without a font (already logged) no glyph is reported on its own.
        if (const BMFontGlyph* g = m_font ? m_font->glyph(u.cp) : nullptr) {
            p.present = true;
            p.rect = g->rect;
            pen += g->xAdvance;
        } else if (m_font) {
            m_font->reportMissing(u.cp);
        }
        // A character with no glyph is stored as well, but the pen has not moved, so the next one
        // gets the same x. Only "\n" and "\r" are left out, so positions here can differ from
        // those in the text.
        m_placed.push_back(p);
    }
    // The last line has no "\n" to close it, so its width is compared here.
    widest = std::max(widest, pen);
    float lh = m_font ? m_font->getLineHeight() : 0;
    setContentSize(Size(widest, lh * static_cast<float>(m_lineCount)));
}

// ---- LabelAtlas

LabelAtlas::LabelAtlas() {}

LabelAtlas::~LabelAtlas() {
    if (m_texture) m_texture->release();
}

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapImage, unsigned int itemWidth,
                               unsigned int itemHeight, unsigned int startChar) {
    auto* l = createNode<LabelAtlas>();
    l->m_text = text;
    l->setCharMap(charMapImage, itemWidth, itemHeight, startChar);
    return l;
}

void LabelAtlas::setCharMap(const std::string& charMapImage, unsigned int itemWidth, unsigned int itemHeight,
                            unsigned int startChar) {
    logAssert(itemWidth > 0 && itemHeight > 0, "character map cells need a size");
    m_image = charMapImage;
    m_itemWidth = itemWidth;
    m_itemHeight = itemHeight;
    m_startChar = startChar;
    Texture2D* t = TextureCache::shared().addImage(charMapImage);
    // As with fonts, retain comes before release in case the same texture is set again.
    if (t) t->retain();
    if (m_texture) m_texture->release();
    m_texture = t;
    relayout();
}

// Only whole cells count: an image 100 wide with cells of 30 has 3 columns, and the remaining 10
// are ignored.
unsigned int LabelAtlas::columns() const {
    if (!m_texture || m_itemWidth == 0) return 0;
    return static_cast<unsigned int>(m_texture->getContentSize().width / static_cast<float>(m_itemWidth));
}

unsigned int LabelAtlas::rows() const {
    if (!m_texture || m_itemHeight == 0) return 0;
    return static_cast<unsigned int>(m_texture->getContentSize().height / static_cast<float>(m_itemHeight));
}

void LabelAtlas::setString(const std::string& s) {
    if (s == m_text) return;
    m_text = s;
    relayout();
}

// Stores one entry per character, with -1 for those outside the grid; they still take up a cell of
// width, so later characters keep their places. With start character 48 and 10 cells, "7" (55)
// gives 7 and ":" (58) gives -1.
void LabelAtlas::relayout() {
    m_indices.clear();
    const unsigned long cells = static_cast<unsigned long>(columns()) * rows();
    for (const CodeUnit& u : decodeUtf8(m_text)) {
        long idx = static_cast<long>(u.cp) - static_cast<long>(m_startChar);
        m_indices.push_back(idx >= 0 && static_cast<unsigned long>(idx) < cells ? static_cast<int>(idx) : -1);
    }
    setContentSize(Size(static_cast<float>(m_indices.size() * m_itemWidth), static_cast<float>(m_itemHeight)));
}

Rect LabelAtlas::glyphRectAt(size_t i) const {
    int idx = glyphIndexAt(i);
    if (idx < 0) return Rect();
    // relayout() stores an index of 0 or more only if the grid has cells, so the divisions below
    // have a non-zero column count. Index 12 with 10 columns and 16 by 20 cells is column 2, row
    // 1, at (32, 20).
    unsigned int cols = columns();
    return Rect(static_cast<float>((static_cast<unsigned int>(idx) % cols) * m_itemWidth),
                static_cast<float>((static_cast<unsigned int>(idx) / cols) * m_itemHeight),
                static_cast<float>(m_itemWidth), static_cast<float>(m_itemHeight));
}

} // namespace eng
