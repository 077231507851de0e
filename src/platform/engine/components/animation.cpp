/*
 * Turns keyframed states from scene data into a pose for a given game time. Reading fills the
 * states first and then the transitions, whose targets are checked against those states. No
 * playback position is stored: samplePose derives it from the current time and stateStart, so
 * whatever shifts stateStart shifts the pose. The per-frame step uses this to hold a looping state
 * still while the world is idle, and moving and busy judge from the same fields whether anything
 * is left to do.
 */
#include "platform/engine/components/animation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/component_kind.h"
#include "platform/engine/object_data.h"
#include "platform/engine/world.h"
#include "platform/scene/scene_reader.h"

namespace pelita {

// Interpolates linearly between neighbouring keys and holds the first and last values outside
// them. Keys (0, 0) and (2, 10) at t = 0.5 give u = 0.25 and so 2.5. The keys are searched in list
// order, so their times must not decrease.
float sampleKeyframes(const std::vector<Keyframe>& keys, double t, float fallback) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Keyframe& a = keys[i - 1];
        const Keyframe& b = keys[i];
        // Two keys at the same time make a jump: at that time the earlier one still counts, just
        // after it the later one.
        if (t <= b.time) {
            const double span = b.time - a.time;
            const double u = span > 0 ? (t - a.time) / span : 1.0;
            return static_cast<float>(a.value + (b.value - a.value) * u);
        }
    }
    return keys.back().value;
}

// Without a valid current state the default pose comes back.
AnimationPose samplePose(const AnimationData& a, Ticks now) {
    AnimationPose pose;
    if (a.states.empty() || a.current < 0 || a.current >= static_cast<int>(a.states.size())) return pose;
    const AnimationState& s = a.states[static_cast<std::size_t>(a.current)];
    // A stateStart later than now counts as the state's beginning.
    double t = static_cast<double>(std::max<Ticks>(0, now - a.stateStart)) / kTicksPerSecond;
    // With length 2, t = 5 wraps to 1. A loop of length 0 is not wrapped, as fmod by zero gives
    // NaN.
    if (s.loop && s.length > 0) t = std::fmod(t, s.length);
    pose.alpha = sampleKeyframes(s.alpha, t, 1);
    pose.x = sampleKeyframes(s.x, t, 0);
    pose.y = sampleKeyframes(s.y, t, 0);
    pose.scale = sampleKeyframes(s.scale, t, 1);
    // An along of 0.5 with a reach of (100, -40) adds 50 to x and -20 to y, on top of their own
    // tracks.
    const float along = sampleKeyframes(s.along, t, 0);
    pose.x += along * a.reach.x;
    pose.y += along * a.reach.y;
    return pose;
}

namespace {

using nlohmann::json;

// A bad entry is left out and the rest are kept, in the order of the scene data.
void keyframes(const json& v, const SceneReader& r, const Where& where, std::vector<Keyframe>& out) {
    if (!v.is_array()) {
        r.problem(where, "expected a list of [time, value] pairs");
        return;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
        float kv[2];
        if (!r.vec(v[i], at(where, i), kv, 2, 2)) continue;
        if (kv[0] < 0 || kv[0] > kMaxSceneSeconds)  // an hour, as every scene time
            r.problem(at(where, i), "a keyframe's time is from 0 to 3600 seconds");
        else
            out.push_back({kv[0], kv[1]});
    }
}

// A track that is absent stays empty, so samplePose falls back to 1 for alpha and scale and to 0
// for the others.
AnimationState readState(const json& s, const SceneReader& r, const Where& w) {
    AnimationState st;
    r.knownKeys(s, w, {"name", "length", "loop", "alpha", "x", "y", "scale", "along"});
    if (!s.is_object()) {
        r.problem(w, "expected an object");
        return st;
    }
    if (const nlohmann::json* f = member(s, "name")) r.string(*f, at(w, "name"), st.name);
    if (const nlohmann::json* f = member(s, "length")) r.number(*f, at(w, "length"), st.length, 0, kMaxSceneSeconds);
    if (const nlohmann::json* f = member(s, "loop")) r.boolean(*f, at(w, "loop"), st.loop);
    if (const nlohmann::json* f = member(s, "alpha")) keyframes(*f, r, at(w, "alpha"), st.alpha);
    if (const nlohmann::json* f = member(s, "x")) keyframes(*f, r, at(w, "x"), st.x);
    if (const nlohmann::json* f = member(s, "y")) keyframes(*f, r, at(w, "y"), st.y);
    if (const nlohmann::json* f = member(s, "scale")) keyframes(*f, r, at(w, "scale"), st.scale);
    if (const nlohmann::json* f = member(s, "along")) keyframes(*f, r, at(w, "along"), st.along);
    return st;
}

AnimationTransition readTransition(const json& t, const SceneReader& r, const Where& w,
                                   const std::vector<AnimationState>& states) {
    AnimationTransition tr;
    r.knownKeys(t, w, {"from", "trigger", "to"});
    if (!t.is_object()) {
        r.problem(w, "expected an object");
        return tr;
    }
    if (const nlohmann::json* f = member(t, "from")) r.string(*f, at(w, "from"), tr.from);
    if (const nlohmann::json* f = member(t, "trigger")) r.string(*f, at(w, "trigger"), tr.trigger);
    if (const nlohmann::json* f = member(t, "to")) r.string(*f, at(w, "to"), tr.to);
    const bool known =
        std::any_of(states.begin(), states.end(), [&](const AnimationState& s) { return s.name == tr.to; });
    // The transition is still returned after the report, so one bad target does not drop it from
    // the list.
    if (!known) r.problem(at(w, "to"), "unknown state '" + tr.to + "'");
    return tr;
}

void read(ObjectData& d, const json& v, const SceneReader& r, const Where& where) {
    AnimationData a;
    if (!v.is_object()) {
        r.problem(where, "expected an object");
        d.animation = std::move(a);
        return;
    }
    r.knownKeys(v, where, {"states", "transitions"});
    if (v.contains("states")) {
        const json& states = v["states"];
        if (!states.is_array()) r.problem(at(where, "states"), "expected a list of states");
        // The array test is repeated in the condition because indexing a non-array by number would
        // throw after the problem was reported.
        for (std::size_t i = 0; states.is_array() && i < states.size(); ++i)
            a.states.push_back(readState(states[i], r, at(at(where, "states"), i)));
    }
    if (v.contains("transitions")) {
        const json& list = v["transitions"];
        if (!list.is_array()) r.problem(at(where, "transitions"), "expected a list of transitions");
        for (std::size_t i = 0; list.is_array() && i < list.size(); ++i)
            a.transitions.push_back(readTransition(list[i], r, at(at(where, "transitions"), i), a.states));
    }
    d.animation = std::move(a);
}

// The pointer leads into a.states and holds only until that list changes.
const AnimationState* currentState(const AnimationData& a) {
    if (a.states.empty() || a.current < 0 || a.current >= static_cast<int>(a.states.size())) return nullptr;
    return &a.states[static_cast<std::size_t>(a.current)];
}

void advance(World& world, ObjectId, ObjectData& d) {
    if (!d.animation) return;
    AnimationData& a = *d.animation;
    const Ticks now = world.now();
    // While resting, the state's start moves on with the clock: the pose stands still.
    if (a.resting) a.stateStart += now - a.lastAdvance;
    const AnimationState* st = currentState(a);
    // Decided after the shift above, so the time since lastAdvance is judged by the flag that held
    // during it.
    a.resting = st && st->loop && world.idleFor() >= World::kIdleAfter;
    a.lastAdvance = now;
}

bool moving(const ObjectData& d, Ticks now) {
    if (!d.animation) return false;
    const AnimationState* st = currentState(*d.animation);
    if (!st) return false;
    if (st->loop) return !d.animation->resting;
    // Exactly at its length the state no longer moves.
    return now - d.animation->stateStart < secondsToTicks(st->length);
}

// Keeps the copy's first advance from shifting stateStart for a rest that was the template's.
void cloned(ObjectData& d) {
    if (d.animation) d.animation->resting = false;
}

// A looping state is stepped every frame, resting or not: resting moves its clock on with the
// game's, so that its pose stands still wherever it is drawn. A state that plays once is over
// at its length; a trigger (through the handle) wakes the object for the next.
bool busy(const ObjectData& d, Ticks now) {
    if (!d.animation) return false;
    const AnimationState* st = currentState(*d.animation);
    if (d.animation->resting) return true;  // its clock is owed the time since it last moved on
    return st && (st->loop || now - d.animation->stateStart < secondsToTicks(st->length));
}

// An advance without busy would make the registration throw at start.
const ComponentKind kAnimation{
    .key = "animation", .read = read, .advance = advance, .moving = moving, .cloned = cloned, .busy = busy};
const ComponentRegistration registration(kAnimation);

}  // namespace
}  // namespace pelita
