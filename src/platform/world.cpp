/*
 * Keeps a tree of objects in a table of slots and runs the scripts and routines attached to them,
 * one frame at a time. A frame applies a requested scene load, hands out queued input, runs start
 * hooks, due routines and updates, moves fades and sounds on, and then frees ended scripts. An
 * object is named by its slot and a generation, so an id kept after the object is gone no longer
 * matches when the slot is used again. Destroying an object gives its slot back at once but only
 * marks its scripts dead; they stay allocated until the frame ends, so a script can destroy its
 * own object. Script hooks and handlers may change the tables, which is why many loops here go by
 * index or walk a copy.
 */
#include "world.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "errors.h"
#include "registry.h"

namespace pelita {

namespace {
// Counts worlds over the whole process. The first world gets 1, and the atomic increment gives
// worlds made on different threads different numbers.
std::atomic<std::uint64_t> worldsMade{0};
}

World::World(WorldConfig config) : config_(std::move(config)), assets_(config_.assets), instance_(++worldsMade) {
    objects_.resize(1);  // slot 0 means "none"
    store_ = config_.dataFolder ? std::make_unique<PersistentStore>(*config_.dataFolder, &log_)
                                : std::make_unique<PersistentStore>();
    // The store reports its writes through this callback, and the event is built only while
    // somebody observes the world.
    store_->setObserver([this](const std::string& key, std::int32_t value) {
        if (observed()) emit({.type = EventType::StoreWritten, .text = key, .value = value});
    });
    // A log line may come from another thread, but observers are called on the frame thread. Such
    // a line is queued under the lock and handed out by emitForeignEvents at the top of a later
    // frame; a line from the frame thread goes out at once.
    log_.addSink([this](LogLevel level, const std::string& line) {
        const WorldEvent event{.type = EventType::LogLine, .text = line, .value = level == LogLevel::Error ? 1 : 0};
        if (std::this_thread::get_id() != frameThread_) {
            std::lock_guard lock(foreignMutex_);
            foreignEvents_.push_back(event);
        } else if (observed()) {
            emit(event);
        }
    });
}

World::~World() {
    // The sink captures this world, so it is removed before anything is torn down and a late log
    // line cannot call into a world that is ending.
    log_.clearSinks();
    // The list holds plain coroutine handles that free nothing by themselves. They are destroyed
    // here, while the scripts their frames point at still exist.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
}

// ---------------------------------------------------------------------------------------------
// The frame

void World::frame(Ticks dt) {
    // The first call ignores dt, so the first frame runs at the clock's initial value. With dt 16
    // on each call, the second frame is the first to see the clock moved, by 16.
    if (!firstFrame_) {
        now_ += dt;
        ++frames_;
    }
    firstFrame_ = false;
    emitForeignEvents();
    // Cleared before dispatchInput fills it again, so a key press is seen by the hooks, routines
    // and updates of one frame.
    input_.keysThisFrame_.clear();
    // Comes before input, so that queued presses meet the objects of the new scene. A load
    // requested later in this frame waits for the next one.
    if (pendingScene_) applySceneLoad();
    dispatchInput();
    runStarts();
    runRoutines();
    runUpdates();
    advanceAnimations();
    // Must stay last: the steps above hold raw script pointers and indexes into scripts_, which
    // freeing would invalidate.
    freeDestroyed();
}

// A script runs while it is not marked dead and its object and all the parents above it are active
// and not prefabs.
bool World::runnable(const Script& s) const { return !s.dead_ && activeInHierarchy(s.self_.id()); }

void World::runStarts() {
    // Indexes, not iterators: a start hook may clone objects and so add scripts.
    for (std::size_t i = 0; i < scripts_.size(); ++i) {
        // The reference stays good when scripts_ grows, because the vector holds owning pointers
        // and the script itself does not move.
        Script& s = *scripts_[i];
        if (s.started_ || !runnable(s)) continue;
        // The flag is set before the hook, so onLoad runs at most once, even if it fails or leads
        // back here.
        if (!s.loaded_) {
            s.loaded_ = true;
            guarded(s, "onLoad", [&] { s.onLoad(); });
        }
        // onLoad may have hidden or destroyed its own object. A hidden one keeps loaded_ and gets
        // its start hook in the frame where it is active again.
        if (!runnable(s)) continue;
        s.started_ = true;
        guarded(s, "start", [&] { s.start(); });
    }
}

void World::runUpdates() {
    // The count is fixed before the loop: a script added by an update lies past it and gets its
    // start hook next frame, before its first update.
    const std::size_t n = scripts_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Script& s = *scripts_[i];
        if (s.started_ && runnable(s)) guarded(s, "update", [&] { s.update(); });
    }
}

void World::loadAndStart(const std::vector<Script*>& scripts) {
    // Every on-load hook of the scene before any of its start hooks: one script may clone
    // objects on load that another finds at start.
    for (Script* s : scripts) {
        // Scripts on inactive objects are passed over here and left to runStarts, which picks them
        // up once they are active.
        if (s->loaded_ || !runnable(*s)) continue;
        s->loaded_ = true;
        guarded(*s, "onLoad", [&] { s->onLoad(); });
    }
    for (Script* s : scripts) {
        // A script whose object was switched on by another's onLoad, after its own turn above, is
        // not loaded yet. It is left to runStarts, so start never comes before onLoad.
        if (s->started_ || !s->loaded_ || !runnable(*s)) continue;
        s->started_ = true;
        guarded(*s, "start", [&] { s->start(); });
    }
}

void World::reportFailure(const Script& script, const std::string& what, const std::exception& e) {
    // A ScriptError is a failure the script code raises on purpose and is logged plainly; other
    // exceptions are marked, as in "Door.start: unexpected error: ...".
    const bool expected = dynamic_cast<const ScriptError*>(&e) != nullptr;
    log_.error(script.scriptName() + "." + what + ": " + (expected ? "" : "unexpected error: ") + e.what());
}

// ---------------------------------------------------------------------------------------------
// Scenes

void World::loadScene(const std::string& name) {
    // Only notes the name; the switch happens when frame() next reaches applySceneLoad, so the
    // calling script can finish in the old scene. A second request before then replaces the first,
    // though observers hear of both.
    pendingScene_ = name;
    if (observed()) emit({.type = EventType::LoadRequested, .text = name});
}

void World::applySceneLoad() {
    // The request is copied and cleared first, so that a load asked for while building or in a
    // start hook is kept for the next frame instead of being wiped here.
    const std::string name = *pendingScene_;
    pendingScene_.reset();
    std::function<void(World&)> build = builder_ ? builder_(name) : nullptr;
    // Checked before anything is destroyed: an unknown name leaves the current scene running as it
    // was.
    if (!build) {
        log_.error("scene '" + name + "' does not exist; staying in '" + scene_ + "'");
        return;
    }
    // Everything of the old scene ends but the survivors; their routines end with them.
    const auto oldRoots = roots_;
    // Walks a copy, since destroyRecursive erases from roots_. Only a root's own flag counts: a
    // child marked to survive still ends with a root that is not.
    for (std::uint32_t slot : oldRoots)
        if (objects_[slot].alive && !objects_[slot].survives) destroyRecursive(slot);
    // Copied for the same reason. Prefabs go whatever their survives flag says; the new scene's
    // builder makes its own.
    for (std::uint32_t slot : std::vector<std::uint32_t>(prefabs_)) destroyRecursive(slot);
    // Presses, hover and selection belong to the old scene. A pointer held down across the switch
    // is forgotten, so its release finds no entry and does nothing.
    input_.pointers_.clear();
    input_.hovered_ = {};
    selected_ = {};
    scene_ = name;
    backdrop_ = nullptr;

    // Marks where the new scene's scripts begin. Dead scripts of the old scene still hold their
    // places until freeDestroyed, so the index stays right.
    const std::size_t before = scripts_.size();
    // Slots are reused, so a slot number cannot tell new objects from survivors; the serial, which
    // only counts up, can.
    const std::uint64_t firstSerial = nextSerial_;
    build(*this);
    std::vector<Script*> fresh;
    for (std::size_t i = before; i < scripts_.size(); ++i) fresh.push_back(scripts_[i].get());
    // Sounds that start by themselves do so as their objects come into being.
    for (std::uint32_t slot = 1; slot < objects_.size(); ++slot) {
        const ObjectId id{slot, objects_[slot].gen};
        // Leaves out survivors, whose sounds must not start over, and inactive objects, whose
        // sounds start through onActivated when they come on.
        if (!objects_[slot].alive || objects_[slot].serial < firstSerial || !activeInHierarchy(id)) continue;
        for (std::size_t p = 0; p < objects_[slot].players.size(); ++p)
            if (objects_[slot].players[p].playOnCreate) startOnCreate(id, static_cast<int>(p));
    }
    if (observed()) emit({.type = EventType::LoadDone, .text = name});
    loadAndStart(fresh);
}

// ---------------------------------------------------------------------------------------------
// Objects

ObjectData* World::get(ObjectId id) {
    // The generation tells a reused slot from its former owner: after {5, 2} is destroyed, the
    // next object in slot 5 is {5, 3} and the old id yields null. The pointer reaches into
    // objects_, so do not keep it across createObject, which may move the table.
    if (id.slot == 0 || id.slot >= objects_.size()) return nullptr;
    ObjectData& o = objects_[id.slot];
    return (o.alive && o.gen == id.gen) ? &o : nullptr;
}

const ObjectData* World::get(ObjectId id) const { return const_cast<World*>(this)->get(id); }

ObjectData& World::require(ObjectId id, const char* label) {
    if (ObjectData* o = get(id)) return *o;
    const std::string who = label ? std::string("field '") + label + "'" : std::string("object");
    // Generation 0 stands for a handle that was never set, which calls for a different message
    // from one whose object has gone.
    if (id.gen == 0) throw ScriptError(who + " is not wired");
    throw ScriptError(who + " refers to an object that was destroyed");
}

SceneObject World::handle(std::uint32_t slot) const {
    return SceneObject(const_cast<World*>(this), {slot, objects_[slot].gen});
}

SceneObject World::createObject(std::string name, const SceneObject& parent) {
    std::uint32_t slot;
    // The slot freed last is used first; the table grows only when none is free.
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(objects_.size());
        objects_.emplace_back();
    }
    // Read before the record is reset, which would lose it. Raising it is what makes ids of the
    // slot's former object stale.
    const std::uint32_t gen = objects_[slot].gen + 1;
    objects_[slot] = ObjectData{};
    ObjectData& o = objects_[slot];
    o.gen = gen;
    o.alive = true;
    o.serial = nextSerial_++;
    o.name = std::move(name);
    const ObjectId id{slot, gen};
    // A parent that is gone, unset or of another world is no error: the object becomes a root.
    if (parent.alive() && parent.world() == this) {
        // Stored one higher than the slot so that 0 can mean no parent: a parent in slot 7 is kept
        // as 8.
        o.parent = parent.id().slot + 1;
        objects_[parent.id().slot].children.push_back(id);
    } else {
        roots_.push_back(slot);
    }
    return SceneObject(this, id);
}

SceneObject World::createPrefab(const std::string& name) {
    SceneObject o = createObject(name);
    // With no parent given, createObject has just put the object at the end of roots_, so taking
    // off the last entry moves exactly this one to the prefabs.
    roots_.pop_back();
    prefabs_.push_back(o.id().slot);
    // Makes activeInHierarchy false for the prefab and all below it, so its scripts do not run and
    // it takes no input.
    objects_[o.id().slot].prefab = true;
    return o;
}

// Climbs from the object to its root and stops at the first one switched off or marked as a
// prefab. An id that is no longer valid counts as inactive.
bool World::activeInHierarchy(ObjectId id) const {
    const ObjectData* o = get(id);
    while (o) {
        if (!o->active || o->prefab) return false;
        if (o->parent == 0) return true;
        o = &objects_[o->parent - 1];
    }
    return false;
}

SceneObject World::find(const std::string& path) const {
    constexpr std::string_view kPrefab = "prefab:";
    // The path is taken part by part: "prefab:Card/Face" looks for Card among the prefabs, then
    // for Face among its children. An empty path finds nothing, and a name that itself contains a
    // slash cannot be reached. Inactive objects are found too.
    std::string_view rest(path);
    const std::vector<std::uint32_t>* level = &roots_;
    std::vector<std::uint32_t> childSlots;
    if (rest.substr(0, kPrefab.size()) == kPrefab) {
        rest.remove_prefix(kPrefab.size());
        level = &prefabs_;
    }
    std::uint32_t found = 0;
    while (!rest.empty()) {
        const auto cut = rest.find('/');
        const std::string_view part = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
        found = 0;
        // The first match at a level is final. With two roots named Card, only the children of the
        // first are searched for the next part.
        for (std::uint32_t slot : *level)
            if (objects_[slot].alive && objects_[slot].name == part) {
                found = slot;
                break;
            }
        if (!found) return {};
        childSlots.clear();
        for (const ObjectId& c : objects_[found].children) childSlots.push_back(c.slot);
        level = &childSlots;
    }
    return found ? handle(found) : SceneObject{};
}

std::vector<SceneObject> World::findWithTag(const std::string& tag) const {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> hits;
    for (std::uint32_t slot = 1; slot < objects_.size(); ++slot) {
        const ObjectData& o = objects_[slot];
        if (o.alive && o.tag == tag && activeInHierarchy({slot, o.gen})) hits.emplace_back(o.serial, slot);
    }
    // Sorting by serial gives the order of creation; slot order would change as freed slots are
    // used again.
    std::sort(hits.begin(), hits.end());
    std::vector<SceneObject> result;
    for (auto& [serial, slot] : hits) result.push_back(handle(slot));
    return result;
}

std::vector<SceneObject> World::roots() const {
    std::vector<SceneObject> result;
    for (std::uint32_t slot : roots_)
        if (objects_[slot].alive) result.push_back(handle(slot));
    return result;
}

void World::visit(const std::function<void(const SceneObject&, int depth)>& fn) const {
    // Goes depth first, a parent before its children, and leaves prefabs out. Roots and children
    // are copied because fn may change the tree, and a child destroyed meanwhile is skipped.
    std::function<void(std::uint32_t, int)> walk = [&](std::uint32_t slot, int depth) {
        fn(handle(slot), depth);
        const auto children = objects_[slot].children;
        for (const ObjectId& c : children)
            if (get(c)) walk(c.slot, depth + 1);
    };
    const auto roots = roots_;
    for (std::uint32_t slot : roots)
        if (objects_[slot].alive) walk(slot, 0);
}

std::string World::pathOf(ObjectId id) const {
    const ObjectData* o = get(id);
    if (!o) return "";
    // Builds the form that find() reads, from the object up to its root. Among siblings of the
    // same name, find() on this path gives the first, which may be another object.
    std::string path = o->name;
    while (o->parent != 0) {
        o = &objects_[o->parent - 1];
        path = o->name + "/" + path;
    }
    return o->prefab ? "prefab:" + path : path;
}

Vec3 World::worldPosition(ObjectId id) const {
    const ObjectData* o = get(id);
    // Adds up local offsets to the root; scale plays no part. An id that is no longer valid gives
    // the zero vector.
    Vec3 p{};
    while (o) {
        p = p + o->local;
        o = o->parent ? &objects_[o->parent - 1] : nullptr;
    }
    return p;
}

void World::setPosition(ObjectId id, Vec3 world) {
    ObjectData& o = require(id, nullptr);
    // Local positions are relative to the parent: with the parent at x 100, a world x of 130 is
    // stored as 30. Children keep their offsets and so move along, without events of their own.
    const Vec3 parentAt = o.parent ? worldPosition(handle(o.parent - 1).id()) : Vec3{};
    objects_[id.slot].local = world - parentAt;
    if (observed()) emit({.type = EventType::Position, .object = id, .position = world});
}

void World::setActive(ObjectId id, bool active) {
    ObjectData& o = require(id, nullptr);
    if (o.active == active) return;
    // Taken before the change, to tell a real appearance from a flag set under a hidden parent. In
    // that case Shown is sent, but sounds and particles wait until the parent comes on.
    const bool wasVisible = activeInHierarchy(id);
    o.active = active;
    if (observed()) emit({.type = active ? EventType::Shown : EventType::Hidden, .object = id});
    if (active && !wasVisible && activeInHierarchy(id)) onActivated(id);
}

void World::onActivated(ObjectId id) {
    // Particles burst and self-starting sounds play each time their object comes on.
    ObjectData* o = get(id);
    if (!o) return;
    if (o->particles) {
        o->particles->burstAt = now_;
        // Derived from serial and clock alone, so a burst looks the same when a run is repeated
        // exactly, yet differs between bursts. The result is cut to 32 bits.
        o->particles->burstSeed =
            static_cast<std::uint32_t>(o->serial * 2654435761u + static_cast<std::uint64_t>(now_));
    }
    for (int p = 0; p < static_cast<int>(o->players.size()); ++p)
        if (get(id)->players[static_cast<std::size_t>(p)].playOnCreate) startOnCreate(id, p);
    const auto children = get(id)->children;
    // A child switched off by its own flag is skipped with everything below it, since it is still
    // not visible.
    for (const ObjectId& c : children)
        if (const ObjectData* child = get(c); child && child->active) onActivated(c);
}

void World::setParent(ObjectId id, ObjectId parent) {
    ObjectData& o = require(id, nullptr);
    // A parent of generation 0 asks for the object to become a root.
    if (parent.gen != 0) require(parent, nullptr);
    // Climbs from the new parent and throws if it meets the object, since a loop in the tree would
    // keep the upward walks from ending. This runs before any list is touched, so a refused move
    // changes nothing.
    for (ObjectId p = parent; p.gen != 0;) {
        if (p == id) throw ScriptError("cannot place '" + o.name + "' under itself");
        const ObjectData* pd = get(p);
        p = pd && pd->parent ? handle(pd->parent - 1).id() : ObjectId{};
    }
    if (o.parent) {
        std::erase(objects_[o.parent - 1].children, id);
    } else {
        std::erase(roots_, id.slot);
        if (o.prefab) std::erase(prefabs_, id.slot);
    }
    if (parent.gen != 0) {
        // The local offset is left as it is, so the object's world position shifts with its new
        // parent unless the grid places it.
        objects_[id.slot].parent = parent.slot + 1;
        objects_[parent.slot].children.push_back(id);
        if (objects_[parent.slot].grid) layoutGrid(parent);
    } else {
        objects_[id.slot].parent = 0;
        roots_.push_back(id.slot);
    }
    // A prefab put into the tree becomes an ordinary object, and its scripts can start once its
    // parents are active.
    objects_[id.slot].prefab = false;
}

void World::layoutGrid(ObjectId id) {
    ObjectData* o = get(id);
    if (!o || !o->grid) return;
    const GridLayoutData g = *o->grid;
    const auto children = o->children;
    const int n = static_cast<int>(children.size());
    // Uses no more columns than there are children, and at least one, so the divisions below hold
    // for an empty grid.
    const int cols = std::max(1, std::min(g.columns, n));
    // Rounds up: 5 children in 3 columns give (5 + 2) / 3 = 2 rows.
    const int rows = (n + cols - 1) / std::max(1, cols);
    const auto fc = static_cast<float>(cols), fr = static_cast<float>(rows);
    const float w = fc * g.cell.x + (fc - 1) * g.spacing.x;
    const float h = fr * g.cell.y + (fr - 1) * g.spacing.y;
    for (int i = 0; i < n; ++i) {
        ObjectData* c = get(children[static_cast<std::size_t>(i)]);
        if (!c) continue;
        const auto col = static_cast<float>(i % cols), row = static_cast<float>(i / cols);
        // Centres the full block on the parent. For 5 children in 3 columns, cells of 10 and
        // spacing 2, w is 34 and h is 22; child 4 has column 1 and row 1 and lands at x = -17 + 5
        // + 12 = 0, y = -11 + 5 + 12 = 6. Depth is kept.
        c->local = {-w / 2 + g.cell.x / 2 + col * (g.cell.x + g.spacing.x),
                    -h / 2 + g.cell.y / 2 + row * (g.cell.y + g.spacing.y), c->local.z};
        c->size = g.cell;
    }
}

SceneObject World::clone(ObjectId id) {
    // Works in two passes: first the whole subtree is copied, then references are redirected, as a
    // field may point at an object that is copied later. The copy becomes a root, even if the
    // template has a parent.
    require(id, nullptr);
    std::unordered_map<std::uint32_t, ObjectId> mapped;  // template slot -> copy
    std::vector<std::pair<Script*, const Script*>> scripts;
    std::function<ObjectId(ObjectId, const SceneObject&)> copy = [&](ObjectId from, const SceneObject& under) {
        SceneObject made = createObject(objects_[from.slot].name, under);
        const ObjectId to = made.id();
        {
            ObjectData data = objects_[from.slot];  // a copy: createObject may have moved the table
            ObjectData& dst = objects_[to.slot];
            // Everything of the template but the new object's identity and its place in the tree.
            data.gen = dst.gen;
            data.serial = dst.serial;
            data.parent = dst.parent;
            data.children.clear();
            data.scripts.clear();
            data.survives = false;
            data.prefab = false;
            if (data.button) data.button->listeners.clear();  // listeners added at run time stay behind
            // A sound under way or waiting in the template does not carry over; a startAt of -1
            // means that no delayed start is pending.
            for (auto& p : data.players) {
                p.playing = false;
                p.startAt = -1;
            }
            dst = std::move(data);
        }
        mapped[from.slot] = to;
        const auto srcScripts = objects_[from.slot].scripts;
        // Scripts are made afresh from their description rather than copied. They begin unstarted,
        // and only the wired values recorded in wiring_ follow, not what the template's script
        // changed while running.
        for (const Script* s : srcScripts) {
            Script* made_script = addScript(made, *s->info_);
            scripts.emplace_back(made_script, s);
        }
        const auto children = objects_[from.slot].children;
        for (const ObjectId& c : children)
            if (get(c)) copy(c, made);
        return to;
    };
    const ObjectId root = copy(id, SceneObject{});
    // Redirects a handle only if it points at a live object inside the template; references to
    // objects outside it stay shared between template and copy.
    auto remap = [&](SceneObject& h) {
        if (!h.alive() || h.world() != this) return;
        if (auto it = mapped.find(h.id().slot); it != mapped.end() && h.id() == handle(it->first).id()) {
            // A new handle carries no label, so the old one is put back for require() to name the
            // field in its errors.
            const char* label = h.label();
            h = SceneObject(this, it->second);
            h.setLabel(label);
        }
    };
    // Bindings and wired fields that point inside the template point inside the copy.
    for (auto& [from, to] : mapped)
        for (auto& list : objects_[to.slot].events)
            for (Binding& b : list) remap(b.target);
    // Each recorded value is taken by copy, so redirecting it leaves the template's own wiring
    // alone. wire() records it on the new script too, so a copy can itself be cloned.
    for (auto& [made, src] : scripts)
        for (auto [field, value] : src->wiring_) {
            remap(value.object);
            for (auto& o : value.objects) remap(o);
            wire(*made, *field, value);
        }
    return SceneObject(this, root);
}

void World::destroy(ObjectId id) {
    if (!get(id)) return;
    // Sent while the object still exists, so observers can look it up. Objects below it go without
    // events of their own.
    if (observed()) emit({.type = EventType::Destroyed, .object = id});
    ObjectData& o = objects_[id.slot];
    if (o.parent)
        std::erase(objects_[o.parent - 1].children, id);
    else {
        std::erase(roots_, id.slot);
        std::erase(prefabs_, id.slot);
    }
    o.parent = 0;
    destroyRecursive(id.slot);
}

void World::destroyRecursive(std::uint32_t slot) {
    ObjectData& o = objects_[slot];
    if (!o.alive) return;
    const auto children = o.children;
    for (const ObjectId& c : children)
        if (get(c)) destroyRecursive(c.slot);
    ObjectData& self = objects_[slot];
    // Marked rather than freed, since one of these scripts may be the caller. freeDestroyed
    // deletes them at the end of the frame.
    for (Script* s : self.scripts) s->dead_ = true;
    if (self.parent == 0) {
        std::erase(roots_, slot);
        std::erase(prefabs_, slot);
    }
    const std::uint32_t gen = self.gen;
    self = ObjectData{};
    self.gen = gen;  // the next object in this slot gets gen + 1
    freeSlots_.push_back(slot);
}

void World::freeDestroyed() {
    // Partitioning keeps the dead scripts intact at the end of the vector, where the routine loop
    // below still reads their dead_ flag, and keeps the living in their order of start and update.
    auto dead = std::stable_partition(scripts_.begin(), scripts_.end(), [](const auto& s) { return !s->dead_; });
    if (dead == scripts_.end()) return;
    // Routines of ended scripts go first: their frames still point at the scripts.
    for (auto& r : routines_)
        if (r.handle && r.owner->dead_) {
            r.handle.destroy();
            r.handle = {};
        }
    std::erase_if(routines_, [](const RunningRoutine& r) { return !r.handle; });
    scripts_.erase(dead, scripts_.end());
}

// ---------------------------------------------------------------------------------------------
// Scripts and routines

Script* World::addScript(const SceneObject& object, const ScriptInfo& info) {
    ObjectData& o = require(object.id(), nullptr);
    std::unique_ptr<Script> s = info.make();
    s->world_ = this;
    s->self_ = object;
    // Only the address is kept, so the description must outlive the script.
    s->info_ = &info;
    // Gives the script's handles their field names, which require() puts into its messages.
    for (const FieldInfo& f : info.fields) f.label(*s);
    Script* raw = s.get();
    // The object's list only refers to the script; scripts_ owns it. No hook runs here: start
    // hooks come from loadAndStart or runStarts.
    o.scripts.push_back(raw);
    scripts_.push_back(std::move(s));
    return raw;
}

Script* World::script(const SceneObject& object, const std::string& name) const {
    if (!object.alive()) return nullptr;
    for (Script* s : object.data().scripts)
        if (!s->dead_ && s->scriptName() == name) return s;
    return nullptr;
}

void World::wire(Script& script, const FieldInfo& field, const WireValue& value) {
    field.assign(script, value);
    // The value is remembered for clone() as well as assigned. Wiring the same field again
    // replaces its entry, so each field is recorded once.
    for (auto& entry : script.wiring_)
        if (entry.first == &field) {
            entry.second = value;
            return;
        }
    script.wiring_.emplace_back(&field, value);
}

void World::startRoutine(Script& owner, const char* name, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    // The next frame number is noted beside the wake time, so a wait of 0 ticks still lets a frame
    // pass: started in frame 10, the routine is resumed in frame 11 at the earliest.
    RunningRoutine r{h, &owner, owner.self().id(), name, now_ + h.promise().waitTicks, frames_ + 1};
    // A routine that has already run to its end never enters the list; its failure, if it has one,
    // is reported at once.
    if (h.done()) {
        finishRoutine(r);
        return;
    }
    routines_.push_back(r);
}

void World::finishRoutine(RunningRoutine& r) {
    // The exception was kept in the promise, and rethrowing it is the way to reach its message.
    // This comes before destroy(), which ends the promise.
    if (auto failure = r.handle.promise().failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            reportFailure(*r.owner, r.name, e);
        }
    }
    r.handle.destroy();
    // An empty handle marks the entry as finished; runRoutines and freeDestroyed remove such
    // entries afterwards.
    r.handle = {};
}

void World::runRoutines() {
    // Routines started during the loop lie past n and wait for a later frame. Entries are only
    // emptied inside the loop and erased after it, so the indexes hold.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!routines_[i].handle) continue;
        // A routine ends with its script's object, whatever it waits for.
        if (!get(routines_[i].ownerObject) || routines_[i].owner->dead_) {
            routines_[i].handle.destroy();
            routines_[i].handle = {};
            continue;
        }
        if (routines_[i].resumeAt > now_ || routines_[i].notBeforeFrame > frames_) continue;
        Routine::Handle h = routines_[i].handle;
        h.resume();  // may start further routines: index again afterwards
        if (h.done()) {
            finishRoutine(routines_[i]);
        } else {
            // The next wait counts from the current clock, not from the time it was due: due at
            // 100 but resumed at 107, a wait of 10 ends at 117.
            routines_[i].resumeAt = now_ + h.promise().waitTicks;
            routines_[i].notBeforeFrame = frames_ + 1;
        }
    }
    std::erase_if(routines_, [](const RunningRoutine& r) { return !r.handle; });
}

// ---------------------------------------------------------------------------------------------
// Input

namespace {
// An object catches the pointer if it has an area and some reason to react; blocksInput alone is
// enough, which lets a plain panel cover what lies beneath.
bool hittable(const ObjectData& o) {
    return o.size.x > 0 && o.size.y > 0 && (o.hasEvents() || o.button || o.collider || o.blocksInput);
}
bool hoverable(const ObjectData& o) { return hittable(o) && !o.events[static_cast<int>(EventKind::Hover)].empty(); }
bool draggable(const ObjectData& o) {
    return !o.events[static_cast<int>(EventKind::Drag)].empty() || !o.events[static_cast<int>(EventKind::Drop)].empty();
}
}  // namespace

SceneObject World::hitTest(Vec2 point, bool (*want)(const ObjectData&)) const {
    // The topmost object wins: the last one drawn under the point.
    SceneObject hit;
    // The filter is applied to the topmost hittable object and does not search further down. A
    // panel that blocks input over a hoverable card yields no hover, because it resets the hit
    // found earlier.
    visit([&](const SceneObject& obj, int) {
        const ObjectData& o = *get(obj.id());
        if (!hittable(o) || !activeInHierarchy(obj.id())) return;
        const Vec3 c = worldPosition(obj.id());
        // The box is centred on the object and its edges count as inside. A width of 40 at scale
        // 0.5 reaches 10 to either side; scales of parents are not applied.
        const float hw = o.size.x * o.scale / 2, hh = o.size.y * o.scale / 2;
        if (point.x >= c.x - hw && point.x <= c.x + hw && point.y >= c.y - hh && point.y <= c.y + hh)
            hit = want(o) ? obj : SceneObject{};
    });
    return hit;
}

// The result points into pointers_ and is void once an entry is added or removed.
Input::Pointer* Input::find(int id) {
    for (auto& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

bool Input::keyDown(Key key) const {
    return std::find(keysThisFrame_.begin(), keysThisFrame_.end(), key) != keysThisFrame_.end();
}

void World::dispatchInput() {
    // The queue is taken out first, so input queued by a handler waits for the next frame instead
    // of extending this loop.
    auto queue = std::move(input_.queue_);
    input_.queue_.clear();
    for (const Input::Queued& e : queue) {
        input_.pointer_ = e.pos;
        switch (e.type) {
            case Input::Type::KeyDown:
                input_.keysThisFrame_.push_back(e.key);
                break;
            case Input::Type::Down: {
                if (input_.find(e.id)) break;  // a second down without an up: keep the first
                Input::Pointer p;
                p.id = e.id;
                p.downAt = e.pos;
                p.pressed = hitTest(e.pos, hittable);
                // A collider counts only if its object is the topmost one. It is remembered, so
                // that pointerUp goes to the same object wherever the pointer is released.
                if (p.pressed.alive() && p.pressed.data().collider) p.collider = p.pressed;
                input_.pointers_.push_back(p);
                if (p.collider.alive()) {
                    const auto scripts = p.collider.data().scripts;
                    for (Script* s : scripts)
                        if (runnable(*s)) guarded(*s, "pointerDown", [&] { s->pointerDown(); });
                }
                break;
            }
            case Input::Type::Move: {
                Input::Pointer* p = input_.find(e.id);
                if (!p) {
                    // Only the mouse can hover without a press. Hover fires once on entering an
                    // object; moving off it just clears hovered_, so coming back fires again.
                    if (e.id == Input::kMouse) {
                        const SceneObject over = hitTest(e.pos, hoverable);
                        if (!(over == input_.hovered_)) {
                            input_.hovered_ = over;
                            if (over.alive()) fireEvent(over, EventKind::Hover);
                        }
                    }
                    break;
                }
                const SceneObject pressed = p->pressed;
                if (!pressed.alive() || !draggable(pressed.data())) break;
                // Small movements within the threshold leave the press a click; once past it, the
                // press stays a drag even if the pointer returns. Objects without drag or drop
                // bindings never get here and remain clickable.
                if (!p->dragging && distance(e.pos, p->downAt) > input_.dragThreshold) p->dragging = true;
                if (p->dragging) fireEvent(pressed, EventKind::Drag);
                break;
            }
            case Input::Type::Up: {
                Input::Pointer* found = input_.find(e.id);
                if (!found) break;
                // Copied and taken off the list before any handler runs, so handlers already see
                // this pointer as released.
                const Input::Pointer p = *found;
                std::erase_if(input_.pointers_, [&](const Input::Pointer& q) { return q.id == e.id; });
                // A drag ends in Drop and never also in a click. A click needs the release to hit
                // the same topmost object as the press, so sliding off a button cancels it.
                if (p.dragging && p.pressed.alive()) {
                    fireEvent(p.pressed, EventKind::Drop);
                } else if (p.pressed.alive() && p.pressed.data().button && p.pressed.data().button->interactable &&
                           hitTest(e.pos, hittable) == p.pressed) {
                    click(p.pressed);
                }
                if (p.collider.alive()) {
                    const auto scripts = p.collider.data().scripts;
                    for (Script* s : scripts)
                        if (runnable(*s)) guarded(*s, "pointerUp", [&] { s->pointerUp(); });
                }
                break;
            }
        }
    }
}

void World::fireEvent(const SceneObject& object, EventKind kind) {
    // Copied because a handler may destroy the object or change its bindings while the loop runs.
    const auto bindings = object.data().events[static_cast<int>(kind)];
    for (const Binding& b : bindings) callHandler(b);
}

void World::callHandler(const Binding& b) {
    Script* s = script(b.target, b.script);
    // A target that has gone is logged and the other bindings still run.
    if (!s || !b.info) {
        log_.error("binding " + b.script + "." + b.handler + ": its object or script no longer exists");
        return;
    }
    if (!runnable(*s)) return;  // handlers of inactive scripts do not run, as with any UI event
    guarded(*s, b.handler, [&] { b.info->call(*s, b.boolArg, b.stringArg); });
}

void World::click(const SceneObject& button) {
    selected_ = button;
    fireEvent(button, EventKind::Click);
    // The bindings wired in the scene run before the listeners added at run time, and one of them
    // may have destroyed the button.
    if (!button.alive() || !button.data().button) return;
    const auto listeners = button.data().button->listeners;
    for (const ClickListener& l : listeners) {
        // An earlier listener may have ended a later one's owner, so this is checked at each step;
        // the owner comes first, so l.script is not read once the owner is gone.
        if (!get(l.owner) || l.script->dead_) continue;
        guarded(*l.script, l.name, l.call);
    }
}

// ---------------------------------------------------------------------------------------------
// Sound, fades and animations

void World::startOnCreate(ObjectId id, int index) {
    PlayerData& p = require(id, nullptr).players.at(static_cast<std::size_t>(index));
    // With a delay only the due time is set, and advanceAnimations plays the sound in the first
    // frame whose clock has reached it.
    if (p.startDelay > 0)
        p.startAt = now_ + p.startDelay;
    else
        playerPlay(id, index);
}

void World::playerPlay(ObjectId id, int index) {
    ObjectData& o = require(id, nullptr);
    PlayerData& p = o.players.at(static_cast<std::size_t>(index));
    if (!p.clip) return;  // nothing to play, as with an empty player
    // Playing again while the sound still runs starts its time over from now.
    p.playing = true;
    p.playedAt = now_;
    if (observed()) emit({.type = EventType::Played, .object = id, .player = index, .clip = p.clip});
}

void World::advanceAnimations() {
    for (std::uint32_t slot = 1; slot < objects_.size(); ++slot) {
        ObjectData& o = objects_[slot];
        if (!o.alive) continue;
        if (o.image && o.image->fading) {
            ImageData& im = *o.image;
            // The value is written once more in the frame where the fade ends, so alpha keeps the
            // end result after fading is cleared.
            im.alpha = im.alphaAt(now_);
            if (now_ >= im.fadeEnd) im.fading = false;
        }
        for (std::size_t i = 0; i < o.players.size(); ++i) {
            PlayerData& p = objects_[slot].players[i];
            // Looping sounds, and those with a length of 0, are not ended by the clock.
            if (p.playing && p.length > 0 && !p.loop && now_ - p.playedAt >= p.length) p.playing = false;
            if (p.startAt < 0 || p.startAt > now_) continue;
            // A delayed start whose object went off meanwhile is dropped, as if it had never come on.
            p.startAt = -1;
            if (activeInHierarchy({slot, o.gen})) playerPlay({slot, o.gen}, static_cast<int>(i));
        }
    }
}

// Gives the earliest clock time at which a routine or a delayed sound is due, or none. It is an
// absolute time and may already have been reached, as with a wait of 0.
std::optional<Ticks> World::nextWakeTicks() const {
    std::optional<Ticks> earliest;
    for (const RunningRoutine& r : routines_)
        if (r.handle && (!earliest || r.resumeAt < *earliest)) earliest = r.resumeAt;
    for (std::uint32_t slot = 1; slot < objects_.size(); ++slot)
        for (const PlayerData& p : objects_[slot].players)
            if (p.startAt >= 0 && (!earliest || p.startAt < *earliest) && activeInHierarchy({slot, objects_[slot].gen}))
                earliest = p.startAt;
    return earliest;
}

bool World::moving() const {
    // A pending load or input needs a frame even if nothing on screen is changing.
    if (pendingScene_ || input_.pending() || input_.busy()) return true;
    for (std::uint32_t slot = 1; slot < objects_.size(); ++slot) {
        const ObjectData& o = objects_[slot];
        if (!o.alive) continue;
        const bool fading = o.image && o.image->fading;
        // A negative burstAt means the particles have not burst. Otherwise they count as moving
        // until their lifetime has passed since the burst.
        const bool bursting = o.particles && o.particles->burstAt >= 0 &&
                              now_ - o.particles->burstAt < secondsToTicks(o.particles->lifetime);
        bool playing = false;
        if (o.animation && !o.animation->states.empty()) {
            const AnimationState& st = o.animation->states[static_cast<std::size_t>(o.animation->current)];
            // A looping state never comes to rest; any other does once its length has passed since
            // it was entered.
            playing = st.loop || now_ - o.animation->stateStart < secondsToTicks(st.length);
        }
        // A fade ends at its time whether drawn or not; what is not drawn needs no frames.
        if (fading || ((bursting || playing) && activeInHierarchy({slot, o.gen}))) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Observers

void World::addObserver(WorldObserver* observer) { observers_.push_back(observer); }

void World::removeObserver(WorldObserver* observer) { std::erase(observers_, observer); }

void World::emitForeignEvents() {
    std::vector<WorldEvent> events;
    {
        std::lock_guard lock(foreignMutex_);
        // Swapped out under the lock and sent after it is released, so other threads can go on
        // logging while observers work. With nobody observing, the lines are dropped.
        events.swap(foreignEvents_);
    }
    if (observed())
        for (const auto& e : events) emit(e);
}

advert::AdvertSdk& World::advert() {
    // Made on first use and then kept, so later calls return the same object.
    if (!advert_) advert_ = std::make_unique<advert::DesktopAdvertSdk>();
    return *advert_;
}

void World::emit(const WorldEvent& event) {
    // Observers are called in the order they were added. The list is walked in place, so onEvent
    // must not add or remove observers.
    for (WorldObserver* o : observers_) o->onEvent(event);
}

}  // namespace pelita
