#pragma once
// Textures, sprite frames, their caches and sprites. There are no pixels: an image is its
// name and size as the package's image list gives them, and a sheet ("….plist", our own
// JSON) names a texture and the frames cut from it.
#include "Node.h"
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Texture2D : public Ref {
public:
    Texture2D(std::string name, const Size& s) : m_name(std::move(name)), m_size(s) {}
    const std::string& getName() const { return m_name; }
    const Size& getContentSize() const { return m_size; }
    unsigned int reloads() const { return m_reloads; }
    void reload() { ++m_reloads; }

private:
    std::string m_name;
    Size m_size;
    unsigned int m_reloads = 0;
};

class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(const std::string& imageName, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* tex, const Rect& rect);
    SpriteFrame(Texture2D* tex, const Rect& rect, const std::string& name);
    ~SpriteFrame() override;
    Texture2D* getTexture() const { return m_texture; }
    const Rect& getRect() const { return m_rect; }
    // The frame's name in its sheet, or the image name for frames made from an image.
    const std::string& getName() const { return m_name; }
    bool isRotated() const { return m_rotated; }
    void setRotated(bool r) { m_rotated = r; }
    const Size& getOriginalSize() const { return m_originalSize; }
    void setOriginalSize(const Size& s) { m_originalSize = s; }
    const Point& getOffset() const { return m_offset; }
    void setOffset(const Point& p) { m_offset = p; }

private:
    Texture2D* m_texture;
    Rect m_rect;
    std::string m_name;
    bool m_rotated = false;
    Size m_originalSize;
    Point m_offset;
};

class TextureCache {
public:
    static TextureCache& shared();
    ~TextureCache();
    // The texture of a package image; null, logged and counted when the package lacks it.
    Texture2D* addImage(const std::string& name);
    Texture2D* textureForKey(const std::string& name) const;
    // Registers a texture whose size a sheet gives.
    Texture2D* addTexture(const std::string& name, const Size& size);
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    void reloadAllTextures();
    unsigned int reloadCount() const { return m_reloadAll; }
    // Drops the cached image list (after the package root changes).
    void resetImageList();
    bool imageExists(const std::string& name);

private:
    void loadImageList();
    // Looked up by name for every sprite made: hashed, not ordered.
    std::unordered_map<std::string, Texture2D*> m_textures;
    std::unordered_map<std::string, Size> m_images;
    bool m_listLoaded = false;
    unsigned int m_reloadAll = 0;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache& shared();
    ~SpriteFrameCache();
    // Adds the frames of a sheet; adding a sheet twice is harmless.
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null, logged and counted when no loaded sheet has the frame.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    bool hasFrame(const std::string& name) const;
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    void removeAllSpriteFrames();
    bool isSheetLoaded(const std::string& plist) const { return m_sheets.count(plist) > 0; }
    size_t frameCount() const { return m_frames.size(); }

private:
    std::unordered_map<std::string, SpriteFrame*> m_frames;
    std::unordered_map<std::string, std::vector<std::string>> m_sheets;
};

class Sprite : public Node, public RGBAValues {
public:
    static Sprite* create();
    // From a package image; a missing image gives an empty sprite (logged), never null.
    static Sprite* create(const std::string& imageName);
    static Sprite* create(const std::string& imageName, const Rect& rect);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* tex);
    static Sprite* createWithTexture(Texture2D* tex, const Rect& rect);
    Sprite();
    ~Sprite() override;
    bool init() override;

    void setTexture(Texture2D* tex);
    Texture2D* getTexture() const { return m_texture; }
    void setTextureRect(const Rect& r);
    const Rect& getTextureRect() const { return m_rect; }
    void setDisplayFrame(SpriteFrame* frame);
    // The frame now shown, or null.
    SpriteFrame* displayFrame() const { return m_frame; }
    bool isFrameDisplayed(SpriteFrame* frame) const { return frame && m_frame == frame; }
    // The name of the frame or image now shown.
    std::string getDisplayName() const;
    void setFlipX(bool f) { m_flipX = f; }
    void setFlipY(bool f) { m_flipY = f; }
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }

protected:
    Texture2D* m_texture = nullptr;
    SpriteFrame* m_frame = nullptr;
    Rect m_rect;
    bool m_flipX = false, m_flipY = false;
};

} // namespace eng
