#include "platform/scene/scene_builder.h"

#include <algorithm>

#include "platform/engine/access.h"
#include "platform/engine/component_kind.h"
#include "platform/engine/world.h"

namespace pelita {

using nlohmann::json;

namespace {
constexpr const char* kObjectKeys[] = {"name",        "active",   "position", "size",   "scale",    "tag",
                                       "blocksInput", "collider", "scripts",  "events", "children", "comment"};

bool knownObjectKey(const std::string& key) {
    if (std::any_of(std::begin(kObjectKeys), std::end(kObjectKeys), [&](const char* k) { return key == k; }))
        return true;
    const auto& kinds = componentKinds();
    return std::any_of(kinds.begin(), kinds.end(), [&](const ComponentKind* k) { return key == k->key; });
}
}  // namespace

SceneBuilder::SceneBuilder(World& world, SceneReport& report, std::string file)
    : world_(world), read_{report, std::move(file), world.assets()} {
    for (const SceneObject& root : world_.roots()) olderRoots_.insert(root.name());
    for (std::uint32_t slot : world_.table().prefabs())
        olderRoots_.insert("prefab:" + world_.require(world_.table().idOf(slot), nullptr).name);
}

void SceneBuilder::objects(const json& list, const SceneObject& parent, const std::string& where, bool prefab) {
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

void SceneBuilder::object(const json& entry, const SceneObject& parent, const std::string& where, bool prefab) {
    if (!entry.is_object()) {
        read_.problem(where, "expected an object");
        return;
    }
    for (const auto& [k, v] : entry.items())
        if (!knownObjectKey(k)) read_.problem(at(where, k), "unknown key '" + k + "'");
    std::string name;
    if (!entry.contains("name") || !read_.string(entry["name"], at(where, "name"), name)) {
        if (!entry.contains("name")) read_.problem(where, "an object needs a \"name\"");
        return;
    }
    if (name.find('/') != std::string::npos) read_.problem(at(where, "name"), "a name cannot contain '/'");
    const SceneObject o = prefab ? world_.createPrefab(name) : world_.createObject(name, parent);
    const std::string path = o.path();
    byPath_.emplace(path, o);
    const std::string w = path + " (" + where + ")";
    properties(dataOf(o), entry, w);
    components(dataOf(o), entry, w);
    made_.push_back({o, &entry, w});  // w names the object: "Board/beruang (objects[0].children[7])"
    if (auto it = entry.find("children"); it != entry.end()) objects(*it, o, at(where, "children"), false);
    layoutGrid(world_.table(), o.id());
}

void SceneBuilder::properties(ObjectData& d, const json& entry, const std::string& w) {
    if (auto it = entry.find("active"); it != entry.end()) read_.boolean(*it, at(w, "active"), d.active);
    if (auto it = entry.find("position"); it != entry.end()) {
        float p[3] = {0, 0, 0};
        if (read_.vec(*it, at(w, "position"), p, 2, 3)) d.local = {p[0], p[1], p[2]};
    }
    if (auto it = entry.find("size"); it != entry.end()) {
        float s[2] = {0, 0};
        if (read_.vec(*it, at(w, "size"), s, 2, 2, 0, kMaxSceneNumber)) d.size = {s[0], s[1]};
    }
    if (auto it = entry.find("scale"); it != entry.end()) read_.number(*it, at(w, "scale"), d.scale, 0, 1000);
    if (auto it = entry.find("tag"); it != entry.end()) read_.string(*it, at(w, "tag"), d.tag);
    if (auto it = entry.find("blocksInput"); it != entry.end()) read_.boolean(*it, at(w, "blocksInput"), d.blocksInput);
    if (auto it = entry.find("collider"); it != entry.end()) read_.boolean(*it, at(w, "collider"), d.collider);
}

void SceneBuilder::components(ObjectData& d, const json& entry, const std::string& w) {
    for (const ComponentKind* kind : componentKinds())
        if (auto it = entry.find(kind->key); it != entry.end()) kind->read(d, *it, read_, at(w, kind->key));
}

void SceneBuilder::backdrop(const json& value) {
    // The backdrop is drawn first, stretched to the screen's edges.
    std::string path;
    if (!read_.string(value, "backdrop", path)) return;
    const PictureInfo* info = world_.assets().picture(path);
    if (!info->exists) read_.problem("backdrop", "missing asset '" + path + "'");
    world_.setBackdrop(info);
}

void SceneBuilder::wireAll() {
    for (const Made& m : made_)
        if (auto it = m.entry->find("scripts"); it != m.entry->end()) scripts(m.object, *it, m.where);
    for (const Made& m : made_)
        if (auto it = m.entry->find("events"); it != m.entry->end()) events(m.object, *it, m.where);
}

SceneObject SceneBuilder::lookup(const std::string& path) const {
    const std::string root = path.substr(0, path.find('/'));
    if (!olderRoots_.count(root))
        if (auto it = byPath_.find(path); it != byPath_.end() && it->second.alive()) return it->second;
    return world_.find(path);
}

}  // namespace pelita
