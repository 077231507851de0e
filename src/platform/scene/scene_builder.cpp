/*
 * Creates the objects of one scene document in a World, fills in their properties and components,
 * and remembers which of them have scripts or events to wire. objects() and object() call each
 * other down the tree, while depth_ and parentPath_ track where the walk is. Each object is
 * indexed by path in byPath_ and listed in made_; wireAll() goes through that list afterwards and
 * so must follow every objects() call. made_ points into the JSON document, which has to stay
 * alive and unchanged until then.
 */
#include "platform/scene/scene_builder.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/engine/access.h"
#include "platform/engine/component_kind.h"
#include "platform/engine/world.h"

namespace pelita {

using nlohmann::json;

namespace {

// An object entry's own keys; any other key names a component kind.
enum Own {
    kName,
    kActive,
    kPosition,
    kSize,
    kScale,
    kTag,
    kBlocksInput,
    kCollider,
    kScripts,
    kEvents,
    kChildren,
    kComment,
    kOwnKeys
};
// Indexed by Own, so the strings must stay in the order of the enumerators.
constexpr const char* kObjectKeys[kOwnKeys] = {"name",        "active",   "position", "size",   "scale",    "tag",
                                               "blocksInput", "collider", "scripts",  "events", "children", "comment"};
constexpr std::size_t kMaxKinds = 32;

/// Every key an object entry may have, to what it stands for: an own key's number, or
/// kOwnKeys + the kind's place in componentKinds().
const std::unordered_map<std::string_view, std::size_t>& entryKeys() {
    static const auto keys = [] {
        std::unordered_map<std::string_view, std::size_t> map;
        // Own keys go in first and emplace never replaces, so a component kind with the same key
        // could not take one over. With 12 own keys, "name" is 0 and the kind at place 3 is 15.
        for (std::size_t i = 0; i < kOwnKeys; ++i) map.emplace(kObjectKeys[i], i);
        const auto& kinds = componentKinds();
        // Parts::kinds is indexed without a bounds check, so one kind too many has to stop here.
        if (kinds.size() > kMaxKinds) throw std::logic_error("more component kinds than a scene entry has room for");
        for (std::size_t i = 0; i < kinds.size(); ++i) map.emplace(kinds[i]->key, kOwnKeys + i);
        return map;
    }();
    return keys;
}

}  // namespace

// Null means the entry does not have that key. The pointers lead into the entry itself, so nothing
// is copied.
struct SceneBuilder::Parts {
    std::array<const json*, kOwnKeys> own{};
    std::array<const json*, kMaxKinds> kinds{};
};

SceneBuilder::SceneBuilder(World& world, SceneReport& report, std::string file)
    : world_(world), read_{report, std::move(file), world.assets()} {
    // Taken before anything is built: a root of this scene counted as older would make lookup()
    // pass over the index for everything below it.
    for (const SceneObject& root : world_.roots()) olderRoots_.insert(root.name());
    for (std::uint32_t slot : world_.table().prefabs())
        olderRoots_.insert("prefab:" + world_.require(world_.table().idOf(slot), nullptr).name);
}

void SceneBuilder::objects(const json& list, const SceneObject& parent, const Where& where, bool prefab) {
    if (!list.is_array()) {
        read_.problem(where, "expected a list of objects");
        return;
    }
    // Objects within objects, as deep as any layout needs; the World walks its tree recursively.
    if (depth_ >= kMaxObjectDepth) {
        read_.problem(where, "objects nest more than " + std::to_string(kMaxObjectDepth) + " levels deep");
        return;
    }
    ++depth_;
    for (std::size_t i = 0; i < list.size(); ++i) object(list[i], parent, at(where, i), prefab);
    --depth_;
}

void SceneBuilder::object(const json& entry, const SceneObject& parent, const Where& where, bool prefab) {
    if (!entry.is_object()) {
        read_.problem(where, "expected an object");
        return;
    }
    // One walk of the entry finds every value it has; the rest are read in a fixed order.
    Parts parts;
    const auto& keys = entryKeys();
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const auto known = keys.find(it.key());
        if (known == keys.end()) {
            read_.problem(at(where, it.key()), "unknown key '" + it.key() + "'");
            continue;
        }
        if (known->second < kOwnKeys)
            parts.own[known->second] = &*it;
        else
            parts.kinds[known->second - kOwnKeys] = &*it;
    }
    std::string name;
    const json* named = parts.own[kName];
    // Without a usable name the entry is dropped along with its children, as nothing below could
    // be given a path.
    if (!named || !read_.string(*named, at(where, "name"), name)) {
        if (!named) read_.problem(where, "an object needs a \"name\"");
        return;
    }
    // Reported, yet the object is still made. A name "a/b" under "Board" would give the path
    // "Board/a/b", the same as an object b inside a.
    if (name.find('/') != std::string::npos) read_.problem(at(where, "name"), "a name cannot contain '/'");
    const SceneObject o = prefab ? world_.createPrefab(name) : world_.createObject(name, parent);
    // Below an object of this build, its path grows from its parent's, not from a walk up.
    const std::string path = parentPath_ ? *parentPath_ + "/" + name : o.path();
    // emplace keeps the first object when two share a path, so that is the one the index gives to
    // lookup().
    byPath_.emplace(path, o);
    // Spelled once for the object: its scripts' and bindings' problems name it, and its
    // children's places grow from it.
    const std::string place = where.text();
    const std::string w = path + " (" + place + ")";
    ObjectData& record = dataOf(o);
    properties(record, parts, w);
    components(record, parts, w);
    // w names the object: "Board/beruang (objects[0].children[7])"
    made_.push_back({o, parts.own[kScripts], parts.own[kEvents], w});
    if (const json* children = parts.own[kChildren]) {
        // Points at this call's local path while the children are built. The old pointer is put
        // back afterwards, so that the next sibling grows its path from the right parent.
        const std::string* above = std::exchange(parentPath_, &path);
        // Only the top of a prefab is made with createPrefab; its children are ordinary objects
        // below it.
        objects(*children, o, at(Where(place), "children"), false);
        parentPath_ = above;
    }
    // Called after the children are built, so inner objects have had their turn before the one
    // that holds them.
    layoutGrid(world_.table(), o.id());
}

void SceneBuilder::properties(ObjectData& d, const Parts& parts, const std::string& w) {
    if (const json* v = parts.own[kActive]) {
        read_.boolean(*v, at(w, "active"), d.active);
        // The flag is written straight into the record, so the table has to be told of the change.
        world_.table().shapeChanged();
    }
    if (const json* v = parts.own[kPosition]) {
        // Read into a local and copied only on success, so a bad list leaves the record's position
        // alone. With [10, 20] the third value stays 0.
        float p[3] = {0, 0, 0};
        if (read_.vec(*v, at(w, "position"), p, 2, 3)) d.local = {p[0], p[1], p[2]};
    }
    if (const json* v = parts.own[kSize]) {
        float s[2] = {0, 0};
        if (read_.vec(*v, at(w, "size"), s, 2, 2, 0, kMaxSceneNumber)) d.size = {s[0], s[1]};
    }
    if (const json* v = parts.own[kScale]) read_.number(*v, at(w, "scale"), d.scale, 0, 1000);
    if (const json* v = parts.own[kTag]) read_.string(*v, at(w, "tag"), d.tag);
    if (const json* v = parts.own[kBlocksInput]) read_.boolean(*v, at(w, "blocksInput"), d.blocksInput);
    if (const json* v = parts.own[kCollider]) read_.boolean(*v, at(w, "collider"), d.collider);
}

void SceneBuilder::components(ObjectData& d, const Parts& parts, const std::string& w) {
    const auto& kinds = componentKinds();
    // Components are read in the order of componentKinds(), whatever order the entry lists them
    // in.
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (const json* v = parts.kinds[i]) kinds[i]->read(d, *v, read_, at(w, kinds[i]->key));
}

void SceneBuilder::backdrop(const json& value) {
    // The backdrop is drawn first, stretched to the screen's edges.
    std::string path;
    if (!read_.string(value, "backdrop", path)) return;
    const PictureInfo* info = world_.assets().picture(path);
    if (!info->exists) read_.problem("backdrop", "missing asset '" + path + "'");
    // Set even when the asset is missing: the problem is in the report and the build goes on.
    world_.setBackdrop(info);
}

void SceneBuilder::wireAll() {
    for (const Made& m : made_)
        if (m.scripts) scripts(m.object, *m.scripts, m.where);
    for (const Made& m : made_)
        if (m.events) events(m.object, *m.events, m.where);
}

SceneObject SceneBuilder::lookup(const std::string& path) const {
    // The first segment decides where to search: "Board/beruang" gives "Board", and a path without
    // '/' is its own root.
    const std::string root = path.substr(0, path.find('/'));
    // If an older root has the same name, the World's own search decides, not this scene's index.
    // An indexed object that is no longer alive also falls through to that search.
    if (!olderRoots_.count(root))
        if (auto it = byPath_.find(path); it != byPath_.end() && it->second.alive()) return it->second;
    return world_.find(path);
}

}  // namespace pelita
