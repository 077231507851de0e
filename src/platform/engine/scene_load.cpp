// Loading a scene by name: between frames, the old scene ends but for its survivors, the new
// one is built, its self-starting sounds start, then every on-load hook and every start hook.

#include "platform/engine/world.h"

namespace pelita {

void World::loadScene(const std::string& name) {
    pendingScene_ = name;
    if (observed()) emit({.type = EventType::LoadRequested, .text = name});
}

void World::applySceneLoad() {
    const std::string name = *pendingScene_;
    pendingScene_.reset();
    SceneBuild scene = builder_ ? builder_(name) : SceneBuild::failed("no scenes are known");
    if (!scene.build) {
        log_.error("scene '" + name + "' cannot be loaded: " + scene.problem + "; staying in '" + scene_ + "'");
        return;
    }
    // Everything of the old scene ends but the survivors; their routines end with them.
    const auto oldRoots = table_.roots();
    for (std::uint32_t slot : oldRoots)
        if (const ObjectData* o = table_.get(table_.idOf(slot)); o && !o->survives) endObject(table_.idOf(slot));
    const auto oldPrefabs = table_.prefabs();
    for (std::uint32_t slot : oldPrefabs) endObject(table_.idOf(slot));
    input_.pointers_.clear();
    input_.hovered_ = {};
    selected_ = {};
    scene_ = name;
    backdrop_ = nullptr;
    lastInputAt_ = now_;

    const std::size_t before = scripts_.size();
    const std::uint64_t firstSerial = table_.nextSerial();
    scene.build(*this);
    std::vector<Script*> fresh;
    for (std::size_t i = before; i < scripts_.size(); ++i) fresh.push_back(scripts_[i].get());
    startSelfStartingSounds(firstSerial);
    if (observed()) emit({.type = EventType::LoadDone, .text = name});
    loadAndStart(fresh);
}

void World::startSelfStartingSounds(std::uint64_t firstSerial) {
    // Sounds that start by themselves do so as their objects come into being.
    for (std::uint32_t slot = 1; slot < table_.slots(); ++slot) {
        const ObjectId id = table_.idOf(slot);
        const ObjectData* o = table_.get(id);
        if (!o || o->serial < firstSerial || !activeInHierarchy(id)) continue;
        for (std::size_t p = 0; p < o->players.size(); ++p)
            if (table_.get(id)->players[p].playOnCreate) startOnCreate(*this, id, static_cast<int>(p));
    }
}

}  // namespace pelita
