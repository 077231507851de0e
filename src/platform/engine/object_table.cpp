/*
 * Keeps objects in reusable slots and holds their tree twice: a record names its parent's slot,
 * while the parent's child list, or the root or template list, holds the way down. Code that moves
 * an object must change both sides together and then raise `shape_`, because the remembered
 * answers of `activeInHierarchy` count only for the shape they were found in. Ids are checked
 * against slot and generation, so one kept after its object ended finds nothing. Ending runs from
 * `destroy` through `unlink` to the recursive `free`, which returns the slots for `create` to
 * reuse.
 */
#include "platform/engine/object_table.h"

#include <algorithm>

#include "platform/errors.h"

namespace pelita {

ObjectTable::ObjectTable() { objects_.resize(1); }

// A parent that has ended counts as none, so the object becomes a root. Growing the table can move
// every record, so no `ObjectData` reference may be kept across this call.
ObjectId ObjectTable::create(std::string name, ObjectId parent) {
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(objects_.size());
        objects_.emplace_back();
    }
    // Read before the record is reset: a slot freed at generation 3 comes back as 4, and ids
    // holding 3 stay dead. A fresh slot starts at 1, which leaves generation 0 to mean "never
    // set".
    const std::uint32_t gen = objects_[slot].gen + 1;
    ObjectData& o = objects_[slot] = ObjectData{};
    o.gen = gen;
    o.alive = true;
    o.serial = nextSerial_++;
    o.name = std::move(name);
    ++shape_;
    const ObjectId id{slot, gen};
    if (get(parent)) {
        o.parent = parent.slot;
        objects_[parent.slot].children.push_back(id);
    } else {
        roots_.push_back(slot);
    }
    return id;
}

void ObjectTable::makePrefab(ObjectId id) {
    ObjectData& o = require(id, nullptr);
    unlink(id);
    o.parent = 0;
    o.prefab = true;
    ++shape_;
    prefabs_.push_back(id.slot);
}

void ObjectTable::missing(ObjectId id, const char* label) const {
    const std::string who = label ? std::string("field '") + label + "'" : std::string("object");
    if (id.gen == 0) throw ScriptError(who + " is not wired");
    throw ScriptError(who + " refers to an object that was destroyed");
}

// The walk up stops at the first inactive or template record, so a template's flag on its top
// object hides everything below it.
bool ObjectTable::activeInHierarchy(ObjectId id) const {
    const ObjectData* self = get(id);
    if (!self) return false;
    if (self->shownInShape == shape_) return self->shown;
    bool shown = false;
    for (const ObjectData* o = self; o;) {
        if (!o->active || o->prefab) break;
        if (o->parent == 0) {
            shown = true;
            break;
        }
        o = &objects_[o->parent];
    }
    self->shownInShape = shape_;
    self->shown = shown;
    return shown;
}

// Takes one name per step: "Board/feed_benar" yields "Board" and leaves "feed_benar". It never
// backtracks, so with two roots of the same name only the first one's children are searched.
ObjectId ObjectTable::find(std::string_view path) const {
    constexpr std::string_view kPrefab = "prefab:";
    const bool prefab = path.substr(0, kPrefab.size()) == kPrefab;
    if (prefab) path.remove_prefix(kPrefab.size());
    auto nextName = [&path] {
        const auto cut = path.find('/');
        const std::string_view part = path.substr(0, cut);
        path = cut == std::string_view::npos ? std::string_view{} : path.substr(cut + 1);
        return part;
    };
    if (path.empty()) return {};
    const std::string_view first = nextName();
    std::uint32_t found = 0;
    for (std::uint32_t slot : prefab ? prefabs_ : roots_)
        if (objects_[slot].alive && objects_[slot].name == first) {
            found = slot;
            break;
        }
    while (found && !path.empty()) {
        const std::string_view part = nextName();
        std::uint32_t child = 0;
        for (const ObjectId& c : objects_[found].children)
            if (const ObjectData* d = get(c); d && d->name == part) {
                child = c.slot;
                break;
            }
        found = child;
    }
    return found ? idOf(found) : ObjectId{};
}

std::vector<ObjectId> ObjectTable::withTag(const std::string& tag) const {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> hits;
    for (std::uint32_t slot = 1; slot < objects_.size(); ++slot) {
        const ObjectData& o = objects_[slot];
        if (o.alive && o.tag == tag && activeInHierarchy(idOf(slot))) hits.emplace_back(o.serial, slot);
    }
    // Slots are reused, so slot order is not creation order; the serial, first in each pair,
    // restores it.
    std::sort(hits.begin(), hits.end());
    std::vector<ObjectId> result;
    for (const auto& hit : hits) result.push_back(idOf(hit.second));
    return result;
}

std::string ObjectTable::pathOf(ObjectId id) const {
    const ObjectData* o = get(id);
    if (!o) return "";
    std::string path = o->name;
    while (o->parent != 0) {
        o = &objects_[o->parent];
        path = o->name + "/" + path;
    }
    return o->prefab ? "prefab:" + path : path;
}

// Sums the local offsets up to the root, without scale: local (5, 0) under a root at (100, 0)
// gives (105, 0). An ended or empty id gives zero, which lets `World::setPosition` treat roots
// like children.
Vec3 ObjectTable::worldPosition(ObjectId id) const {
    const ObjectData* o = get(id);
    Vec3 p{};
    while (o) {
        p = p + o->local;
        o = o->parent ? &objects_[o->parent] : nullptr;
    }
    return p;
}

ObjectId ObjectTable::parentOf(ObjectId id) const {
    const ObjectData* o = get(id);
    return o && o->parent ? idOf(o->parent) : ObjectId{};
}

// Relies on the record's old `parent` to pick the list, so callers overwrite that field only
// afterwards.
void ObjectTable::unlink(ObjectId id) {
    ObjectData& o = objects_[id.slot];
    if (o.parent) {
        std::erase(objects_[o.parent].children, id);
    } else {
        std::erase(roots_, id.slot);
        std::erase(prefabs_, id.slot);
    }
}

void ObjectTable::reparent(ObjectId id, ObjectId parent) {
    ObjectData& o = require(id, nullptr);
    if (parent.gen != 0) require(parent, nullptr);
    // Checked before anything is unlinked, so a throw leaves the tree as it was.
    for (ObjectId p = parent; p.gen != 0; p = parentOf(p))
        if (p == id) throw ScriptError("cannot place '" + o.name + "' under itself");
    unlink(id);
    if (parent.gen != 0) {
        objects_[id.slot].parent = parent.slot;
        objects_[parent.slot].children.push_back(id);
    } else {
        objects_[id.slot].parent = 0;
        roots_.push_back(id.slot);
    }
    objects_[id.slot].prefab = false;
    ++shape_;
}

void ObjectTable::destroy(ObjectId id, const std::function<void(Script*)>& ended) {
    if (!get(id)) return;
    unlink(id);
    objects_[id.slot].parent = 0;
    free(id.slot, ended);
}

// Children go first, so their scripts end before their parent's. `ended` must not create objects:
// `self` points into the table, which could move.
void ObjectTable::free(std::uint32_t slot, const std::function<void(Script*)>& ended) {
    const auto children = objects_[slot].children;
    for (const ObjectId& c : children)
        if (get(c)) free(c.slot, ended);
    ObjectData& self = objects_[slot];
    for (Script* s : self.scripts) ended(s);
    if (self.parent == 0) {
        std::erase(roots_, slot);
        std::erase(prefabs_, slot);
    }
    const std::uint32_t gen = self.gen;
    self = ObjectData{};
    self.gen = gen;  // the next object in this slot gets gen + 1
    // Otherwise the slot's next object would start out woken.
    sleep(slot);
    ++shape_;
    freeSlots_.push_back(slot);
}

void ObjectTable::visit(const std::function<void(ObjectId, int depth)>& fn) const {
    // An explicit stack: a deep tree must not run out of the call stack.
    std::vector<std::pair<ObjectId, int>> stack;
    const auto rootsNow = roots_;
    for (auto it = rootsNow.rbegin(); it != rootsNow.rend(); ++it)
        if (objects_[*it].alive) stack.emplace_back(idOf(*it), 0);
    while (!stack.empty()) {
        const auto [id, depth] = stack.back();
        stack.pop_back();
        if (!get(id)) continue;
        fn(id, depth);
        // Looked up again because `fn` may have ended the object or moved the table.
        const ObjectData* o = get(id);
        if (!o) continue;
        const auto& children = o->children;
        // Pushed last to first, so the first child is popped next and its whole subtree comes
        // before its sibling. `World::hitTest` relies on this order to take the last match as the
        // topmost.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.emplace_back(*it, depth + 1);
    }
}

}  // namespace pelita
