// Cloning: a copy of an object and everything below it, with the same components, tag,
// bindings and scripts, whose references into the template point into the copy instead.

#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/component_kind.h"
#include "platform/engine/world.h"
#include "platform/registry.h"

namespace pelita {

namespace {

/// One clone at a time: copies level by level, remembering which template object became
/// which copy, then remaps what pointed inside the template.
class Cloner {
public:
    explicit Cloner(World& world) : world_(world) {}

    ObjectId copyTree(ObjectId from, ObjectId under) {
        const ObjectId to = copyOne(from, under);
        const auto children = world_.require(from, nullptr).children;
        for (const ObjectId& c : children)
            if (world_.get(c)) copyTree(c, to);
        return to;
    }

    void remapReferences() {
        for (auto& [from, to] : copies_)
            world_.require(to, nullptr).events.forEach([this](EventTable::List& list) {
                for (Binding& b : list) remap(b.target);
            });
        for (auto& [made, source] : scripts_) rewire(*made, *source);
    }

private:
    ObjectId copyOne(ObjectId from, ObjectId under) {
        const ObjectId to = world_.table().create(world_.require(from, nullptr).name, under);
        copyData(world_.require(from, nullptr), world_.require(to, nullptr));
        // What the template was doing comes along (a fade under way, a looping state): the
        // first frame steps the copy and lets it sleep if nothing of it moves.
        world_.wake(to);
        copies_.emplace(from.slot, to);
        const auto sourceScripts = world_.require(from, nullptr).scripts;
        for (const Script* s : sourceScripts) scripts_.emplace_back(world_.addScript(world_.handle(to), s->info()), s);
        return to;
    }

    /// Everything of the template but the copy's identity and its place in the tree.
    static void copyData(const ObjectData& from, ObjectData& to) {
        ObjectData data = from;
        data.gen = to.gen;
        data.serial = to.serial;
        data.parent = to.parent;
        data.children.clear();
        data.scripts.clear();
        data.survives = false;
        data.prefab = false;
        data.shownInShape = 0;  // the template's place in the tree is not the copy's
        for (const ComponentKind* kind : componentKinds())
            if (kind->cloned) kind->cloned(data);
        to = std::move(data);
    }

    void remap(SceneObject& h) const {
        if (!world_.sameWorld(h) || !world_.get(h.id())) return;
        const auto it = copies_.find(h.id().slot);
        if (it == copies_.end() || world_.table().idOf(it->first) != h.id()) return;
        const char* label = h.label();
        h = world_.handle(it->second);
        h.setLabel(label);
    }

    void rewire(Script& made, const Script& source) {
        for (auto [field, value] : World::wiringOf(source)) {
            remap(value.object);
            for (auto& o : value.objects) remap(o);
            world_.wire(made, *field, value);
        }
    }

    World& world_;
    std::unordered_map<std::uint32_t, ObjectId> copies_;  // template slot -> copy
    std::vector<std::pair<Script*, const Script*>> scripts_;
};

}  // namespace

SceneObject World::clone(ObjectId id) {
    require(id, nullptr);
    Cloner cloner(*this);
    const ObjectId root = cloner.copyTree(id, {});
    cloner.remapReferences();
    return handle(root);
}

}  // namespace pelita
