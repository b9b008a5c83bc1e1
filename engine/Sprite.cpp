#include "Sprite.h"
#include "FileUtils.h"
#include "Log.h"
#include <nlohmann/json.hpp>
#include <algorithm>
#include <map>
#include <vector>

namespace eng {

using json = nlohmann::json;

// ---- SpriteFrame

SpriteFrame::SpriteFrame(Texture2D* tex, const Rect& rect, const std::string& name)
    : m_texture(tex), m_rect(rect), m_name(name), m_originalSize(rect.size) {
    if (m_texture) m_texture->retain();
}

SpriteFrame::~SpriteFrame() {
    if (m_texture) m_texture->release();
}

SpriteFrame* SpriteFrame::create(const std::string& imageName, const Rect& rect) {
    Texture2D* tex = TextureCache::shared().addImage(imageName);
    if (!tex) return nullptr;
    auto* f = new SpriteFrame(tex, rect, imageName);
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* tex, const Rect& rect) {
    if (!tex) return nullptr;
    auto* f = new SpriteFrame(tex, rect, tex->getName());
    f->autorelease();
    return f;
}

// ---- TextureCache

TextureCache& TextureCache::shared() {
    static TextureCache c;
    return c;
}

// Caches give their objects back at exit, so leak checks see only real leaks.
TextureCache::~TextureCache() { removeAllTextures(); }

static const char* kImageList = "images.json";

void TextureCache::loadImageList() {
    m_listLoaded = true;
    m_images.clear();
    std::string text;
    if (!FileUtils::shared().readFile(FileUtils::shared().fullPathForFilename(kImageList), text)) return;
    json j = json::parse(text, nullptr, false);
    if (!j.is_object()) {
        log("error: unreadable image list %s", kImageList);
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const json& v = it.value();
        if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
            m_images[it.key()] = Size(v[0].get<float>(), v[1].get<float>());
    }
}

void TextureCache::resetImageList() {
    m_listLoaded = false;
    m_images.clear();
}

bool TextureCache::imageExists(const std::string& name) {
    if (!m_listLoaded) loadImageList();
    return m_images.count(name) > 0;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (Texture2D* t = textureForKey(name)) return t;
    if (!imageExists(name)) {
        logMissingResource("image", name);
        return nullptr;
    }
    return addTexture(name, m_images[name]);
}

Texture2D* TextureCache::textureForKey(const std::string& name) const {
    auto it = m_textures.find(name);
    return it == m_textures.end() ? nullptr : it->second;
}

Texture2D* TextureCache::addTexture(const std::string& name, const Size& size) {
    if (Texture2D* t = textureForKey(name)) return t;
    auto* t = new Texture2D(name, size);
    m_textures[name] = t;
    return t;
}

void TextureCache::removeTextureForKey(const std::string& name) {
    auto it = m_textures.find(name);
    if (it == m_textures.end()) return;
    it->second->release();
    m_textures.erase(it);
}

void TextureCache::removeAllTextures() {
    for (auto& kv : m_textures) kv.second->release();
    m_textures.clear();
}

void TextureCache::reloadAllTextures() {
    ++m_reloadAll;
    for (auto& kv : m_textures) kv.second->reload();
}

// ---- SpriteFrameCache

SpriteFrameCache& SpriteFrameCache::shared() {
    static SpriteFrameCache c;
    return c;
}

SpriteFrameCache::~SpriteFrameCache() { removeAllSpriteFrames(); }

namespace {

// A sheet read in one pass, without building its whole tree: the texture, its size and each
// frame's fields. Keys repeated in an object keep their last value and frames come out in
// name order, as when the sheet is read into a tree first.
class SheetReader : public nlohmann::json_sax<json> {
public:
    struct Frame {
        bool object = true;
        float rect[4] = {0, 0, 0, 0};
        bool rotated = false;
        bool hasSize = false, hasOffset = false;
        float size[2] = {0, 0}, offset[2] = {0, 0};
    };

    bool rootObject = false, hasTexture = false, framesObject = false, hasTextureSize = false;
    std::string texture;
    float textureSize[2] = {0, 0};
    std::map<std::string, Frame> frames;

    bool null() override { return scalar(); }
    bool boolean(bool v) override {
        if (inFrame() && m_field == "rotated") {
            m_frame->rotated = v;
            return true;
        }
        return scalar();
    }
    bool number_integer(number_integer_t v) override { return number(static_cast<float>(v)); }
    bool number_unsigned(number_unsigned_t v) override { return number(static_cast<float>(v)); }
    bool number_float(number_float_t v, const string_t&) override { return number(static_cast<float>(v)); }
    bool string(string_t& v) override {
        if (m_depth != 1 || m_top != "texture") return scalar();
        texture = v;
        hasTexture = true;
        return true;
    }
    bool binary(binary_t&) override { return scalar(); }
    bool key(string_t& k) override {
        if (m_depth == 1) m_top = k;
        else if (m_depth == 2 && m_inFrames) m_frameName = k;
        else if (inFrame()) m_field = k;
        return true;
    }
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool open(bool object) {
        if (m_collecting) m_numbersOk = false;
        if (m_depth == 1) replaceTop(object && m_top == "frames");
        if (m_depth == 2 && m_inFrames) {
            m_frame = &(frames[m_frameName] = Frame{object});
            if (!object) m_frame = nullptr;
            m_field.clear();
        }
        if (inFrame()) clearField();
        ++m_depth;
        if (m_depth == 1) rootObject = object;
        const bool sized = (m_depth == 2 && m_top == "textureSize") ||
                           (m_depth == 4 && m_frame && (m_field == "rect" || m_field == "offset" || m_field == "sourceSize"));
        if (!object && !m_collecting && sized) {
            m_collecting = true;
            m_collectDepth = m_depth;
            m_numbersOk = true;
            m_numbers.clear();
        }
        return true;
    }
    bool close() {
        if (m_collecting && m_depth == m_collectDepth) {
            m_collecting = false;
            finishNumbers();
        }
        --m_depth;
        if (m_depth == 2) m_frame = nullptr;
        if (m_depth == 1) m_inFrames = false;
        return true;
    }
    // A value that is no object, list or number where it stands.
    bool scalar() {
        if (m_collecting) m_numbersOk = false;
        if (m_depth == 1) replaceTop(false);
        if (m_depth == 2 && m_inFrames) frames[m_frameName] = Frame{false};
        if (inFrame()) clearField();
        return true;
    }
    bool number(float v) {
        if (!m_collecting) return scalar();
        if (m_depth == m_collectDepth) m_numbers.push_back(v);
        else m_numbersOk = false;
        return true;
    }
    // A later "frames", "textureSize" or "texture" replaces an earlier one.
    void replaceTop(bool framesObjectHere) {
        if (m_top == "frames") {
            framesObject = framesObjectHere;
            frames.clear();
            m_inFrames = framesObjectHere;
        }
        if (m_top == "textureSize") hasTextureSize = false;
        if (m_top == "texture") hasTexture = false;
    }
    bool inFrame() const { return m_depth == 3 && m_frame; }
    void clearField() {
        if (m_field == "rect") std::fill(std::begin(m_frame->rect), std::end(m_frame->rect), 0.0f);
        if (m_field == "rotated") m_frame->rotated = false;
        if (m_field == "offset") m_frame->hasOffset = false;
        if (m_field == "sourceSize") m_frame->hasSize = false;
    }
    void finishNumbers() {
        const size_t n = m_numbersOk ? m_numbers.size() : 0;
        if (m_collectDepth == 2) {
            hasTextureSize = n == 2;
            if (hasTextureSize) std::copy(m_numbers.begin(), m_numbers.end(), textureSize);
        } else if (m_field == "rect" && n == 4) {
            std::copy(m_numbers.begin(), m_numbers.end(), m_frame->rect);
        } else if (m_field == "offset" && n == 2) {
            m_frame->hasOffset = true;
            std::copy(m_numbers.begin(), m_numbers.end(), m_frame->offset);
        } else if (m_field == "sourceSize" && n == 2) {
            m_frame->hasSize = true;
            std::copy(m_numbers.begin(), m_numbers.end(), m_frame->size);
        }
    }

    int m_depth = 0;
    std::string m_top, m_frameName, m_field;
    bool m_inFrames = false;
    Frame* m_frame = nullptr;  // the frame being read, null outside one or for a frame that is no object
    bool m_collecting = false, m_numbersOk = true;
    int m_collectDepth = 0;
    std::vector<float> m_numbers;
};

}  // namespace

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (m_sheets.count(plist)) return;
    std::string text;
    if (!FileUtils::shared().readFile(FileUtils::shared().fullPathForFilename(plist), text)) {
        logMissingResource("sheet", plist);
        return;
    }
    SheetReader sheet;
    const bool read = json::sax_parse(text, &sheet);
    if (!read || !sheet.rootObject || !sheet.hasTexture || !sheet.framesObject) {
        log("error: unreadable sheet %s", plist.c_str());
        logMissingResource("sheet", plist);
        return;
    }
    Texture2D* tex = TextureCache::shared().textureForKey(sheet.texture);
    if (!tex) {
        Size ts;
        if (sheet.hasTextureSize) ts = Size(sheet.textureSize[0], sheet.textureSize[1]);
        tex = TextureCache::shared().addTexture(sheet.texture, ts);
    }
    std::vector<std::string>& names = m_sheets[plist];
    for (const auto& [name, f] : sheet.frames) {
        if (!f.object) continue;
        auto* frame = new SpriteFrame(tex, Rect(f.rect[0], f.rect[1], f.rect[2], f.rect[3]), name);
        frame->setRotated(f.rotated);
        if (f.hasSize) frame->setOriginalSize(Size(f.size[0], f.size[1]));
        if (f.hasOffset) frame->setOffset(Point(f.offset[0], f.offset[1]));
        addSpriteFrame(frame, name);
        frame->release();
        names.push_back(name);
    }
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    frame->retain();
    auto it = m_frames.find(name);
    if (it != m_frames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        m_frames[name] = frame;
    }
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    if (it == m_frames.end()) {
        logMissingResource("frame", name);
        return nullptr;
    }
    return it->second;
}

bool SpriteFrameCache::hasFrame(const std::string& name) const { return m_frames.count(name) > 0; }

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = m_frames.find(name);
    if (it == m_frames.end()) return;
    it->second->release();
    m_frames.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = m_sheets.find(plist);
    if (it == m_sheets.end()) return;
    for (const std::string& n : it->second) removeSpriteFrameByName(n);
    m_sheets.erase(it);
}

void SpriteFrameCache::removeAllSpriteFrames() {
    for (auto& kv : m_frames) kv.second->release();
    m_frames.clear();
    m_sheets.clear();
}

// ---- Sprite

Sprite::Sprite() { m_anchor = Point(0.5f, 0.5f); }

Sprite::~Sprite() {
    if (m_texture) m_texture->release();
    if (m_frame) m_frame->release();
}

bool Sprite::init() { return true; }

Sprite* Sprite::create() { return createNode<Sprite>(); }

Sprite* Sprite::create(const std::string& imageName) {
    Sprite* s = create();
    if (Texture2D* t = TextureCache::shared().addImage(imageName)) {
        s->setTexture(t);
        s->setTextureRect(Rect(0, 0, t->getContentSize().width, t->getContentSize().height));
    }
    return s;
}

Sprite* Sprite::create(const std::string& imageName, const Rect& rect) {
    Sprite* s = create();
    if (Texture2D* t = TextureCache::shared().addImage(imageName)) {
        s->setTexture(t);
        s->setTextureRect(rect);
    }
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    Sprite* s = create();
    s->setDisplayFrame(SpriteFrameCache::shared().spriteFrameByName(frameName));
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* s = create();
    s->setDisplayFrame(frame);
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* tex) {
    Sprite* s = create();
    if (tex) {
        s->setTexture(tex);
        s->setTextureRect(Rect(0, 0, tex->getContentSize().width, tex->getContentSize().height));
    }
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* tex, const Rect& rect) {
    Sprite* s = create();
    s->setTexture(tex);
    s->setTextureRect(rect);
    return s;
}

void Sprite::setTexture(Texture2D* tex) {
    if (tex == m_texture) return;
    // Another texture replaces the frame shown.
    if (m_frame && m_frame->getTexture() != tex) {
        m_frame->release();
        m_frame = nullptr;
    }
    if (tex) tex->retain();
    if (m_texture) m_texture->release();
    m_texture = tex;
}

void Sprite::setTextureRect(const Rect& r) {
    m_rect = r;
    setContentSize(r.size);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame->retain();
    if (m_frame) m_frame->release();
    m_frame = frame;
    setTexture(frame->getTexture());
    m_rect = frame->getRect();
    setContentSize(frame->getOriginalSize());
}

std::string Sprite::getDisplayName() const {
    if (m_frame) return m_frame->getName();
    return m_texture ? m_texture->getName() : std::string();
}

} // namespace eng
