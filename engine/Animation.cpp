/*
 * Builds lists of sprite frames, shares them by name and plays them on a sprite. The factories
 * funnel into addSpriteFrame, which skips null and retains the rest, so a missing frame shortens
 * the list and leaves no gap. An action takes its length from the animation once, at creation,
 * then reads frames and delay live on each update. On start it holds the sprite's current frame,
 * and on stop it can put that back. Ownership is by retain and release throughout, with new
 * objects handed out autoreleased.
 */
#include "Animation.h"
#include "Log.h"
#include "Sprite.h"
#include <cstdio>

namespace eng {

// ---- Animation

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerFrame,
                                             unsigned int loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->setDelayPerUnit(delayPerFrame);
    a->m_loops = loops;
    return a;
}

Animation* Animation::createWithSpriteFrames(Array* frames, float delayPerFrame, unsigned int loops) {
    std::vector<SpriteFrame*> list;
    if (frames)
        for (Ref* r : *frames)
            if (auto* f = dynamic_cast<SpriteFrame*>(r)) list.push_back(f);
    return createWithSpriteFrames(list, delayPerFrame, loops);
}

Animation* Animation::createWithFrameNames(const std::vector<std::string>& names, float delayPerFrame,
                                           unsigned int loops) {
    Animation* a = create();
    for (const std::string& n : names) a->addSpriteFrameWithName(n);
    a->setDelayPerUnit(delayPerFrame);
    a->m_loops = loops;
    return a;
}

Animation* Animation::createWithFrameNameFormat(const std::string& pattern, int first, int last,
                                                float delayPerFrame, unsigned int loops) {
    std::vector<std::string> names;
    const int stepBy = last >= first ? 1 : -1;
    // The end test comes after the name is added, so 3 to 1 gives 3, 2, 1, and equal bounds still
    // give one name.
    for (int i = first;; i += stepBy) {
        char buf[512];
        std::snprintf(buf, sizeof buf, pattern.c_str(), i);
        names.emplace_back(buf);
        if (i == last) break;
    }
    return createWithFrameNames(names, delayPerFrame, loops);
}

Animation::~Animation() {
    for (SpriteFrame* f : m_frames) f->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame->retain();
    m_frames.push_back(frame);
}

void Animation::addSpriteFrameWithFileName(const std::string& imageName) {
    Texture2D* tex = TextureCache::shared().addImage(imageName);
    if (!tex) return;
    const Size& s = tex->getContentSize();
    addSpriteFrame(SpriteFrame::createWithTexture(tex, Rect(0, 0, s.width, s.height)));
}

void Animation::addSpriteFrameWithName(const std::string& frameName) {
    addSpriteFrame(SpriteFrameCache::shared().spriteFrameByName(frameName));
}

void Animation::setDelayPerUnit(float seconds) {
    Ticks d = secondsToTicks(seconds);
    // A negative delay becomes zero, which update() treats as showing just the last frame.
    m_delay = d > 0 ? d : 0;
}

float Animation::getDuration() const {
    return static_cast<float>(ticksToSeconds(m_delay * static_cast<Ticks>(m_frames.size())));
}

Animation* Animation::reversed() const {
    Animation* a = create();
    // The frames themselves are shared and retained again by the copy; only the list is new.
    for (auto it = m_frames.rbegin(); it != m_frames.rend(); ++it) a->addSpriteFrame(*it);
    a->m_delay = m_delay;
    a->m_loops = m_loops;
    a->m_restoreOriginalFrame = m_restoreOriginalFrame;
    return a;
}

// ---- AnimationCache

AnimationCache& AnimationCache::shared() {
    static AnimationCache c;
    return c;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    // Retained before the old entry is released, so adding the same animation again under its name
    // cannot destroy it in between.
    animation->retain();
    auto it = m_animations.find(name);
    if (it != m_animations.end()) {
        it->second->release();
        it->second = animation;
    } else {
        m_animations[name] = animation;
    }
}

Animation* AnimationCache::animationByName(const std::string& name) const {
    auto it = m_animations.find(name);
    // No reference is added for the caller; the cache keeps its own until the name is removed or
    // replaced.
    return it == m_animations.end() ? nullptr : it->second;
}

void AnimationCache::removeAnimationByName(const std::string& name) {
    auto it = m_animations.find(name);
    if (it == m_animations.end()) return;
    it->second->release();
    m_animations.erase(it);
}

void AnimationCache::removeAllAnimations() {
    for (auto& kv : m_animations) kv.second->release();
    m_animations.clear();
}

// ---- Animate

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        logAssert(false, "Animate needs an animation");
        return nullptr;
    }
    auto* a = new Animate();
    animation->retain();
    a->m_animation = animation;
    // Zero loops play once. Four frames of 0.1 s (144,000 ticks) looped twice last 1,152,000
    // ticks.
    unsigned int loops = animation->getLoops() > 0 ? animation->getLoops() : 1;
    a->m_duration = animation->delayTicks() * static_cast<Ticks>(animation->frameCount()) * loops;
    a->autorelease();
    return a;
}

Animate::~Animate() {
    if (m_original) m_original->release();
    m_animation->release();
}

Animate* Animate::clone() const { return create(m_animation); }
Animate* Animate::reverse() const { return create(m_animation->reversed()); }

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_index = -1;
    // A frame still held from an earlier start is released first, or its reference would leak.
    if (m_original) {
        m_original->release();
        m_original = nullptr;
    }
    if (auto* s = dynamic_cast<Sprite*>(target)) {
        m_original = s->displayFrame();
        if (m_original) m_original->retain();
    }
}

void Animate::stop() {
    // Looked up again: the target may be a node being destroyed, no longer a sprite.
    if (auto* s = dynamic_cast<Sprite*>(m_target))
        if (m_animation->getRestoreOriginalFrame() && m_original) s->setDisplayFrame(m_original);
    // Outside the sprite check, so the reference is dropped even when the target is no longer a
    // sprite.
    if (m_original) {
        m_original->release();
        m_original = nullptr;
    }
    ActionInterval::stop();
}

void Animate::update(double t) {
    auto* s = dynamic_cast<Sprite*>(m_target);
    const auto& frames = m_animation->getFrames();
    if (!s || frames.empty()) return;
    const Ticks delay = m_animation->delayTicks();
    // Rounded, not truncated: a product a hair under 144,000 would otherwise show the previous
    // frame at a boundary.
    const Ticks now = t >= 1.0 ? m_duration : static_cast<Ticks>(std::llround(t * static_cast<double>(m_duration)));
    const size_t n = frames.size();
    size_t index;
    // The end needs its own case: with three frames of 144,000 ticks, 432,000 / 144,000 % 3 would
    // wrap to frame 0. The delay test also prevents a division by zero.
    if (now >= m_duration || delay <= 0)
        index = n - 1;
    else
        index = static_cast<size_t>(now / delay) % n;
    // The sprite is touched only when the index changes, so a frame set from outside stays until
    // then.
    if (static_cast<int>(index) == m_index) return;
    m_index = static_cast<int>(index);
    s->setDisplayFrame(frames[index]);
}

} // namespace eng
