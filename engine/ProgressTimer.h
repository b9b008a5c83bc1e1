#pragma once
// A progress bar over a sprite's picture, and the actions that move its percentage.
#include "Action.h"
#include "Sprite.h"

namespace eng {

class ProgressTimer : public Node, public RGBAProtocol {
public:
    // Radial bars are accepted so callers can ask for them, but nothing in the game needs a
    // sweep, so a radial timer shows its part exactly as a bar does.
    enum class Type { Radial, Bar };

    // A null sprite gives a timer with nothing to show (logged), never null.
    static ProgressTimer* create(Sprite* sprite);
    ProgressTimer();
    ~ProgressTimer() override;

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return m_sprite; }
    void setType(Type t) { m_type = t; }
    Type getType() const { return m_type; }

    // Clamped to 0..100.
    void setPercentage(float p);
    float getPercentage() const { return m_percentage; }
    // Where the bar grows from, in the picture's unit square (0, 0.5 is the left edge).
    void setMidpoint(const Point& p);
    const Point& getMidpoint() const { return m_midpoint; }
    // How much each axis follows the percentage: (1, 0) grows only in width; an axis at 0
    // is always shown in full.
    void setBarChangeRate(const Point& r);
    const Point& getBarChangeRate() const { return m_barChangeRate; }
    // Grows from the mirrored midpoint instead (from the right edge for a left midpoint).
    void setReverseProgress(bool r) { m_reverse = r; }
    bool isReverseProgress() const { return m_reverse; }

    // The shown part at the current percentage, in the picture's unit square.
    Rect shownUnitRect() const;
    // The same part in the node's space (origin bottom-left).
    Rect shownRect() const;
    // The same part of the sprite's texture rectangle, in texture pixels from the top-left.
    Rect shownTextureRect() const;

    // Opacity and colour are the sprite's.
    void setOpacity(unsigned char o) override;
    unsigned char getOpacity() const override;
    void setColor(const Color3B& c) override;
    const Color3B& getColor() const override;

private:
    Sprite* m_sprite = nullptr;
    Type m_type = Type::Bar;
    float m_percentage = 0;
    Point m_midpoint{0.5f, 0.5f};
    Point m_barChangeRate{1, 1};
    bool m_reverse = false;
    unsigned char m_opacity = 255;
    Color3B m_color;
};

// Moves a progress timer's percentage from where it is to a target.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;
    const char* kind() const override { return "ProgressTo"; }
    float getTo() const { return m_to; }

private:
    float m_to = 0;
    float m_from = 0;
};

// Moves a progress timer's percentage from one value to another; reverses to the swap.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    Action* clone() const override;
    Action* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;
    const char* kind() const override { return "ProgressFromTo"; }
    float getFrom() const { return m_from; }
    float getTo() const { return m_to; }

private:
    float m_from = 0;
    float m_to = 0;
};

} // namespace eng
