#pragma once

#include "platform/engine/internal.h"

#include "platform/scene_object.h"

namespace pelita {

class World;
struct ObjectData;

/// The engine's way behind a handle: the World it belongs to and the object's record. Scripts
/// have neither, so whatever they change goes through a handle's operations and is seen.
struct EngineAccess {
    static SceneObject handle(World* world, ObjectId id) { return SceneObject(world, id); }
    static World* world(const SceneObject& o) { return o.world_; }
    /// Throws a ScriptError naming the field when the handle is empty or stale.
    static ObjectData& data(const SceneObject& o) { return o.data(); }
};

/// The record behind a handle, for the engine, the front ends and the tests.
inline ObjectData& dataOf(const SceneObject& o) { return EngineAccess::data(o); }
inline World* worldOf(const SceneObject& o) { return EngineAccess::world(o); }

}  // namespace pelita
