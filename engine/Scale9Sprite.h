#pragma once
// A picture cut into nine pieces so that it stretches without stretching its borders:
// the corners keep their size, the edges stretch along one axis, the centre along both.
#include "Sprite.h"
#include <array>

namespace eng {

class Scale9Sprite : public Node, public RGBAValues {
public:
    // Pieces in the order pieceRects() returns them, bottom row first.
    enum Piece { BottomLeft, Bottom, BottomRight, Left, Centre, Right, TopLeft, Top, TopRight };

    static Scale9Sprite* create();
    // A missing image or frame gives an empty node (the caches log it), never null.
    static Scale9Sprite* create(const std::string& imageFile);
    // rect: the part of the image to use; capInsets as for setCapInsets.
    static Scale9Sprite* create(const std::string& imageFile, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    Scale9Sprite();
    ~Scale9Sprite() override;

    // Replaces the picture and resets the size to the picture's; keeps the insets only
    // when they still fit the new picture.
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return m_frame; }
    Texture2D* getTexture() const { return m_frame ? m_frame->getTexture() : nullptr; }
    bool hasPicture() const { return m_frame != nullptr; }
    // The picture's own size.
    const Size& getOriginalSize() const { return m_originalSize; }

    // The size it is stretched to; the same as the content size.
    void setPreferredSize(const Size& s) { setContentSize(s); }
    const Size& getPreferredSize() const { return m_contentSize; }

    // The centre piece in the picture, in its pixels from its top-left corner. An empty
    // rectangle (or one outside the picture) means the centre third on both axes.
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return m_capInsets; }
    float getInsetLeft() const { return m_capInsets.origin.x; }
    float getInsetTop() const { return m_capInsets.origin.y; }
    float getInsetRight() const { return m_originalSize.width - m_capInsets.getMaxX(); }
    float getInsetBottom() const { return m_originalSize.height - m_capInsets.getMaxY(); }

    // The nine pieces at the current size, in the node's space (origin bottom-left). When the
    // size is smaller than the two caps on an axis, the caps shrink in proportion and the
    // middle row or column is empty.
    std::array<Rect, 9> pieceRects() const;


private:
    static Scale9Sprite* withFrame(SpriteFrame* frame, const Rect& capInsets);
    Rect defaultInsets() const;

    SpriteFrame* m_frame = nullptr;
    Size m_originalSize;
    Rect m_capInsets;
};

} // namespace eng
