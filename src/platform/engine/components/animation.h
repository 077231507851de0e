#pragma once

#include "platform/engine/internal.h"

#include <string>
#include <vector>

#include "platform/routine.h"
#include "platform/vec.h"

namespace pelita {

/// One keyframe of a property: value reached at a time (seconds from the state's start).
struct Keyframe {
    double time = 0;
    float value = 0;
};

struct AnimationState {
    std::string name;
    double length = 0;
    bool loop = false;
    std::vector<Keyframe> alpha, x, y, scale;  // x and y are offsets from the rest position
    // How far along its reach (AnimationData::reach) the object has moved: 0 at rest, 1 there.
    std::vector<Keyframe> along;
};

struct AnimationTransition {
    std::string from;  // "" or "*": from any state
    std::string trigger;
    std::string to;
};

/// A state machine of keyframed states switched by named triggers.
struct AnimationData {
    std::vector<AnimationState> states;
    std::vector<AnimationTransition> transitions;
    int current = 0;
    Ticks stateStart = 0;
    std::vector<std::string> triggersSet;  // every trigger ever set, for tests and the trace
    // Where `along` leads, in logical pixels from the rest position: a script sets it, so one
    // scene-made move can show the way from any piece to any place.
    Vec2 reach{};
    // A looping state rests while nobody touches the screen (see World::kIdleAfter): its clock
    // stands still, so it goes on from the same pose at the next touch.
    bool resting = false;
    Ticks lastAdvance = 0;
};

/// An animation state's values at one moment: alpha, offset from the rest position, scale.
struct AnimationPose {
    float alpha = 1, x = 0, y = 0, scale = 1;
};
/// The pose of the current state at game time `now`: keyframes interpolated linearly over
/// seconds since the state began, held at the ends, wrapped when the state loops.
AnimationPose samplePose(const AnimationData& animation, Ticks now);
/// One property: `fallback` with no keyframes, else the linear interpolation at `t`.
float sampleKeyframes(const std::vector<Keyframe>& keys, double t, float fallback);

}  // namespace pelita
