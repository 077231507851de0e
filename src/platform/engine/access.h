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

/// Puts the object on its World's list of woken objects (World::wake).
void wakeObject(World& world, ObjectId id);

/// The record behind a handle, for the engine, the front ends and the tests. Whoever takes it
/// may start a fade, a move or a sound in it, so the object is woken: the next frame steps it,
/// and it sleeps again at once if nothing of it moves.
inline ObjectData& dataOf(const SceneObject& o) {
    ObjectData& data = EngineAccess::data(o);
    wakeObject(*EngineAccess::world(o), o.id());
    return data;
}
inline World* worldOf(const SceneObject& o) { return EngineAccess::world(o); }

}  // namespace pelita
