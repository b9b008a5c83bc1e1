#include "Sprite.h"
#include "FileUtils.h"
#include "Log.h"
#include <nlohmann/json.hpp>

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

static Rect rectOf(const json& v) {
    if (!v.is_array() || v.size() != 4) return Rect();
    return Rect(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>());
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (m_sheets.count(plist)) return;
    std::string text;
    if (!FileUtils::shared().readFile(FileUtils::shared().fullPathForFilename(plist), text)) {
        logMissingResource("sheet", plist);
        return;
    }
    json j = json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("texture") || !j["texture"].is_string() || !j.contains("frames") ||
        !j["frames"].is_object()) {
        log("error: unreadable sheet %s", plist.c_str());
        logMissingResource("sheet", plist);
        return;
    }
    std::string texName = j["texture"].get<std::string>();
    Texture2D* tex = TextureCache::shared().textureForKey(texName);
    if (!tex) {
        Size ts;
        if (j.contains("textureSize") && j["textureSize"].is_array() && j["textureSize"].size() == 2)
            ts = Size(j["textureSize"][0].get<float>(), j["textureSize"][1].get<float>());
        tex = TextureCache::shared().addTexture(texName, ts);
    }
    std::vector<std::string>& names = m_sheets[plist];
    for (auto it = j["frames"].begin(); it != j["frames"].end(); ++it) {
        const json& f = it.value();
        if (!f.is_object()) continue;
        auto* frame = new SpriteFrame(tex, rectOf(f.value("rect", json::array())), it.key());
        frame->setRotated(f.value("rotated", false));
        if (f.contains("sourceSize") && f["sourceSize"].is_array() && f["sourceSize"].size() == 2)
            frame->setOriginalSize(Size(f["sourceSize"][0].get<float>(), f["sourceSize"][1].get<float>()));
        if (f.contains("offset") && f["offset"].is_array() && f["offset"].size() == 2)
            frame->setOffset(Point(f["offset"][0].get<float>(), f["offset"][1].get<float>()));
        addSpriteFrame(frame, it.key());
        frame->release();
        names.push_back(it.key());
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
