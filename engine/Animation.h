#pragma once
// Frame animations: a list of sprite frames shown one after the other on a sprite.
#include "Action.h"
#include "Containers.h"
#include <map>
#include <string>
#include <vector>

namespace eng {

class SpriteFrame;
class Sprite;

// The frames (retained), the time each is shown, how many times the list runs, and whether
// the sprite gets its own frame back when the animation ends.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerFrame,
                                             unsigned int loops = 1);
    // Array elements that are not sprite frames are skipped.
    static Animation* createWithSpriteFrames(Array* frames, float delayPerFrame, unsigned int loops = 1);
    // Frames by name from the sprite-frame cache; a missing name is skipped (and logged as a
    // missing resource by the cache).
    static Animation* createWithFrameNames(const std::vector<std::string>& names, float delayPerFrame,
                                           unsigned int loops = 1);
    // Names made from a printf pattern with one integer, first to last inclusive
    // ("run%d.png", 0, 9); counts down when last < first.
    static Animation* createWithFrameNameFormat(const std::string& pattern, int first, int last,
                                                float delayPerFrame, unsigned int loops = 1);
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame);
    // A frame showing a whole package image; skipped (and logged) when the image is missing.
    void addSpriteFrameWithFileName(const std::string& imageName);
    // A cache frame by name; skipped when missing.
    void addSpriteFrameWithName(const std::string& frameName);

    const std::vector<SpriteFrame*>& getFrames() const { return m_frames; }
    size_t frameCount() const { return m_frames.size(); }
    float getDelayPerUnit() const { return static_cast<float>(ticksToSeconds(m_delay)); }
    void setDelayPerUnit(float seconds);
    Ticks delayTicks() const { return m_delay; }
    unsigned int getLoops() const { return m_loops; }
    void setLoops(unsigned int loops) { m_loops = loops; }
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }
    // One run of the frames, in seconds.
    float getDuration() const;
    // A copy with the same frames in reverse order.
    Animation* reversed() const;

private:
    std::vector<SpriteFrame*> m_frames;
    Ticks m_delay = 0;
    unsigned int m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

// Animations shared by name.
class AnimationCache {
public:
    static AnimationCache& shared();
    void addAnimation(Animation* animation, const std::string& name);
    // Null when there is none of that name.
    Animation* animationByName(const std::string& name) const;
    bool hasAnimation(const std::string& name) const { return m_animations.count(name) > 0; }
    void removeAnimationByName(const std::string& name);
    void removeAllAnimations();
    size_t count() const { return m_animations.size(); }

private:
    std::map<std::string, Animation*> m_animations;
};

// Plays an animation on a sprite: frame i of a loop from i × delay (exactly, in ticks), the
// last frame at the end. Other targets are left alone.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;

    Animate* clone() const override;
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    const char* kind() const override { return "Animate"; }
    Animation* getAnimation() const { return m_animation; }
    // Index of the frame shown last, or -1 before the first.
    int currentFrameIndex() const { return m_index; }

private:
    Animation* m_animation = nullptr;
    SpriteFrame* m_original = nullptr;
    int m_index = -1;
};

} // namespace eng
