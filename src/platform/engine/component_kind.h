#pragma once

#include "platform/engine/internal.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/routine.h"
#include "platform/scene_object.h"

namespace pelita {

class World;
struct ObjectData;
struct SceneReader;
class Where;

/// What the engine needs to know of one kind of component (a picture, a sound player, a burst
/// of particles, ...). Each kind lives in one file of engine/components/ with its data, its
/// scene-data reader and its share of the frame, and registers itself there; the World and the
/// scene builder go through this list. A new kind also needs its member in ObjectData (with the
/// include of its header), its drawing in the renderer if it is drawn, and a handle if scripts
/// use it (docs/architecture.md, "A new component kind").
struct ComponentKind {
    /// Its key in an object's scene entry, e.g. "image".
    const char* key = "";
    /// Reads its part of the entry into the object.
    void (*read)(ObjectData& object, const nlohmann::json& value, const SceneReader& reader,
                 const Where& where) = nullptr;
    /// Once a frame, after the frame hooks: what it does by itself as game time passes.
    void (*advance)(World& world, ObjectId id, ObjectData& object) = nullptr;
    /// True while it changes the screen by itself (a fade, a burst, an animation); a player
    /// that sees nothing move may sleep.
    bool (*moving)(const ObjectData& object, Ticks now) = nullptr;
    /// Whether `moving` counts only while the object is drawn.
    bool movesOnlyWhenShown = true;
    /// Its object came on, itself or through a parent.
    void (*activated)(World& world, ObjectId id) = nullptr;
    /// A clone starts without the template's running state.
    void (*cloned)(ObjectData& copy) = nullptr;
    /// The game time at which it next acts by itself, if it waits for one.
    std::optional<Ticks> (*wakeAt)(const ObjectData& object) = nullptr;
    /// True while it has anything to do by itself at `now` or later: work in `advance`, a time
    /// it waits for, or a change of the screen (`moving`). Only objects with a busy kind are
    /// stepped by a frame. Whatever starts such a state wakes the object (World::wake): the
    /// kind's own operations, the handles (every change through dataOf wakes), a clone, a load.
    /// Once none of its kinds is busy the object sleeps until woken again, so this must never
    /// turn true by time alone.
    bool (*busy)(const ObjectData& object, Ticks now) = nullptr;
};

/// Every registered kind, ordered by key.
const std::vector<const ComponentKind*>& componentKinds();

/// The registered kinds that have a `moving`, a `wakeAt` or a `busy`, in the same order: a
/// frame asks only those. A kind that advances is busy at times, so it is among the last.
struct ActiveKinds {
    std::vector<const ComponentKind*> moving, waking, busy;
};
const ActiveKinds& activeKinds();

/// `static const ComponentRegistration registration(kImageKind);` in the kind's file. A kind
/// with an `advance` must say when it is `busy`: the program stops at start otherwise.
struct ComponentRegistration {
    explicit ComponentRegistration(const ComponentKind& kind);
};

}  // namespace pelita
