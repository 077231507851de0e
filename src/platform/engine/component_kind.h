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

/// What the engine needs to know of one kind of component (a picture, a sound player, a burst
/// of particles, ...). Each kind lives in one file of engine/components/ with its data, its
/// scene-data reader and its share of the frame, and registers itself there; the World and the
/// scene builder go through this list, so a new kind touches its own file and the one line of
/// ObjectData that holds it.
struct ComponentKind {
    /// Its key in an object's scene entry, e.g. "image".
    const char* key = "";
    /// Reads its part of the entry into the object.
    void (*read)(ObjectData& object, const nlohmann::json& value, const SceneReader& reader,
                 const std::string& where) = nullptr;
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
};

/// Every registered kind, ordered by key.
const std::vector<const ComponentKind*>& componentKinds();

/// `static const ComponentRegistration registration(kImageKind);` in the kind's file.
struct ComponentRegistration {
    explicit ComponentRegistration(const ComponentKind& kind);
};

}  // namespace pelita
