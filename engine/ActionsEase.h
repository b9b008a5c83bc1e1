#pragma once
// Easing wrappers: run an interval action with its progress reshaped by a curve. The curve
// always starts at 0 and ends exactly at 1, so the wrapped action lands where it would alone.
// Each wrapper keeps its own copy of the action it is given.
#include "Action.h"

namespace eng {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    // The curve, for 0 < t < 1.
    virtual double ease(double t) const = 0;
    ActionInterval* getInnerAction() const { return m_inner; }
    // Takes a copy of the action; false without one.
    bool initWithAction(ActionInterval* inner);

protected:
    ActionInterval* m_inner = nullptr;
    bool m_innerRunning = false;
};

class EaseRateAction : public ActionEase {
public:
    float getRate() const { return m_rate; }

protected:
    float m_rate = 1;
};

// t^rate: starts slowly.
class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    EaseIn* reverse() const override;
    double ease(double t) const override;
    const char* kind() const override { return "EaseIn"; }
};

// t^(1/rate): ends slowly.
class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    EaseOut* reverse() const override;
    double ease(double t) const override;
    const char* kind() const override { return "EaseOut"; }
};

// Slow at both ends, half way at t = 0.5.
class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override;
    EaseInOut* reverse() const override;
    double ease(double t) const override;
    const char* kind() const override { return "EaseInOut"; }
};

// Arrives and bounces three times, each bounce lower, before settling on the end.
class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);
    EaseBounceOut* clone() const override;
    ActionEase* reverse() const override;
    double ease(double t) const override;
    const char* kind() const override { return "EaseBounceOut"; }
    // The standard bounce curve.
    static double bounce(double t);
};

class EaseBounceIn : public ActionEase {
public:
    static EaseBounceIn* create(ActionInterval* action);
    EaseBounceIn* clone() const override;
    ActionEase* reverse() const override;
    double ease(double t) const override;
    const char* kind() const override { return "EaseBounceIn"; }
};

class EaseBounceInOut : public ActionEase {
public:
    static EaseBounceInOut* create(ActionInterval* action);
    EaseBounceInOut* clone() const override;
    EaseBounceInOut* reverse() const override;
    double ease(double t) const override;
    const char* kind() const override { return "EaseBounceInOut"; }
};

class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    EaseSineIn* clone() const override;
    ActionEase* reverse() const override;
    double ease(double t) const override;
    const char* kind() const override { return "EaseSineIn"; }
};

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    EaseSineOut* clone() const override;
    ActionEase* reverse() const override;
    double ease(double t) const override;
    const char* kind() const override { return "EaseSineOut"; }
};

class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    EaseSineInOut* clone() const override;
    EaseSineInOut* reverse() const override;
    double ease(double t) const override;
    const char* kind() const override { return "EaseSineInOut"; }
};

} // namespace eng
