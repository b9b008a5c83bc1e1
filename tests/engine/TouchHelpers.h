#pragma once
// Scaffolding for tests that drive touches through the real dispatcher: the game's screen
// pattern, a layer that shows when a touch got through, a text node, and touch scripts
// played frame by frame.
#include "TestHost.h"
#include "Layer.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A screen as the game's are: swallows every touch at -128.
class SwallowingScreen : public eng::Layer {
public:
    bool init() override {
        if (!eng::Layer::init()) return false;
        setTouchPriority(-128);
        setSwallowsTouches(true);
        setTouchEnabled(true);
        return true;
    }
    bool onTouchBegan(eng::Touch*, eng::Event*) override { return true; }
};

// Claims every touch that reaches it at the default priority and notes "below" in the log.
class BelowLayer : public eng::Layer {
public:
    explicit BelowLayer(std::vector<std::string>& log) : m_log(log) {}
    bool init() override {
        if (!eng::Layer::init()) return false;
        setTouchEnabled(true);
        return true;
    }
    bool onTouchBegan(eng::Touch*, eng::Event*) override {
        m_log.push_back("below");
        return true;
    }

private:
    std::vector<std::string>& m_log;
};

// A plain node of the given size, for images and backgrounds.
inline eng::Node* box(float w, float h) {
    eng::Node* n = eng::Node::create();
    n->setContentSize(eng::Size(w, h));
    return n;
}

// A text node with a size that follows its text (10 points a character, 20 high).
class TextNode : public eng::Node, public eng::LabelProtocol, public eng::RGBAValues {
public:
    static TextNode* make(const std::string& s) {
        auto* t = eng::createNode<TextNode>();
        t->setString(s);
        return t;
    }
    void setString(const std::string& s) override {
        m_text = s;
        setContentSize(eng::Size(10.0f * static_cast<float>(s.size()), 20));
    }
    const std::string& getString() const override { return m_text; }

private:
    std::string m_text;
};

// ---- touch scripts

enum TouchOp { Down, Move, Up, Cancel, Wait };

template <class Where>
struct TouchStep {
    TouchOp op;
    Where at;
    // Frame of delivery, counted from the latest touch-down (for a touch-down: from the previous one).
    unsigned long frame;
};

// One touch event through the real dispatcher; Wait lets a frame pass instead.
inline void deliverTouch(TouchOp op, const eng::Point& p) {
    using eng::TestHost;
    switch (op) {
        case Down: TestHost::touchDown(p); break;
        case Move: TestHost::touchMove(p); break;
        case Up: TestHost::touchUp(p); break;
        case Cancel: TestHost::touchCancel(p); break;
        case Wait: TestHost::advanceFrames(1); break;
    }
}

// Delivers each step on its frame; downFrame is set to each touch-down's frame before it is delivered.
template <class Where, class PointOf>
void playTouchScript(const std::vector<TouchStep<Where>>& steps, PointOf pointOf, unsigned long& downFrame) {
    using eng::Director;
    unsigned long down = Director::shared()->frameCount() + 1;
    for (const TouchStep<Where>& s : steps) {
        unsigned long due = down + s.frame;
        unsigned long now = Director::shared()->frameCount();
        ASSERT_GE(due, now + 1) << "steps out of order";
        eng::TestHost::advanceFrames(static_cast<int>(due - now - 1));
        if (s.op == Down) {
            down = due;
            downFrame = due;
        }
        deliverTouch(s.op, pointOf(s.at));
        ASSERT_EQ(Director::shared()->frameCount(), due);
    }
}
