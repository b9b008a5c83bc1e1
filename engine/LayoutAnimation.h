#pragma once
// Named timelines of a layout file. Each read layout has one animation manager; it runs one
// sequence at a time on a per-frame timer of the layout's root, so a timeline follows the
// engine clock and its time scale, waits while the root is off the stage and stops when the
// root is cleaned up. Time is counted in exact ticks: a sequence ends on the frame its
// duration has elapsed.
#include "Node.h"
#include "Sprite.h"
#include <nlohmann/json_fwd.hpp>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class LayoutAnimationManager;

class LayoutTimelineDelegate {
public:
    virtual ~LayoutTimelineDelegate() = default;
    // Called on the frame a sequence ends (not when it is stopped or replaced).
    virtual void onTimelineFinished(LayoutAnimationManager* manager, const std::string& name) = 0;
};

enum class LayoutEasing {
    Instant, Linear, EaseIn, EaseOut, EaseInOut, SineIn, SineOut, SineInOut, BackIn, BackOut, BounceOut,
    ElasticOut
};
// Progress t in [0, 1] eased; rate is the power of the ease in/out curves.
double layoutEase(LayoutEasing e, double t, double rate);
bool layoutEasingFromName(const std::string& name, LayoutEasing& out);

class LayoutAnimationManager : public Ref {
public:
    // The manager keeps the root and every animated node alive as long as it lives; a
    // running sequence keeps the manager alive until it ends. Root may be null (a manager
    // with no timelines, for a failed read).
    LayoutAnimationManager(Node* root, const std::string& fileName);
    ~LayoutAnimationManager() override;

    // Reads the layout's "sequences"; nodes are found by name, id or path.
    void loadSequences(const nlohmann::json& sequences, const std::function<Node*(const std::string&)>& findNode);

    Node* getRootNode() const { return m_root; }
    const std::string& getFileName() const { return m_fileName; }
    bool hasSequence(const std::string& name) const { return findSequence(name) != nullptr; }
    std::vector<std::string> getSequenceNames() const;
    // Seconds; -1 when there is no such sequence.
    float getSequenceDuration(const std::string& name) const;
    const std::string& getAutoPlaySequenceName() const { return m_autoPlay; }
    void setAutoPlaySequenceName(const std::string& name) { m_autoPlay = name; }

    // Starts a sequence from its beginning, replacing the running one; the state at time 0
    // is applied at once. An unknown name is logged as a missing resource.
    void runAnimationsForSequenceNamed(const std::string& name);
    // The same after moving every animated property from its current value to the
    // sequence's first keyframe over tweenSeconds.
    void runAnimationsForSequenceNamedTweenDuration(const std::string& name, float tweenSeconds);
    // Stops without calling the completion callbacks; nodes keep their current values.
    void stopAnimations();
    bool isRunning() const;
    // Empty when nothing runs.
    const std::string& getRunningSequenceName() const;
    // Seconds into the running sequence (after its tween).
    float getElapsed() const { return static_cast<float>(ticksToSeconds(m_elapsed)); }

    // Not retained.
    void setDelegate(LayoutTimelineDelegate* d) { m_delegate = d; }
    LayoutTimelineDelegate* getDelegate() const { return m_delegate; }
    void setTimelineFinishedCallback(std::function<void(const std::string&)> fn) { m_finished = std::move(fn); }

    // One step of the clock; the root's timer calls it every frame.
    void advance(Ticks dt);

private:
    enum class Property { Position, Scale, Rotation, Opacity, Visible, Color, SpriteFrame };
    struct Keyframe {
        Ticks time = 0;
        float v[3] = {0, 0, 0};
        SpriteFrame* frame = nullptr;  // retained
        LayoutEasing easing = LayoutEasing::Linear;
        float rate = 2;
    };
    struct Track {
        Node* node = nullptr;  // retained
        RGBAProtocol* rgba = nullptr;
        Sprite* sprite = nullptr;
        Property property = Property::Position;
        std::vector<Keyframe> keys;
    };
    struct Sequence {
        std::string name;
        Ticks duration = 0;
        std::string chained;
        std::vector<Track> tracks;
    };
    struct TweenStart {
        const Track* track;
        float v[3];
    };

    const Sequence* findSequence(const std::string& name) const;
    bool readTrack(const nlohmann::json& t, const std::string& seqName, Ticks duration,
                   const std::function<Node*(const std::string&)>& findNode, Track& out);
    bool readValue(const nlohmann::json& v, Track& track, Keyframe& k, std::string& err);
    void start(const Sequence* s, Ticks tween);
    // Ends the running sequence at its end; true when a chained sequence took over.
    bool finishCurrent();
    void applyAt(const Sequence& s, Ticks t);
    void applyValue(const Track& track, const float* v, SpriteFrame* frame);
    void readCurrent(const Track& track, float* v) const;
    void applyTween(double f);
    void startTimer();
    void stopTimer();
    void error(const std::string& msg) const;

    Node* m_root;
    std::string m_fileName;
    std::string m_timerKey;
    std::vector<Sequence> m_sequences;
    std::string m_autoPlay;
    const Sequence* m_current = nullptr;
    std::string m_runningName;
    Ticks m_elapsed = 0;
    Ticks m_tweenTotal = 0;
    Ticks m_tweenLeft = 0;
    std::vector<TweenStart> m_tweenFrom;
    unsigned long m_generation = 0;
    LayoutTimelineDelegate* m_delegate = nullptr;
    std::function<void(const std::string&)> m_finished;
};

} // namespace eng
