/*
 * Plays named keyframe sequences on the nodes of a loaded layout. loadSequences turns JSON into
 * sequences of tracks, each track driving one property of one node, and logs bad entries instead
 * of giving up on the whole list. Starting a sequence sets the current one and schedules a timer
 * on the root; each tick goes through advance, which uses up any tween, samples the tracks and
 * moves on to a chained sequence. The current sequence and the tween starts are pointers into the
 * loaded list, so that list must not move while something runs.
 */
#include "LayoutAnimation.h"
#include "LayoutLoaders.h"
#include "Director.h"
#include "Log.h"
#include <nlohmann/json.hpp>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

using json = nlohmann::json;

// ---- easing

double layoutEase(LayoutEasing e, double t, double rate) {
    // Both ends are pinned here, so a finished segment lands exactly on its target whichever curve
    // is used. Instant therefore stays at 0 until t reaches 1.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const double pi = M_PI;
    switch (e) {
    case LayoutEasing::Instant: return 0;
    case LayoutEasing::Linear: return t;
    case LayoutEasing::EaseIn: return std::pow(t, rate);
    case LayoutEasing::EaseOut: return 1 - std::pow(1 - t, rate);
    case LayoutEasing::EaseInOut:
        // Two mirrored halves meet at 0.5. With rate 2, t = 0.25 gives 0.5 × 0.5² = 0.125 and t =
        // 0.75 gives 1 - 0.125 = 0.875.
        return t < 0.5 ? 0.5 * std::pow(2 * t, rate) : 1 - 0.5 * std::pow(2 * (1 - t), rate);
    case LayoutEasing::SineIn: return 1 - std::cos(t * pi / 2);
    case LayoutEasing::SineOut: return std::sin(t * pi / 2);
    case LayoutEasing::SineInOut: return -0.5 * (std::cos(pi * t) - 1);
    case LayoutEasing::BackIn: {
        const double s = 1.70158;
        // Dips below 0 before rising: t = 0.5 gives about -0.088. Callers must accept results
        // outside 0 to 1 from the back and elastic curves.
        return t * t * ((s + 1) * t - s);
    }
    case LayoutEasing::BackOut: {
        const double s = 1.70158;
        double u = t - 1;
        return u * u * ((s + 1) * u + s) + 1;
    }
    case LayoutEasing::BounceOut: {
        // Four parabolas of the same steepness, each shifted to its own centre and raised so that
        // they join at 1. For t = 0.5 the second applies: t becomes about -0.045 and the result is
        // 0.765625.
        if (t < 1 / 2.75) return 7.5625 * t * t;
        if (t < 2 / 2.75) {
            t -= 1.5 / 2.75;
            return 7.5625 * t * t + 0.75;
        }
        if (t < 2.5 / 2.75) {
            t -= 2.25 / 2.75;
            return 7.5625 * t * t + 0.9375;
        }
        t -= 2.625 / 2.75;
        return 7.5625 * t * t + 0.984375;
    }
    case LayoutEasing::ElasticOut: {
        const double period = 0.3;
        // A decaying sine around 1 that overshoots early: t = 0.15 gives about 1.35.
        return std::pow(2, -10 * t) * std::sin((t - period / 4) * (2 * pi) / period) + 1;
    }
    }
    return t;
}

// Matches the exact, case-sensitive name. On failure out is left alone, so a keyframe with an
// unknown easing keeps the one it was built with.
bool layoutEasingFromName(const std::string& n, LayoutEasing& out) {
    static const std::pair<const char*, LayoutEasing> names[] = {
        {"instant", LayoutEasing::Instant},     {"linear", LayoutEasing::Linear},
        {"easeIn", LayoutEasing::EaseIn},       {"easeOut", LayoutEasing::EaseOut},
        {"easeInOut", LayoutEasing::EaseInOut}, {"sineIn", LayoutEasing::SineIn},
        {"sineOut", LayoutEasing::SineOut},     {"sineInOut", LayoutEasing::SineInOut},
        {"backIn", LayoutEasing::BackIn},       {"backOut", LayoutEasing::BackOut},
        {"bounceOut", LayoutEasing::BounceOut}, {"elasticOut", LayoutEasing::ElasticOut},
    };
    for (auto& p : names)
        if (n == p.first) {
            out = p.second;
            return true;
        }
    return false;
}

// ---- manager

namespace {

// What the root's timer holds: a reference to the manager. It is given back through the
// pool, because the timer is destroyed inside the scheduler, where deleting the manager
// (and with it possibly the root) must not happen.
struct ManagerHold {
    LayoutAnimationManager* m;
    explicit ManagerHold(LayoutAnimationManager* x) : m(x) { m->retain(); }
    // Copying the timer's callback copies the hold, so each copy takes its own reference and its
    // destructor gives back just that one.
    ManagerHold(const ManagerHold& o) : m(o.m) { m->retain(); }
    ManagerHold& operator=(const ManagerHold&) = delete;
    ~ManagerHold() { m->autorelease(); }
};

// Gives getRunningSequenceName something lasting to return by reference when nothing runs.
const std::string& emptyString() {
    static const std::string s;
    return s;
}

} // namespace

LayoutAnimationManager::LayoutAnimationManager(Node* root, const std::string& fileName)
    : m_root(root), m_fileName(fileName) {
    if (m_root) m_root->retain();
    // The object's address makes the key differ between managers alive at the same time, so two of
    // them can keep separate timers on one root.
    m_timerKey = "layout.timeline." + std::to_string(reinterpret_cast<std::uintptr_t>(this));
}

// Gives back the references taken while loading: one per sprite frame key, one per track's node,
// and the root's from the constructor.
LayoutAnimationManager::~LayoutAnimationManager() {
    for (Sequence& s : m_sequences)
        for (Track& t : s.tracks) {
            for (Keyframe& k : t.keys)
                if (k.frame) k.frame->release();
            if (t.node) t.node->release();
        }
    if (m_root) m_root->release();
}

void LayoutAnimationManager::error(const std::string& msg) const {
    log("error: layout %s: %s", m_fileName.c_str(), msg.c_str());
}

const LayoutAnimationManager::Sequence* LayoutAnimationManager::findSequence(const std::string& name) const {
    for (const Sequence& s : m_sequences)
        if (s.name == name) return &s;
    return nullptr;
}

std::vector<std::string> LayoutAnimationManager::getSequenceNames() const {
    std::vector<std::string> out;
    for (const Sequence& s : m_sequences) out.push_back(s.name);
    return out;
}

// Gives -1 for an unknown name, which keeps it apart from a real sequence of length 0. The time of
// a chained sequence is not added.
float LayoutAnimationManager::getSequenceDuration(const std::string& name) const {
    const Sequence* s = findSequence(name);
    return s ? static_cast<float>(ticksToSeconds(s->duration)) : -1.0f;
}

// Needs exactly n numbers. out may be partly written when this returns false, so its contents
// count only on true.
static bool floats(const json& v, size_t n, float* out) {
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

// Converts one JSON value into the keyframe's numbers, or into a retained sprite frame, according
// to the track's property. On false the caller drops the keyframe; an empty err then means that
// the problem has already been logged.
bool LayoutAnimationManager::readValue(const json& v, Track& track, Keyframe& k, std::string& err) {
    switch (track.property) {
    case Property::Position: {
        Node* parent = track.node->getParent();
        // Positions are resolved once, against the parent's size at load time. Resizing the parent
        // later does not move the keyframes.
        Size ps = parent ? parent->getContentSize() : Director::shared()->getWinSize();
        Point p;
        if (!layout_detail::parsePosition(v, ps, p, err)) return false;
        k.v[0] = p.x;
        k.v[1] = p.y;
        return true;
    }
    case Property::Scale:
        if (v.is_number()) {
            // A single number scales both axes, so 2 is the same as [2, 2].
            k.v[0] = k.v[1] = v.get<float>();
            return true;
        }
        if (floats(v, 2, k.v)) return true;
        err = "a scale should be a number or [sx, sy]";
        return false;
    case Property::Rotation:
        if (!v.is_number()) {
            err = "a rotation should be a number";
            return false;
        }
        k.v[0] = v.get<float>();
        return true;
    case Property::Opacity:
        if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 255) {
            err = "an opacity should be a number from 0 to 255";
            return false;
        }
        k.v[0] = v.get<float>();
        return true;
    case Property::Visible:
        if (!v.is_boolean()) {
            err = "a visible value should be true or false";
            return false;
        }
        k.v[0] = v.get<bool>() ? 1.0f : 0.0f;
        return true;
    case Property::Color:
        if (!floats(v, 3, k.v) || *std::min_element(k.v, k.v + 3) < 0 || *std::max_element(k.v, k.v + 3) > 255) {
            err = "a color should be [r, g, b] from 0 to 255";
            return false;
        }
        return true;
    case Property::SpriteFrame: {
        std::string frame;
        if (v.is_string()) {
            frame = v.get<std::string>();
        } else if (v.is_object() && v.contains("frame") && v["frame"].is_string()) {
            frame = v["frame"].get<std::string>();
            // The sheet is loaded before the lookup below, so that its frames can be found by
            // name.
            if (v.contains("plist") && v["plist"].is_string())
                SpriteFrameCache::shared().addSpriteFramesWithFile(v["plist"].get<std::string>());
        } else {
            err = "a sprite frame should be a frame name or {\"frame\", \"plist\"}";
            return false;
        }
        k.frame = SpriteFrameCache::shared().spriteFrameByName(frame);  // a missing frame is logged there
        if (!k.frame) return false;
        // Retained only after every failure exit, so a dropped keyframe holds no reference. The
        // manager's destructor releases it.
        k.frame->retain();
        return true;
    }
    }
    return false;
}

// Fills out from one track object. False means the track must be dropped, and each of those exits
// comes before the node is retained. Once the node is retained the result is true, even with no
// usable keyframes, so that the track is stored and the destructor can release the node.
bool LayoutAnimationManager::readTrack(const json& t, const std::string& seqName, Ticks duration,
                                       const std::function<Node*(const std::string&)>& findNode, Track& out) {
    std::string where = "timeline \"" + seqName + "\": ";
    if (!t.is_object()) {
        error(where + "a track should be an object");
        return false;
    }
    std::string nodeRef = t.contains("node") && t["node"].is_string() ? t["node"].get<std::string>() : std::string();
    std::string prop = t.contains("property") && t["property"].is_string() ? t["property"].get<std::string>() : "";
    static const std::pair<const char*, Property> props[] = {
        {"position", Property::Position}, {"scale", Property::Scale},     {"rotation", Property::Rotation},
        {"opacity", Property::Opacity},   {"visible", Property::Visible}, {"color", Property::Color},
        {"spriteFrame", Property::SpriteFrame},
    };
    bool known = false;
    for (auto& p : props)
        if (prop == p.first) {
            out.property = p.second;
            known = true;
        }
    if (!known) {
        error(where + "unknown property \"" + prop + "\"");
        return false;
    }
    Node* node = findNode(nodeRef);
    if (!node) {
        error(where + "no node \"" + nodeRef + "\"");
        return false;
    }
    where += "\"" + nodeRef + "\" " + prop + ": ";
    // Both casts may give null. The checks below reject a track whose property needs the missing
    // interface, which lets applyValue and readCurrent use these pointers without testing them.
    out.rgba = dynamic_cast<RGBAProtocol*>(node);
    out.sprite = dynamic_cast<Sprite*>(node);
    if ((out.property == Property::Opacity || out.property == Property::Color) && !out.rgba) {
        error(where + "the node has no " + prop);
        return false;
    }
    if (out.property == Property::SpriteFrame && !out.sprite) {
        error(where + "the node is not a sprite");
        return false;
    }
    out.node = node;
    node->retain();
    auto keys = t.find("keyframes");
    if (keys == t.end() || !keys->is_array()) {
        error(where + "\"keyframes\" should be a list");
        return true;
    }
    for (const json& kj : *keys) {
        Keyframe k;
        if (!kj.is_object() || !kj.contains("time") || !kj["time"].is_number() || !kj.contains("value")) {
            error(where + "a keyframe needs \"time\" and \"value\"");
            continue;
        }
        k.time = secondsToTicks(kj["time"].get<double>());
        if (k.time < 0 || k.time > duration) {
            error(where + "a keyframe lies outside the sequence");
            // Clamped rather than dropped: in a 2 second sequence a key at 3 seconds moves to the
            // end and one at -1 moves to the start.
            k.time = std::max<Ticks>(0, std::min(k.time, duration));
        }
        if (kj.contains("easing")) {
            std::string e = kj["easing"].is_string() ? kj["easing"].get<std::string>() : std::string();
            if (!layoutEasingFromName(e, k.easing)) error(where + "unknown easing \"" + e + "\"");
        }
        if (kj.contains("rate") && kj["rate"].is_number()) k.rate = kj["rate"].get<float>();
        std::string err;
        if (!readValue(kj["value"], out, k, err)) {
            if (!err.empty()) error(where + err);
            continue;
        }
        out.keys.push_back(k);
    }
    // applyAt searches the keys by binary search, so they must be in time order. Equal times are
    // allowed and the stable sort keeps their file order, which matters because the later of two
    // equal keys wins.
    if (!std::is_sorted(out.keys.begin(), out.keys.end(),
                        [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; })) {
        error(where + "keyframes are out of order");
        std::stable_sort(out.keys.begin(), out.keys.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    }
    return true;
}

void LayoutAnimationManager::loadSequences(const json& seqs, const std::function<Node*(const std::string&)>& findNode) {
    if (!seqs.is_array()) {
        error("\"sequences\" should be a list");
        return;
    }
    for (const json& sj : seqs) {
        if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string()) {
            error("a sequence needs a \"name\"");
            continue;
        }
        Sequence s;
        s.name = sj["name"].get<std::string>();
        // The first sequence with a name is kept and later ones are skipped, since lookups go by
        // name.
        if (findSequence(s.name)) {
            error("two sequences are named \"" + s.name + "\"");
            continue;
        }
        if (!sj.contains("duration") || !sj["duration"].is_number() || sj["duration"].get<double>() < 0)
            error("timeline \"" + s.name + "\" needs a \"duration\" in seconds");
        else
            s.duration = secondsToTicks(sj["duration"].get<double>());
        if (sj.contains("chained")) {
            if (sj["chained"].is_string()) s.chained = sj["chained"].get<std::string>();
            else error("timeline \"" + s.name + "\": \"chained\" should be a sequence name");
        }
        if (sj.contains("tracks")) {
            if (!sj["tracks"].is_array()) {
                error("timeline \"" + s.name + "\": \"tracks\" should be a list");
            } else {
                for (const json& tj : sj["tracks"]) {
                    Track t;
                    if (readTrack(tj, s.name, s.duration, findNode, t)) s.tracks.push_back(std::move(t));
                }
            }
        }
        for (auto it = sj.begin(); it != sj.end(); ++it)
            if (it.key() != "name" && it.key() != "duration" && it.key() != "chained" && it.key() != "tracks")
                error("timeline \"" + s.name + "\": unknown key \"" + it.key() + "\"");
        m_sequences.push_back(std::move(s));
    }
    // Checked after the whole list is in, so a sequence may chain to one that stands later in the
    // file. An unknown target is only logged; at run time the chain simply ends there.
    for (const Sequence& s : m_sequences)
        if (!s.chained.empty() && !findSequence(s.chained))
            error("timeline \"" + s.name + "\" is chained to unknown \"" + s.chained + "\"");
}

// ---- running

void LayoutAnimationManager::runAnimationsForSequenceNamed(const std::string& name) {
    runAnimationsForSequenceNamedTweenDuration(name, 0.0f);
}

// An unknown name is logged and leaves whatever is running untouched. A tween of zero or less
// starts the sequence directly.
void LayoutAnimationManager::runAnimationsForSequenceNamedTweenDuration(const std::string& name, float tweenSeconds) {
    const Sequence* s = findSequence(name);
    if (!s) {
        logMissingResource("timeline", (m_fileName.empty() ? std::string("(no layout)") : m_fileName) + " " + name);
        return;
    }
    start(s, tweenSeconds > 0 ? secondsToTicks(tweenSeconds) : 0);
}

void LayoutAnimationManager::start(const Sequence* s, Ticks tween) {
    RefGuard self(this);
    // Tells finishCurrent that a callback has started a sequence, even if it is the same one
    // again.
    ++m_generation;
    m_current = s;
    m_runningName = s->name;
    m_elapsed = 0;
    m_tweenTotal = m_tweenLeft = tween;
    m_tweenFrom.clear();
    if (tween > 0) {
        for (const Track& t : s->tracks) {
            // Only a track with a key at time 0 has a starting pose to blend towards. The others
            // keep their node's current value until their first key is reached.
            if (t.keys.empty() || t.keys.front().time != 0) continue;
            TweenStart ts{&t, {0, 0, 0}};
            readCurrent(t, ts.v);
            m_tweenFrom.push_back(ts);
        }
    } else {
        // Without a tween the first pose shows at once instead of waiting for the timer's next
        // tick.
        applyAt(*s, 0);
    }
    startTimer();
}

// Freezes the nodes as they are; nothing jumps to the end or back to the start. No finish callback
// is called.
void LayoutAnimationManager::stopAnimations() {
    ++m_generation;
    m_current = nullptr;
    m_runningName.clear();
    m_tweenLeft = m_tweenTotal = 0;
    stopTimer();
}

bool LayoutAnimationManager::isRunning() const {
    // The timer is asked as well, so a sequence whose timer was removed, or that never had a root
    // to run on, does not count as running.
    return m_current && m_root && Scheduler::shared().isScheduled(m_timerKey, m_root);
}

const std::string& LayoutAnimationManager::getRunningSequenceName() const {
    return isRunning() ? m_runningName : emptyString();
}

void LayoutAnimationManager::startTimer() {
    if (!m_root) return;
    // The callback's copy of the hold keeps the manager alive for as long as the timer exists, so
    // a playing sequence needs no other owner.
    ManagerHold hold(this);
    // Scheduling again while the timer runs changes nothing.
    m_root->schedule(m_timerKey, [hold](float dt) { hold.m->advance(secondsToTicks(dt)); }, 0.0f);
}

void LayoutAnimationManager::stopTimer() {
    if (m_root) m_root->unschedule(m_timerKey);
}

// Spends one frame's time, first on the tween, then on the sequence, then on whatever is chained
// to it. With a duration of 100 ticks, 95 elapsed and dt = 12, the sequence is sampled at 100 and
// the 7 ticks left over go to the next one, so chains do not drift.
void LayoutAnimationManager::advance(Ticks dt) {
    RefGuard self(this);
    // A chain of short sequences may end several times in one frame; never loop forever.
    for (int ends = 0; m_current && ends < 64; ++ends) {
        const Sequence& s = *m_current;
        if (m_tweenLeft > 0) {
            Ticks use = std::min(dt, m_tweenLeft);
            m_tweenLeft -= use;
            dt -= use;
            if (m_tweenLeft > 0) {
                // The part of the tween already done: 30 of 40 ticks left gives 0.25.
                applyTween(1.0 - static_cast<double>(m_tweenLeft) / static_cast<double>(m_tweenTotal));
                return;
            }
            m_tweenFrom.clear();
            applyAt(s, 0);
            // The tween used the whole frame and the first pose is in place. A sequence of no
            // length goes on instead and finishes in this same frame.
            if (dt == 0 && s.duration > 0) return;
        }
        m_elapsed += dt;
        if (m_elapsed < s.duration) {
            applyAt(s, m_elapsed);
            return;
        }
        dt = m_elapsed - s.duration;
        m_elapsed = s.duration;
        // Sampled at exactly the duration, so the final keys are reached even when the frame
        // overshoots, and before any callback sees the nodes.
        applyAt(s, s.duration);
        if (!finishCurrent()) return;
        // The chained sequence takes the rest of this frame, unless it has no length.
        if (m_current->duration == 0) return;
    }
}

// Reports the end of the current sequence and starts the chained one. True means that a chained
// sequence is now current and may take the remaining time; false means that a callback took over
// or that nothing follows.
bool LayoutAnimationManager::finishCurrent() {
    std::string name = m_current->name;
    std::string next = m_current->chained;
    // Cleared before the callbacks, so they see no running sequence and may start one themselves.
    // The names were copied above because m_current is gone from here on.
    m_current = nullptr;
    m_runningName.clear();
    unsigned long gen = ++m_generation;
    if (m_delegate) m_delegate->onTimelineFinished(this, name);
    if (m_finished) {
        // Called through a copy, so the callback may replace m_finished while it runs.
        auto fn = m_finished;
        fn(name);
    }
    if (gen != m_generation) return false;  // a callback started or stopped a sequence
    if (const Sequence* n = next.empty() ? nullptr : findSequence(next)) {
        start(n, 0);
        return true;
    }
    stopTimer();
    return false;
}

// ---- sampling

void LayoutAnimationManager::applyAt(const Sequence& s, Ticks t) {
    for (const Track& track : s.tracks) {
        const auto& keys = track.keys;
        if (keys.empty() || t < keys.front().time) continue;
        // The last key at or before t.
        size_t i = static_cast<size_t>(
            std::upper_bound(keys.begin(), keys.end(), t, [](Ticks x, const Keyframe& k) { return x < k.time; }) -
            keys.begin() - 1);
        const Keyframe& a = keys[i];
        // Flags and frames cannot be blended, and the last key has nothing after it to blend with,
        // so these hold the value of key a.
        bool step = track.property == Property::Visible || track.property == Property::SpriteFrame ||
                    a.easing == LayoutEasing::Instant || i + 1 == keys.size();
        if (step) {
            applyValue(track, a.v, a.frame);
            continue;
        }
        const Keyframe& b = keys[i + 1];
        // The next key lies strictly after t, because the search took the last key at or before
        // it, so the divisor is above zero even with equal key times. Linear keys of 0 at tick 0
        // and 200 at tick 100 give f = 0.25 and a value of 50 at tick 25.
        double f = static_cast<double>(t - a.time) / static_cast<double>(b.time - a.time);
        f = layoutEase(a.easing, f, a.rate);
        float v[3];
        for (int c = 0; c < 3; ++c) v[c] = static_cast<float>(a.v[c] + (b.v[c] - a.v[c]) * f);
        applyValue(track, v, nullptr);
    }
}

// Clamps before rounding, because easing can overshoot: a fade from 0 to 255 may reach about 277
// with backOut, which becomes 255 instead of wrapping round.
static unsigned char toByte(float f) {
    return static_cast<unsigned char>(std::lround(std::max(0.0f, std::min(255.0f, f))));
}

void LayoutAnimationManager::applyValue(const Track& track, const float* v, SpriteFrame* frame) {
    Node* n = track.node;
    switch (track.property) {
    case Property::Position: n->setPosition(Point(v[0], v[1])); break;
    case Property::Scale:
        n->setScaleX(v[0]);
        n->setScaleY(v[1]);
        break;
    case Property::Rotation: n->setRotation(v[0]); break;
    case Property::Opacity: track.rgba->setOpacity(toByte(v[0])); break;
    case Property::Visible: n->setVisible(v[0] != 0); break;
    case Property::Color: track.rgba->setColor(Color3B(toByte(v[0]), toByte(v[1]), toByte(v[2]))); break;
    case Property::SpriteFrame:
        if (frame) track.sprite->setDisplayFrame(frame);
        break;
    }
}

// The reverse of applyValue, using the same slots of v, so that a tween can blend from the node's
// present state. A sprite frame has no number and leaves v unchanged.
void LayoutAnimationManager::readCurrent(const Track& track, float* v) const {
    Node* n = track.node;
    switch (track.property) {
    case Property::Position:
        v[0] = n->getPositionX();
        v[1] = n->getPositionY();
        break;
    case Property::Scale:
        v[0] = n->getScaleX();
        v[1] = n->getScaleY();
        break;
    case Property::Rotation: v[0] = n->getRotation(); break;
    case Property::Opacity: v[0] = track.rgba->getOpacity(); break;
    case Property::Visible: v[0] = n->isVisible() ? 1.0f : 0.0f; break;
    case Property::Color: {
        const Color3B& c = track.rgba->getColor();
        v[0] = c.r;
        v[1] = c.g;
        v[2] = c.b;
        break;
    }
    case Property::SpriteFrame: break;
    }
}

// Blends in a straight line from the captured values to each track's first key; the key's easing
// plays no part. From x = 10 to x = 50, f = 0.25 gives 20.
void LayoutAnimationManager::applyTween(double f) {
    for (const TweenStart& ts : m_tweenFrom) {
        const Track& t = *ts.track;
        // Steps happen when the tween ends.
        if (t.property == Property::Visible || t.property == Property::SpriteFrame) continue;
        const Keyframe& to = t.keys.front();
        float v[3];
        for (int c = 0; c < 3; ++c) v[c] = static_cast<float>(ts.v[c] + (to.v[c] - ts.v[c]) * f);
        applyValue(t, v, nullptr);
    }
}

} // namespace eng
