/*
 * Lays out a picture as a three by three grid whose borders keep their size while the middle
 * stretches. The factories that take a picture end in withFrame(), which sets the frame before the
 * insets. pieceRects() combines the insets, the picture's original size and the current content
 * size on each call, so resizing needs no further step. The sprite holds one reference to its
 * frame.
 */
#include "Scale9Sprite.h"
#include "Log.h"

namespace eng {

Scale9Sprite::Scale9Sprite() { m_anchor = Point(0.5f, 0.5f); }

Scale9Sprite::~Scale9Sprite() {
    if (m_frame) m_frame->release();
}

Scale9Sprite* Scale9Sprite::create() { return createNode<Scale9Sprite>(); }

Scale9Sprite* Scale9Sprite::withFrame(SpriteFrame* frame, const Rect& capInsets) {
    Scale9Sprite* s = create();
    if (frame) {
        // The frame goes first because setCapInsets() checks against the original size that
        // setSpriteFrame() records.
        s->setSpriteFrame(frame);
        s->setCapInsets(capInsets);
    }
    return s;
}

Scale9Sprite* Scale9Sprite::create(const std::string& imageFile) {
    return create(imageFile, Rect(), Rect());
}

Scale9Sprite* Scale9Sprite::create(const std::string& imageFile, const Rect& rect, const Rect& capInsets) {
    Texture2D* tex = TextureCache::shared().addImage(imageFile);
    if (!tex) return create();
    Rect r = rect;
    // A rectangle without a positive width and height stands for the whole image; the one-argument
    // create() relies on this.
    if (r.size.width <= 0 || r.size.height <= 0)
        r = Rect(0, 0, tex->getContentSize().width, tex->getContentSize().height);
    return withFrame(SpriteFrame::createWithTexture(tex, r), capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return createWithSpriteFrameName(frameName, Rect());
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets) {
    return withFrame(SpriteFrameCache::shared().spriteFrameByName(frameName), capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame) { return withFrame(frame, Rect()); }

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return withFrame(frame, capInsets);
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Null leaves the current picture in place rather than clearing it.
    if (!frame) return;
    // Retaining first keeps the frame alive when the same one is set again.
    frame->retain();
    if (m_frame) m_frame->release();
    m_frame = frame;
    m_originalSize = frame->getOriginalSize();
    Rect keep = m_capInsets;
    bool fits = keep.origin.x >= 0 && keep.origin.y >= 0 && keep.size.width >= 0 && keep.size.height >= 0 &&
                keep.getMaxX() <= m_originalSize.width && keep.getMaxY() <= m_originalSize.height;
    // Insets (10, 10, 20, 20) reach 30, so they survive a change to a 40x40 picture; a 24x24 one
    // falls back to (8, 8, 8, 8).
    m_capInsets = fits && !(keep == Rect()) ? keep : defaultInsets();
    // This overwrites any preferred size, so set that after the frame.
    setContentSize(m_originalSize);
}

Rect Scale9Sprite::defaultInsets() const {
    float w = m_originalSize.width / 3, h = m_originalSize.height / 3;
    return Rect(w, h, w, h);
}

void Scale9Sprite::setCapInsets(const Rect& insets) {
    if (insets == Rect()) {
        m_capInsets = defaultInsets();
        return;
    }
    bool fits = insets.origin.x >= 0 && insets.origin.y >= 0 && insets.size.width >= 0 && insets.size.height >= 0 &&
                insets.getMaxX() <= m_originalSize.width && insets.getMaxY() <= m_originalSize.height;
    logAssert(fits, "nine-slice insets outside the picture");
    m_capInsets = fits ? insets : defaultInsets();
}

// Shares the available length between two caps; each keeps its size when both fit.
static void fitCaps(float length, float& low, float& high) {
    float caps = low + high;
    if (caps <= length) return;
    // Caps of 20 and 40 in a length of 30 give k = 0.5, so they become 10 and 20 and fill it
    // exactly.
    float k = caps > 0 ? length / caps : 0;
    low *= k;
    high *= k;
}

std::array<Rect, 9> Scale9Sprite::pieceRects() const {
    // A negative size is laid out as zero.
    float w = std::max(0.0f, m_contentSize.width), h = std::max(0.0f, m_contentSize.height);
    float l = getInsetLeft(), r = getInsetRight(), b = getInsetBottom(), t = getInsetTop();
    fitCaps(w, l, r);
    fitCaps(h, b, t);
    // Shrunken caps may add up to slightly more than the length through rounding; the middle must
    // not turn negative.
    float cw = std::max(0.0f, w - l - r), ch = std::max(0.0f, h - b - t);
    // With side insets of 10 and a width of 100, the columns start at 0, 10 and 90 and are 10, 80
    // and 10 wide.
    float xs[3] = {0, l, l + cw}, ws[3] = {l, cw, r};
    float ys[3] = {0, b, b + ch}, hs[3] = {b, ch, t};
    std::array<Rect, 9> out;
    // Row 0 is the bottom, so the index matches Piece: row 2, column 0 is 6, TopLeft.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) out[row * 3 + col] = Rect(xs[col], ys[row], ws[col], hs[row]);
    return out;
}

} // namespace eng
