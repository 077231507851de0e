#include "platform/engine/components/animation.h"

#include <algorithm>

#include "platform/engine/component_kind.h"
#include "platform/engine/object_data.h"
#include "platform/engine/world.h"
#include "platform/scene/scene_reader.h"

namespace pelita {

namespace {

using nlohmann::json;

void keyframes(const json& v, const SceneReader& r, const std::string& where, std::vector<Keyframe>& out) {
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

AnimationState readState(const json& s, const SceneReader& r, const std::string& w) {
    AnimationState st;
    r.knownKeys(s, w, {"name", "length", "loop", "alpha", "x", "y", "scale", "along"});
    if (!s.is_object()) {
        r.problem(w, "expected an object");
        return st;
    }
    if (s.contains("name")) r.string(s["name"], at(w, "name"), st.name);
    if (s.contains("length")) r.number(s["length"], at(w, "length"), st.length, 0, kMaxSceneSeconds);
    if (s.contains("loop")) r.boolean(s["loop"], at(w, "loop"), st.loop);
    if (s.contains("alpha")) keyframes(s["alpha"], r, at(w, "alpha"), st.alpha);
    if (s.contains("x")) keyframes(s["x"], r, at(w, "x"), st.x);
    if (s.contains("y")) keyframes(s["y"], r, at(w, "y"), st.y);
    if (s.contains("scale")) keyframes(s["scale"], r, at(w, "scale"), st.scale);
    if (s.contains("along")) keyframes(s["along"], r, at(w, "along"), st.along);
    return st;
}

AnimationTransition readTransition(const json& t, const SceneReader& r, const std::string& w,
                                   const std::vector<AnimationState>& states) {
    AnimationTransition tr;
    r.knownKeys(t, w, {"from", "trigger", "to"});
    if (!t.is_object()) {
        r.problem(w, "expected an object");
        return tr;
    }
    if (t.contains("from")) r.string(t["from"], at(w, "from"), tr.from);
    if (t.contains("trigger")) r.string(t["trigger"], at(w, "trigger"), tr.trigger);
    if (t.contains("to")) r.string(t["to"], at(w, "to"), tr.to);
    const bool known =
        std::any_of(states.begin(), states.end(), [&](const AnimationState& s) { return s.name == tr.to; });
    if (!known) r.problem(at(w, "to"), "unknown state '" + tr.to + "'");
    return tr;
}

void read(ObjectData& d, const json& v, const SceneReader& r, const std::string& where) {
    AnimationData a;
    if (!v.is_object()) {
        r.problem(where, "expected an object");
        d.animation = a;
        return;
    }
    r.knownKeys(v, where, {"states", "transitions"});
    if (v.contains("states")) {
        const json& states = v["states"];
        if (!states.is_array()) r.problem(at(where, "states"), "expected a list of states");
        for (std::size_t i = 0; states.is_array() && i < states.size(); ++i)
            a.states.push_back(readState(states[i], r, at(at(where, "states"), i)));
    }
    if (v.contains("transitions")) {
        const json& list = v["transitions"];
        if (!list.is_array()) r.problem(at(where, "transitions"), "expected a list of transitions");
        for (std::size_t i = 0; list.is_array() && i < list.size(); ++i)
            a.transitions.push_back(readTransition(list[i], r, at(at(where, "transitions"), i), a.states));
    }
    d.animation = a;
}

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
    a.resting = st && st->loop && world.idleFor() >= World::kIdleAfter;
    a.lastAdvance = now;
}

bool moving(const ObjectData& d, Ticks now) {
    if (!d.animation) return false;
    const AnimationState* st = currentState(*d.animation);
    if (!st) return false;
    if (st->loop) return !d.animation->resting;
    return now - d.animation->stateStart < secondsToTicks(st->length);
}

void cloned(ObjectData& d) {
    if (d.animation) d.animation->resting = false;
}

const ComponentKind kAnimation{
    .key = "animation", .read = read, .advance = advance, .moving = moving, .cloned = cloned};
const ComponentRegistration registration(kAnimation);

}  // namespace
}  // namespace pelita
