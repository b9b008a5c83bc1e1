/*
 * Turns image names and sheet files into reference-counted textures and frames, and lets sprites
 * show them. An image name is checked against an image list read on first use, while a sheet is
 * parsed in one streaming pass and its frames are registered by name, along with its texture if
 * that name is new. Each cache holds one reference per entry, and frames and sprites hold their
 * own, so dropping a cache entry leaves whatever is on screen intact. Pointers handed out by the
 * caches are borrowed: a caller that keeps one must retain it.
 */
#include "Sprite.h"
#include "FileUtils.h"
#include "JsonScan.h"
#include "Log.h"
#include <algorithm>
#include <vector>

namespace eng {


// ---- SpriteFrame

SpriteFrame::SpriteFrame(Texture2D* tex, const Rect& rect, const std::string& name)
    : m_texture(tex), m_rect(rect), m_name(name), m_originalSize(rect.size) {
    // The frame owns a reference of its own, given back in the destructor, so its texture outlives
    // removal from the cache. A null texture is accepted.
    if (m_texture) m_texture->retain();
}

SpriteFrame::~SpriteFrame() {
    if (m_texture) m_texture->release();
}

SpriteFrame* SpriteFrame::create(const std::string& imageName, const Rect& rect) {
    Texture2D* tex = TextureCache::shared().addImage(imageName);
    if (!tex) return nullptr;
    auto* f = new SpriteFrame(tex, rect, imageName);
    // The reference from new goes to the autorelease pool, so the frame is gone soon unless
    // somebody retains it.
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* tex, const Rect& rect) {
    if (!tex) return nullptr;
    // The frame borrows the texture's name, so a sprite showing it reports the image name.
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

namespace {

// The image list: an object of name → [width, height]. A name whose (last) value is no such
// pair is left out.
class ImageListReader {
public:
    // Entries go straight into the caller's map while parsing runs, so after a failed parse it can
    // hold part of a list.
    explicit ImageListReader(std::unordered_map<std::string, Size>& images) : m_images(images) {}
    // Tells an object at the root from a list. A root such as [[1, 2]] would otherwise leave an
    // entry under an empty name.
    bool rootObject = false;

    bool null() { return other(); }
    bool boolean(bool) { return other(); }
    bool integer(int64_t v) { return number(static_cast<float>(v)); }
    bool unsignedInteger(uint64_t v) { return number(static_cast<float>(v)); }
    bool floating(double v) { return number(static_cast<float>(v)); }
    bool string(std::string_view) { return other(); }
    bool key(std::string_view k) {
        // Depth 1 is inside the root object, so only image names count. The erase makes the last
        // value win even when it is bad: {"a": [1, 2], "a": null} leaves "a" out.
        if (m_depth == 1) {
            m_name.assign(k.data(), k.size());
            m_images.erase(m_name);
        }
        return true;
    }
    bool startObject() {
        if (m_depth == 0) rootObject = true;
        other();
        ++m_depth;
        return true;
    }
    bool startArray() {
        // The test comes before the depth grows, so this is a list standing directly as a name's
        // value, and counting starts afresh for it.
        if (m_depth == 1) {
            m_pair = true;
            m_count = 0;
        }
        other();  // a list inside a pair spoils it
        ++m_depth;
        return true;
    }
    bool endObject() {
        --m_depth;
        return true;
    }
    bool endArray() {
        --m_depth;
        // The depth has just dropped, so 1 means the list under a name has closed. [64, 32] gives
        // count 2 and is stored; [64, 32, 8] gives count 3 and is not.
        if (m_depth == 1 && m_pair && m_count == 2) m_images[m_name] = Size(m_size[0], m_size[1]);
        if (m_depth == 1) m_pair = false;
        return true;
    }

private:
    // A value inside a pair that is no number spoils it.
    bool other() {
        if (m_depth == 2) m_pair = false;
        return true;
    }
    bool number(float v) {
        if (m_depth == 2 && m_pair) {
            // Numbers past the second are counted but not written: the array has two slots, and
            // the count must still show that the list is too long.
            if (m_count < 2) m_size[m_count] = v;
            ++m_count;
        }
        return true;
    }
    std::unordered_map<std::string, Size>& m_images;
    std::string m_name;
    int m_depth = 0;
    bool m_pair = false;
    size_t m_count = 0;
    float m_size[2] = {0, 0};
};

}  // namespace

void TextureCache::loadImageList() {
    // Set before reading, so a missing or broken list is not read again at each lookup. Images
    // stay unknown until resetImageList().
    m_listLoaded = true;
    m_images.clear();
    std::string text;
    if (!FileUtils::shared().readFile(FileUtils::shared().fullPathForFilename(kImageList), text)) return;
    ImageListReader list(m_images);
    if (!json_scan::parse(text, list) || !list.rootObject) {
        // Drops the entries the reader had stored before the parse failed, so a broken list gives
        // no images instead of some.
        m_images.clear();
        log("error: unreadable image list %s", kImageList);
    }
}

void TextureCache::resetImageList() {
    // Textures already cached stay as they are; only the next imageExists() call reads the list
    // again.
    m_listLoaded = false;
    m_images.clear();
}

bool TextureCache::imageExists(const std::string& name) {
    if (!m_listLoaded) loadImageList();
    return m_images.count(name) > 0;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    // A cached texture wins before the list is asked, so a texture that came from a sheet is found
    // here even when no image of that name is listed.
    if (Texture2D* t = textureForKey(name)) return t;
    if (!imageExists(name)) {
        logMissingResource("image", name);
        return nullptr;
    }
    // imageExists() has just found the name, so the subscript reads an entry and never inserts
    // one.
    return addTexture(name, m_images[name]);
}

Texture2D* TextureCache::textureForKey(const std::string& name) const {
    auto it = m_textures.find(name);
    return it == m_textures.end() ? nullptr : it->second;
}

Texture2D* TextureCache::addTexture(const std::string& name, const Size& size) {
    // A name already registered keeps its texture and that texture's size; the size passed in is
    // then ignored.
    if (Texture2D* t = textureForKey(name)) return t;
    auto* t = new Texture2D(name, size);
    // The cache keeps the reference that new gave, with no extra retain. The release on removal
    // balances it.
    m_textures[name] = t;
    return t;
}

void TextureCache::removeTextureForKey(const std::string& name) {
    auto it = m_textures.find(name);
    if (it == m_textures.end()) return;
    // Gives back the cache's reference only. Frames and sprites may go on using this object, while
    // a later add of the same name makes a second, separate texture.
    it->second->release();
    m_textures.erase(it);
}

void TextureCache::removeAllTextures() {
    for (auto& kv : m_textures) kv.second->release();
    m_textures.clear();
}

void TextureCache::reloadAllTextures() {
    ++m_reloadAll;
    // Texture objects stay in place, so pointers held by frames and sprites remain valid across a
    // reload.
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
class SheetReader {
public:
    struct Frame {
        // False marks a name whose value is no object. The entry is still recorded so that it can
        // override an earlier frame of the same name, and is skipped when frames are made.
        bool object = true;
        float rect[4] = {0, 0, 0, 0};
        bool rotated = false;
        // These tell a missing field from one given as zeros. Without a source size the frame
        // keeps its rect's size: a 32 by 16 rect gives an original size of 32 by 16.
        bool hasSize = false, hasOffset = false;
        float size[2] = {0, 0}, offset[2] = {0, 0};
    };

    bool rootObject = false, hasTexture = false, framesObject = false, hasTextureSize = false;
    std::string texture;
    float textureSize[2] = {0, 0};

    // The frames by name, the last of a repeated name kept.
    std::vector<std::pair<std::string, Frame>>& sortedFrames() {
        // The order must be stable: equal names stay in reading order, so the last one read ends
        // its run.
        auto byName = [](const auto& a, const auto& b) { return a.first < b.first; };
        // Sheets are mostly written in name order already.
        if (!std::is_sorted(m_frames.begin(), m_frames.end(), byName))
            std::stable_sort(m_frames.begin(), m_frames.end(), byName);
        // Compacts in place, keeping the last entry of each run. For a, a, b the first a is
        // skipped, the second moves to slot 0 and b to slot 1, and the vector shrinks to 2.
        size_t kept = 0;
        for (size_t i = 0; i < m_frames.size(); ++i) {
            if (i + 1 < m_frames.size() && m_frames[i + 1].first == m_frames[i].first) continue;
            if (kept != i) m_frames[kept] = std::move(m_frames[i]);
            ++kept;
        }
        m_frames.resize(kept);
        return m_frames;
    }

    bool null() { return scalar(); }
    bool boolean(bool v) {
        // Only a real true or false sets the flag. Another type for "rotated" goes through
        // clearField() and leaves it false.
        if (inFrame() && m_field == Field::Rotated) {
            m_frame->rotated = v;
            return true;
        }
        return scalar();
    }
    bool integer(int64_t v) { return number(static_cast<float>(v)); }
    bool unsignedInteger(uint64_t v) { return number(static_cast<float>(v)); }
    bool floating(double v) { return number(static_cast<float>(v)); }
    bool string(std::string_view v) {
        // The root "texture" is the only string wanted; elsewhere a string is a value of the wrong
        // type and clears what stood there.
        if (m_depth != 1 || m_top != Top::Texture) return scalar();
        texture.assign(v.data(), v.size());
        hasTexture = true;
        return true;
    }
    bool key(std::string_view k) {
        // The depth decides what a key means: 1 is a root key, 2 a frame name if inside "frames",
        // 3 a field of the frame being read. Deeper keys are ignored, so they cannot change the
        // current field.
        if (m_depth == 1) {
            m_top = k == "texture" ? Top::Texture : k == "textureSize" ? Top::TextureSize : k == "frames" ? Top::Frames : Top::Other;
        } else if (m_depth == 2 && m_inFrames) {
            m_frameName.assign(k.data(), k.size());
        } else if (inFrame()) {
            m_field = k == "rect" ? Field::Rect : k == "rotated" ? Field::Rotated : k == "offset" ? Field::Offset
                    : k == "sourceSize" ? Field::SourceSize : Field::Other;
        }
        return true;
    }
    bool startObject() { return open(true); }
    bool startArray() { return open(false); }
    bool endObject() { return close(); }
    bool endArray() { return close(); }

private:
    enum class Top { Other, Texture, TextureSize, Frames };
    enum class Field { Other, Rect, Rotated, Offset, SourceSize };

    // A repeated frame name is a new frame; the sort keeps the last.
    Frame* addFrame(bool object) {
        // Moving the name out is fine because key() assigns it anew before the next frame. The
        // returned pointer holds only until the vector grows, which happens no sooner than the
        // next frame, after close() has reset m_frame.
        m_frames.emplace_back(std::move(m_frameName), Frame{object});
        return &m_frames.back().second;
    }
    bool open(bool object) {
        // A list or object nested in a list of numbers spoils that whole list.
        if (m_collecting) m_numbersOk = false;
        // Must come before the frame test below, since it sets m_inFrames and drops what an
        // earlier key of the same name left. The checks down to the increment use the depth at
        // which the value stands.
        if (m_depth == 1) replaceTop(object && m_top == Top::Frames);
        if (m_depth == 2 && m_inFrames) {
            m_frame = addFrame(object);
            // For a list in place of a frame, the null pointer makes its contents ignored while
            // its entry stays recorded.
            if (!object) m_frame = nullptr;
            m_field = Field::Other;
        }
        // The old value goes before the new one is known to be good, so a repeated field with a
        // bad last value ends up unset.
        if (inFrame()) clearField();
        ++m_depth;
        if (m_depth == 1) rootObject = object;
        // With the depth now counted inside the new value, 2 is a list right under "textureSize"
        // and 4 a list right under a frame's field: root 1, "frames" 2, frame 3, "rect" 4.
        const bool sized = (m_depth == 2 && m_top == Top::TextureSize) ||
                           (m_depth == 4 && m_frame &&
                            (m_field == Field::Rect || m_field == Field::Offset || m_field == Field::SourceSize));
        if (!object && !m_collecting && sized) {
            m_collecting = true;
            m_collectDepth = m_depth;
            m_numbersOk = true;
            m_count = 0;
        }
        return true;
    }
    bool close() {
        // Compared before the decrement, because m_collectDepth was taken after the increment in
        // open(). Nested lists close at a greater depth and do not end the collecting.
        if (m_collecting && m_depth == m_collectDepth) {
            m_collecting = false;
            finishNumbers();
        }
        --m_depth;
        // Both resets keep later parts of the sheet out of the frames. Without them, an object
        // under another root key after "frames" would have its keys taken for frame names, or its
        // fields written to the last frame.
        if (m_depth == 2) m_frame = nullptr;
        if (m_depth == 1) m_inFrames = false;
        return true;
    }
    // A value that is no object, list or number where it stands.
    bool scalar() {
        if (m_collecting) m_numbersOk = false;
        if (m_depth == 1) replaceTop(false);
        // Recorded as a non-object so that it hides an earlier frame of the same name; m_frame
        // stays null.
        if (m_depth == 2 && m_inFrames) addFrame(false);
        if (inFrame()) clearField();
        return true;
    }
    bool number(float v) {
        // Outside a collected list a lone number is just a value of the wrong type, as in "rect":
        // 5.
        if (!m_collecting) return scalar();
        if (m_depth == m_collectDepth) {
            // More than four numbers fit no field.
            if (m_count < 4) m_numbers[m_count] = v;
            ++m_count;
        } else {
            m_numbersOk = false;
        }
        return true;
    }
    // A later "frames", "textureSize" or "texture" replaces an earlier one.
    void replaceTop(bool framesObjectHere) {
        // Frames of two "frames" values never mix: the later one starts from an empty list, and if
        // it is no object the sheet is refused.
        if (m_top == Top::Frames) {
            framesObject = framesObjectHere;
            m_frames.clear();
            m_inFrames = framesObjectHere;
        }
        if (m_top == Top::TextureSize) hasTextureSize = false;
        if (m_top == Top::Texture) hasTexture = false;
    }
    bool inFrame() const { return m_depth == 3 && m_frame; }
    void clearField() {
        // The rect has no flag of its own, so zeros stand for a missing or bad one.
        if (m_field == Field::Rect) std::fill(std::begin(m_frame->rect), std::end(m_frame->rect), 0.0f);
        if (m_field == Field::Rotated) m_frame->rotated = false;
        if (m_field == Field::Offset) m_frame->hasOffset = false;
        if (m_field == Field::SourceSize) m_frame->hasSize = false;
    }
    void finishNumbers() {
        // A spoiled list counts as empty and so fits no field. "rect": [0, 0, 32, 16] has 4
        // numbers and is copied; "offset": [1, 2, 3] has 3 and leaves the offset unset.
        const size_t n = m_numbersOk ? m_count : 0;
        if (m_collectDepth == 2) {
            hasTextureSize = n == 2;
            if (hasTextureSize) std::copy(m_numbers, m_numbers + 2, textureSize);
        } else if (m_field == Field::Rect && n == 4) {
            std::copy(m_numbers, m_numbers + 4, m_frame->rect);
        } else if (m_field == Field::Offset && n == 2) {
            m_frame->hasOffset = true;
            std::copy(m_numbers, m_numbers + 2, m_frame->offset);
        } else if (m_field == Field::SourceSize && n == 2) {
            m_frame->hasSize = true;
            std::copy(m_numbers, m_numbers + 2, m_frame->size);
        }
    }

    // Open objects and lists around the current value: 0 before the root, 1 in it, 2 in a root
    // value, 3 in a frame, 4 in a field's list.
    int m_depth = 0;
    Top m_top = Top::Other;
    Field m_field = Field::Other;
    std::string m_frameName;
    bool m_inFrames = false;
    Frame* m_frame = nullptr;  // the frame being read, null outside one or for a frame that is no object
    bool m_collecting = false, m_numbersOk = true;
    int m_collectDepth = 0;
    float m_numbers[4] = {0, 0, 0, 0};
    size_t m_count = 0;
    std::vector<std::pair<std::string, Frame>> m_frames;
};

}  // namespace

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // A loaded sheet is not read again, even if its file has changed; removeSpriteFramesFromFile()
    // has to come first.
    if (m_sheets.count(plist)) return;
    std::string text;
    if (!FileUtils::shared().readFile(FileUtils::shared().fullPathForFilename(plist), text)) {
        logMissingResource("sheet", plist);
        return;
    }
    SheetReader sheet;
    const bool read = json_scan::parse(text, sheet);
    // Nothing has been registered yet, so a refused sheet leaves both caches untouched and can be
    // tried again. A missing texture size is no reason to refuse it.
    if (!read || !sheet.rootObject || !sheet.hasTexture || !sheet.framesObject) {
        log("error: unreadable sheet %s", plist.c_str());
        logMissingResource("sheet", plist);
        return;
    }
    // A texture already cached under this name is shared and its size kept; the sheet's own size
    // counts only for a new one. The image list is not asked.
    Texture2D* tex = TextureCache::shared().textureForKey(sheet.texture);
    if (!tex) {
        Size ts;
        if (sheet.hasTextureSize) ts = Size(sheet.textureSize[0], sheet.textureSize[1]);
        tex = TextureCache::shared().addTexture(sheet.texture, ts);
    }
    // Creating the entry is what marks the sheet as loaded, even when it turns out to have no
    // frames.
    std::vector<std::string>& names = m_sheets[plist];
    auto& frames = sheet.sortedFrames();
    names.reserve(frames.size());
    m_frames.reserve(m_frames.size() + frames.size());
    for (const auto& [name, f] : frames) {
        if (!f.object) continue;
        auto* frame = new SpriteFrame(tex, Rect(f.rect[0], f.rect[1], f.rect[2], f.rect[3]), name);
        frame->setRotated(f.rotated);
        if (f.hasSize) frame->setOriginalSize(Size(f.size[0], f.size[1]));
        if (f.hasOffset) frame->setOffset(Point(f.offset[0], f.offset[1]));
        addSpriteFrame(frame, name);
        // The cache has retained the frame, so the reference from new is given back and the cache
        // is the only owner.
        frame->release();
        names.push_back(name);
    }
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retained before the old entry is released, so adding the very frame already stored under
    // this name cannot destroy it. Sprites showing a replaced frame keep the old one.
    frame->retain();
    auto [it, added] = m_frames.try_emplace(name, frame);
    if (!added) {
        it->second->release();
        it->second = frame;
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
    // Removal by name changes only m_frames, so the list walked here stays valid. Names already
    // gone are passed over, and the sheet's texture remains in the texture cache.
    for (const std::string& n : it->second) removeSpriteFrameByName(n);
    m_sheets.erase(it);
}

void SpriteFrameCache::removeAllSpriteFrames() {
    for (auto& kv : m_frames) kv.second->release();
    m_frames.clear();
    // The sheets are forgotten too, or addSpriteFramesWithFile() would take them as loaded and not
    // bring their frames back.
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
    // An unknown name gives null, which setDisplayFrame() ignores, so the result is an empty
    // sprite and not null.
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
    // A null texture is accepted here: the sprite then has the rect and its size but nothing to
    // draw from.
    s->setTexture(tex);
    s->setTextureRect(rect);
    return s;
}

void Sprite::setTexture(Texture2D* tex) {
    // Setting the same texture changes nothing, so a frame cut from it stays shown. In either case
    // the rect and content size are left alone, and callers set them with setTextureRect().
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
    // Retained first because it may be the frame already shown, which the release below could
    // otherwise destroy.
    frame->retain();
    if (m_frame) m_frame->release();
    // Stored before setTexture(), which drops a frame whose texture differs from the new one; this
    // frame's own texture matches, so it stays.
    m_frame = frame;
    setTexture(frame->getTexture());
    // Set directly, not through setTextureRect(), since the node takes the original size. A 30 by
    // 20 rect with a source size of 32 by 32 makes a 32 by 32 node.
    m_rect = frame->getRect();
    setContentSize(frame->getOriginalSize());
}

std::string Sprite::getDisplayName() const {
    // The frame comes first, because a sprite showing a frame has a texture as well.
    if (m_frame) return m_frame->getName();
    return m_texture ? m_texture->getName() : std::string();
}

} // namespace eng
