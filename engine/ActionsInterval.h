#pragma once
// Interval actions and their composition. Progress is measured in exact ticks of the
// time-scaled clock; composites hand each child its share of those ticks, so a call placed
// after a 0.1 s delay fires on the sixth frame, and a repeated action loses no time.
//
// An action instance runs on one target at a time; run a clone() on each further target.
// Wrappers (Sequence, Spawn, Repeat, RepeatForever, the eases) keep their own copies of the
// actions they are given, so one retained action may be wrapped for any number of targets
// (and getActions() / getInnerAction() return those copies).
//
// Position actions (moves, jumps, Bézier and spline paths) add any change made to the
// target's position from outside while they run, so two moves run together add up and a
// position set by the game during a move is kept, and the move carries on from it.
#include "Action.h"
#include "Containers.h"
#include "Geometry.h"
#include <initializer_list>
#include <vector>

namespace eng {

class Node;

// What a position action keeps so that changes made to the target's position from outside
// add to its own.
struct PathTrack {
    Point start;     // where the action started, moved along by outside changes
    Point previous;  // where the action last put the target
    Point drift;     // sum of the outside changes

    void begin(Node* target);
    // Takes in what moved the target since the last step.
    void absorb(Node* target);
    void place(Node* target, const Point& p);
    // On the end point, plus what moved the target from outside.
    void land(Node* target, const Point& end);
};

// Runs its actions one after the other; its duration is the sum of theirs.
// A sequence only moves forward: an easing that swings back stays within the current child.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    // Any number of actions: Sequence::create(a, b) or Sequence::create(a, b, c, ...).
    template <class... More>
    static Sequence* create(FiniteTimeAction* a, FiniteTimeAction* b, More... more) {
        return create(std::vector<FiniteTimeAction*>{a, b, static_cast<FiniteTimeAction*>(more)...});
    }
    static Sequence* createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b);
    // From an engine array of actions.
    static Sequence* create(Array* actions);
    ~Sequence() override;

    Sequence* clone() const override;
    // Null when a child has no reverse.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    const char* kind() const override { return "Sequence"; }
    const std::vector<FiniteTimeAction*>& getActions() const { return m_actions; }

private:
    static Sequence* make(const std::vector<FiniteTimeAction*>& actions, bool copy);
    void stopCurrent();

    std::vector<FiniteTimeAction*> m_actions;
    std::vector<Ticks> m_starts;
    int m_current = -1;           // the last child started
    bool m_currentRunning = false;
    unsigned m_run = 0;           // changes on every start and stop
};

// Runs its actions together; it ends with the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    template <class... More>
    static Spawn* create(FiniteTimeAction* a, FiniteTimeAction* b, More... more) {
        return create(std::vector<FiniteTimeAction*>{a, b, static_cast<FiniteTimeAction*>(more)...});
    }
    static Spawn* createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b);
    static Spawn* create(Array* actions);
    ~Spawn() override;

    Spawn* clone() const override;
    // Each child reversed and placed so that it ends where the original began.
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    const char* kind() const override { return "Spawn"; }
    const std::vector<FiniteTimeAction*>& getActions() const { return m_actions; }

private:
    static Spawn* make(const std::vector<FiniteTimeAction*>& actions, bool copy);

    std::vector<FiniteTimeAction*> m_actions;
    std::vector<char> m_running;
    unsigned m_run = 0;
};

// Runs an action a number of times; each time starts from the target's state at that moment.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;

    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    const char* kind() const override { return "Repeat"; }
    FiniteTimeAction* getInnerAction() const { return m_inner; }
    unsigned int getTimes() const { return m_times; }
    // Repetitions finished so far.
    unsigned int completedCycles() const { return m_completed; }

private:
    static Repeat* make(FiniteTimeAction* inner, unsigned int times, bool copy);

    FiniteTimeAction* m_inner = nullptr;
    unsigned int m_times = 1;
    unsigned int m_cycle = 0;
    unsigned int m_completed = 0;
    bool m_innerRunning = false;
    unsigned m_run = 0;
};

// Runs an interval action again and again; the time past the end of one cycle goes into the
// next. Never done; stop it by tag, by pointer or with all of the node's actions.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(Ticks dt) override;
    const char* kind() const override { return "RepeatForever"; }
    ActionInterval* getInnerAction() const { return m_inner; }
    unsigned long completedCycles() const { return m_completed; }

private:
    static RepeatForever* make(ActionInterval* inner, bool copy);

    ActionInterval* m_inner = nullptr;
    unsigned long m_completed = 0;
    bool m_innerRunning = false;
    unsigned m_run = 0;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float seconds);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(double) override {}
    const char* kind() const override { return "DelayTime"; }
};

// ---- position

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float seconds, const Point& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;
    const char* kind() const override { return "MoveBy"; }
    const Point& getDelta() const { return m_delta; }

protected:
    Point m_delta;
    PathTrack m_path;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float seconds, const Point& position);
    MoveTo* clone() const override;
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(double t) override;
    const char* kind() const override { return "MoveTo"; }
    const Point& getEndPosition() const { return m_end; }

private:
    Point m_end;
};

// Jumps along a straight line: each of the jumps is a parabola of the given height.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float seconds, const Point& delta, float height, int jumps);
    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;
    const char* kind() const override { return "JumpBy"; }
    const Point& getDelta() const { return m_delta; }
    float getHeight() const { return m_height; }
    int getJumps() const { return m_jumps; }

protected:
    Point pointAt(double t) const;

    Point m_delta;
    float m_height = 0;
    int m_jumps = 1;
    PathTrack m_path;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float seconds, const Point& position, float height, int jumps);
    JumpTo* clone() const override;
    JumpTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(double t) override;
    const char* kind() const override { return "JumpTo"; }
    const Point& getEndPosition() const { return m_end; }

private:
    Point m_end;
};

// A cubic Bézier path: the start, two control points and the end.
struct BezierConfig {
    Point controlPoint1;
    Point controlPoint2;
    Point endPosition;
};

// Points of the configuration relative to the start position.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float seconds, const BezierConfig& config);
    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;
    const char* kind() const override { return "BezierBy"; }
    const BezierConfig& getConfig() const { return m_config; }

protected:
    BezierConfig m_config;  // as given
    BezierConfig m_rel;     // relative to the start
    PathTrack m_path;
};

// Points of the configuration in the parent's space.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float seconds, const BezierConfig& config);
    BezierTo* clone() const override;
    BezierTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(double t) override;
    const char* kind() const override { return "BezierTo"; }
};

// A smooth path through points. Tension 0 is the Catmull-Rom curve; at 1 the path runs
// straight from point to point, slowing at each. The points are relative to the start.
class CardinalSplineBy : public ActionInterval {
public:
    static CardinalSplineBy* create(float seconds, const std::vector<Point>& points, float tension);
    CardinalSplineBy* clone() const override;
    CardinalSplineBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;
    const char* kind() const override { return "CardinalSplineBy"; }
    const std::vector<Point>& getPoints() const { return m_points; }
    float getTension() const { return m_tension; }

protected:
    Point pathAt(double t) const;  // relative to the start
    virtual Point origin() const { return m_path.start; }

    std::vector<Point> m_points;
    float m_tension = 0;
    PathTrack m_path;
};

// Through points in the parent's space.
class CardinalSplineTo : public CardinalSplineBy {
public:
    static CardinalSplineTo* create(float seconds, const std::vector<Point>& points, float tension);
    CardinalSplineTo* clone() const override;
    CardinalSplineTo* reverse() const override;
    const char* kind() const override { return "CardinalSplineTo"; }

protected:
    Point origin() const override { return m_path.drift; }
};

// Cardinal splines of tension 0.
class CatmullRomBy : public CardinalSplineBy {
public:
    static CatmullRomBy* create(float seconds, const std::vector<Point>& points);
    CatmullRomBy* clone() const override;
    const char* kind() const override { return "CatmullRomBy"; }
};

class CatmullRomTo : public CardinalSplineTo {
public:
    static CatmullRomTo* create(float seconds, const std::vector<Point>& points);
    CatmullRomTo* clone() const override;
    const char* kind() const override { return "CatmullRomTo"; }
};

// ---- scale and rotation

// Negative scales mirror the target.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float seconds, float scale);
    static ScaleTo* create(float seconds, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;
    const char* kind() const override { return "ScaleTo"; }
    float getEndScaleX() const { return m_endX; }
    float getEndScaleY() const { return m_endY; }

protected:
    float m_startX = 1, m_startY = 1;
    float m_endX = 1, m_endY = 1;
};

// Multiplies the target's scale by the factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float seconds, float scale);
    static ScaleBy* create(float seconds, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
    const char* kind() const override { return "ScaleBy"; }
    float getFactorX() const { return m_byX; }
    float getFactorY() const { return m_byY; }

private:
    float m_byX = 1, m_byY = 1;
};

// Turns the shortest way to the angle (degrees, clockwise) and ends exactly on it.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float seconds, float angle);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;
    const char* kind() const override { return "RotateTo"; }
    float getAngle() const { return m_angle; }

private:
    float m_angle = 0;
    float m_start = 0;
    float m_diff = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float seconds, float deltaAngle);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;
    const char* kind() const override { return "RotateBy"; }
    float getDeltaAngle() const { return m_delta; }

private:
    float m_delta = 0;
    float m_start = 0;
};

// ---- opacity and colour (targets without RGBAProtocol are left alone)

// From the target's opacity to the given one.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float seconds, unsigned char opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;
    const char* kind() const override { return "FadeTo"; }
    unsigned char getToOpacity() const { return m_to; }

protected:
    unsigned char m_from = 0;
    unsigned char m_to = 0;
};

// From transparent to opaque, whatever the opacity was.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float seconds);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;
    const char* kind() const override { return "FadeIn"; }
};

// From opaque to transparent, whatever the opacity was.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float seconds);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;
    const char* kind() const override { return "FadeOut"; }
};

// Fades out over the first half and back in over the second: opacity is (1 − t)·255 up to
// half way and t·255 after it, truncated.
class FadeInOut : public ActionInterval {
public:
    static FadeInOut* create(float seconds);
    FadeInOut* clone() const override;
    FadeInOut* reverse() const override;
    void update(double t) override;
    const char* kind() const override { return "FadeInOut"; }
    static unsigned char opacityAt(double t);
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float seconds, unsigned char r, unsigned char g, unsigned char b);
    static TintTo* create(float seconds, const Color3B& c);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;
    const char* kind() const override { return "TintTo"; }
    const Color3B& getToColor() const { return m_to; }

private:
    Color3B m_from, m_to;
};

// Adds signed amounts to the colour; each channel stays within 0-255.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float seconds, short dr, short dg, short db);
    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;
    const char* kind() const override { return "TintBy"; }
    short getDeltaR() const { return m_dr; }
    short getDeltaG() const { return m_dg; }
    short getDeltaB() const { return m_db; }

private:
    short m_dr = 0, m_dg = 0, m_db = 0;
    Color3B m_from;
};

// Hides and shows the target `times` times: hidden in the first half of each blink, shown in
// the second. The visibility the target had at the start comes back when it ends or stops.
class Blink : public ActionInterval {
public:
    static Blink* create(float seconds, unsigned int times);
    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    const char* kind() const override { return "Blink"; }
    unsigned int getTimes() const { return m_times; }

private:
    unsigned int m_times = 1;
    bool m_originalVisible = true;
};

// Swings the view around the target (angles in degrees); the state is recorded on the node
// (Node::getCamera), as nothing is drawn.
class OrbitCamera : public ActionInterval {
public:
    static OrbitCamera* create(float seconds, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                               float angleX, float deltaAngleX);
    OrbitCamera* clone() const override;
    OrbitCamera* reverse() const override;
    void update(double t) override;
    const char* kind() const override { return "OrbitCamera"; }
    float getRadius() const { return m_radius; }
    float getDeltaRadius() const { return m_deltaRadius; }
    float getAngleZ() const { return m_angleZ; }
    float getDeltaAngleZ() const { return m_deltaAngleZ; }
    float getAngleX() const { return m_angleX; }
    float getDeltaAngleX() const { return m_deltaAngleX; }

private:
    float m_radius = 1, m_deltaRadius = 0;
    float m_angleZ = 0, m_deltaAngleZ = 0;
    float m_angleX = 0, m_deltaAngleX = 0;
};

} // namespace eng
