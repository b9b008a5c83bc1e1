#pragma once
// Instant actions: each does its work once, on the step it is reached.
#include "Action.h"
#include "Geometry.h"
#include <functional>

namespace eng {

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    ActionInstant* reverse() const override;
    void execute() override;
    const char* kind() const override { return "Show"; }
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void execute() override;
    const char* kind() const override { return "Hide"; }
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
    void execute() override;
    const char* kind() const override { return "ToggleVisibility"; }
};

class Place : public ActionInstant {
public:
    static Place* create(const Point& position);
    Place* clone() const override;
    void execute() override;
    const char* kind() const override { return "Place"; }
    const Point& getPosition() const { return m_position; }

private:
    Point m_position;
};

// Acts on sprites only.
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flip);
    FlipX* clone() const override;
    FlipX* reverse() const override;
    void execute() override;
    const char* kind() const override { return "FlipX"; }

private:
    bool m_flip = false;
};

class FlipY : public ActionInstant {
public:
    static FlipY* create(bool flip);
    FlipY* clone() const override;
    FlipY* reverse() const override;
    void execute() override;
    const char* kind() const override { return "FlipY"; }

private:
    bool m_flip = false;
};

// Removes the target from its parent. With cleanup (the default) this stops the target's
// actions, so nothing after it in a sequence runs.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void execute() override;
    const char* kind() const override { return "RemoveSelf"; }
    bool isCleanup() const { return m_cleanup; }

private:
    bool m_cleanup = true;
};

// Calls a member of a target (retained for the action's lifetime) or a function.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(Ref* target, SEL_CallFunc sel);
    static CallFunc* create(std::function<void()> fn);
    ~CallFunc() override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    void execute() override;
    const char* kind() const override { return "CallFunc"; }
    Ref* getTargetCallback() const { return m_callTarget; }

protected:
    void setCallTarget(Ref* t);

    Ref* m_callTarget = nullptr;

private:
    SEL_CallFunc m_sel = nullptr;
    std::function<void()> m_fn;
};

// Called with the node running the action.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(Ref* target, SEL_CallFuncN sel);
    static CallFuncN* create(std::function<void(Node*)> fn);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;
    void execute() override;
    const char* kind() const override { return "CallFuncN"; }

private:
    SEL_CallFuncN m_sel = nullptr;
    std::function<void(Node*)> m_fn;
};

// Called with the node running the action and the data given at creation.
class CallFuncND : public CallFunc {
public:
    static CallFuncND* create(Ref* target, SEL_CallFuncND sel, void* data);
    static CallFuncND* create(std::function<void(Node*, void*)> fn, void* data);
    CallFuncND* clone() const override;
    CallFuncND* reverse() const override;
    void execute() override;
    const char* kind() const override { return "CallFuncND"; }
    void* getData() const { return m_data; }

private:
    SEL_CallFuncND m_sel = nullptr;
    std::function<void(Node*, void*)> m_fn;
    void* m_data = nullptr;
};

} // namespace eng
