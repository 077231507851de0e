#pragma once

#include "platform/engine/internal.h"

#include "platform/assets.h"
#include "platform/routine.h"
#include "platform/scene_object.h"

namespace pelita {

class World;

/// One sound player of an object (an object may carry several).
struct PlayerData {
    const ClipInfo* clip = nullptr;
    bool playOnCreate = false;
    Ticks startDelay = 0;  // a self-starting player waits this long after its object comes on
    Ticks startAt = -1;    // when a delayed start is due; -1: none pending
    bool loop = false;
    float volume = 1;
    bool playing = false;
    Ticks playedAt = 0;
    int plays = 0;     // plays from the start so far: tells one line from the next of the same clip
    Ticks length = 0;  // 0: unknown; playing ends only by stop or replacement
    /// A voice: while it speaks every other sound is lowered (speech_duck.h).
    bool speech = false;
    Ticks duckFrom = -1;    // a speech player: when its lowering of the others began
    Ticks heardUntil = -1;  // a speech player: the last time it was heard; -1: not yet
};

/// Plays the player's current clip from its start (nothing without a clip).
void playSound(World& world, ObjectId id, int index);
/// A self-starting player's start: at once, or after its start delay.
void startOnCreate(World& world, ObjectId id, int index);

}  // namespace pelita
