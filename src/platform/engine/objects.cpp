// The World's operations on objects: making, finding, showing, moving, reparenting and
// ending them, each reported to the observers.

#include "platform/engine/access.h"
#include "platform/engine/component_kind.h"
#include "platform/engine/world.h"
#include "platform/errors.h"

namespace pelita {

bool World::sameWorld(const SceneObject& object) const { return EngineAccess::world(object) == this; }

// Only for a record just reached, so the object lives.
void wakeObject(World& world, ObjectId id) { world.table().wake(id.slot); }

SceneObject World::createObject(std::string name, const SceneObject& parent) {
    const ObjectId parentId = sameWorld(parent) ? parent.id() : ObjectId{};
    return handle(table_.create(std::move(name), parentId));
}

SceneObject World::createPrefab(const std::string& name) {
    const ObjectId id = table_.create(name, {});
    table_.makePrefab(id);
    return handle(id);
}

SceneObject World::find(const std::string& path) const {
    const ObjectId id = table_.find(path);
    return id.gen ? handle(id) : SceneObject{};
}

std::vector<SceneObject> World::findWithTag(const std::string& tag) const {
    std::vector<SceneObject> result;
    for (const ObjectId& id : table_.withTag(tag)) result.push_back(handle(id));
    return result;
}

std::vector<SceneObject> World::roots() const {
    std::vector<SceneObject> result;
    for (std::uint32_t slot : table_.roots())
        if (table_.get(table_.idOf(slot))) result.push_back(handle(table_.idOf(slot)));
    return result;
}

void World::visit(const std::function<void(const SceneObject&, int depth)>& fn) const {
    table_.visit([&](ObjectId id, int depth) { fn(handle(id), depth); });
}

void World::setPosition(ObjectId id, Vec3 world) {
    ObjectData& o = require(id, nullptr);
    o.local = world - table_.worldPosition(table_.parentOf(id));
    if (observed()) emit({.type = EventType::Position, .object = id, .position = world});
}

void World::setActive(ObjectId id, bool active) {
    ObjectData& o = require(id, nullptr);
    if (o.active == active) return;
    const bool wasVisible = activeInHierarchy(id);
    o.active = active;
    table_.shapeChanged();
    if (observed()) emit({.type = active ? EventType::Shown : EventType::Hidden, .object = id});
    if (active && !wasVisible && activeInHierarchy(id)) onActivated(id);
}

void World::onActivated(ObjectId id) {
    // Particles burst and self-starting sounds play each time their object comes on, and so do
    // those of its children that are on themselves.
    if (!get(id)) return;
    for (const ComponentKind* kind : componentKinds())
        if (kind->activated && get(id)) kind->activated(*this, id);
    const ObjectData* o = get(id);
    if (!o) return;
    const auto children = o->children;
    for (const ObjectId& c : children)
        if (const ObjectData* child = get(c); child && child->active) onActivated(c);
}

void World::setParent(ObjectId id, ObjectId parent) {
    table_.reparent(id, parent);
    if (parent.gen != 0) layoutGrid(table_, parent);
}

void World::destroy(ObjectId id) {
    if (!get(id)) return;
    if (observed()) emit({.type = EventType::Destroyed, .object = id});
    endObject(id);
}

void World::endObject(ObjectId id) {
    // Scripts end at once for every handle; their memory goes at the end of the frame, never
    // while a list of them is being walked.
    table_.destroy(id, [this](Script* s) {
        s->dead_ = true;
        scriptsEnded_ = true;
    });
}

}  // namespace pelita
