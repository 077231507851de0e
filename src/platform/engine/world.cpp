#include "platform/engine/world.h"

#include <algorithm>
#include <atomic>

#include "platform/engine/component_kind.h"
#include "platform/errors.h"
#include "platform/registry.h"

namespace pelita {

namespace {
std::atomic<std::uint64_t> worldsMade{0};
}

World::World(WorldConfig config)
    : config_(std::move(config)),
      assets_(config_.files),
      routines_([this](Script& s, const char* name, const std::exception& e) { reportFailure(s, name, e); },
                [this](const Script& s, ObjectId object) { return !s.dead_ && table_.get(object); }),
      instance_(++worldsMade) {
    log_.addSink([this](LogLevel level, const std::string& line) {
        const WorldEvent event{.type = EventType::LogLine, .text = line, .value = static_cast<int>(level)};
        if (std::this_thread::get_id() != frameThread_) {
            // Told before the line is in, under the lock: a frame that sees the flag waits on
            // the lock for the line, as a frame that always took the lock would have.
            std::lock_guard lock(foreignMutex_);
            foreignWaiting_.store(true, std::memory_order_release);
            foreignEvents_.push_back(event);
        } else if (observed()) {
            emit(event);
        }
    });
    // No log yet for what the store finds at start: nobody listens before the first frame.
    store_ = config_.dataFolder ? std::make_unique<PersistentStore>(*config_.dataFolder, nullptr)
                                : std::make_unique<PersistentStore>();
    store_->setLog(&log_);
    store_->setObserver([this](const std::string& key, std::int32_t value, bool written) {
        const EventType type = written ? EventType::StoreWritten : EventType::StoreFailed;
        if (observed()) emit({.type = type, .text = key, .value = value});
    });
}

World::~World() {
    // The network's threads end first: they may still be writing to the log.
    advert_.reset();
    log_.clearSinks();
}

// ---------------------------------------------------------------------------------------------
// The frame: the one place where the order of a frame's steps is written.

void World::frame(Ticks dt) {
    if (!firstFrame_) {
        now_ += dt;
        ++frames_;
    }
    if (firstFrame_)
        if (const std::string report = store_->takeStartReport(); !report.empty()) log_.error(report);
    firstFrame_ = false;
    emitForeignEvents();
    if (advert_) advert_->pump();
    input_.keysThisFrame_.clear();
    if (pendingScene_) applySceneLoad();
    dispatchInput();
    runStarts();
    routines_.run(now_, frames_);
    runUpdates();
    advanceComponents();
    videos_.dropUnclaimed();
    freeDestroyed();
    log_.endFrame();
}

bool World::runnable(const Script& s) const { return !s.dead_ && activeInHierarchy(s.self_.id()); }

void World::runStarts() {
    // A script starts once it is active: with no script added and no object come on or gone
    // since the last look, none can have become so (most frames). What the hooks below change
    // makes the next frame look again.
    if (scriptsMade_ == startsLookedAt_.scripts && table_.shape() == startsLookedAt_.shape) return;
    startsLookedAt_ = {scriptsMade_, table_.shape()};
    // Indexes, not iterators: a start hook may clone objects and so add scripts.
    for (std::size_t i = 0; i < scripts_.size(); ++i) {
        Script& s = *scripts_[i];
        if (s.started_ || !runnable(s)) continue;
        if (!s.loaded_) {
            s.loaded_ = true;
            guarded(s, "onLoad", [&] { s.onLoad(); });
        }
        if (!runnable(s)) continue;
        s.started_ = true;
        guarded(s, "start", [&] { s.start(); });
    }
}

void World::runUpdates() {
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
        if (s->loaded_ || !runnable(*s)) continue;
        s->loaded_ = true;
        guarded(*s, "onLoad", [&] { s->onLoad(); });
    }
    for (Script* s : scripts) {
        if (s->started_ || !s->loaded_ || !runnable(*s)) continue;
        s->started_ = true;
        guarded(*s, "start", [&] { s->start(); });
    }
}

void World::advanceComponents() {
    // In slot order, as a walk of every object would go, so events come in the same order. A
    // kind that is not busy has nothing to do in its advance, so it is not asked; an object
    // none of whose kinds is busy afterwards falls asleep here.
    const auto& kinds = activeKinds().busy;
    table_.forEachWoken([&](std::uint32_t slot) {
        const ObjectId id = table_.idOf(slot);
        bool busy = false;
        ObjectData* o = table_.get(id);
        for (const ComponentKind* kind : kinds) {
            if (!o) break;
            if (!kind->busy(*o, now_)) continue;
            if (!kind->advance) {  // nothing it does here changes its answer
                busy = true;
                continue;
            }
            kind->advance(*this, id, *o);
            if (!(o = table_.get(id))) break;
            busy = busy || kind->busy(*o, now_);
        }
        if (!busy) table_.sleep(slot);
    });
}

void World::freeDestroyed() {
    if (!scriptsEnded_) return;
    scriptsEnded_ = false;
    // Routines of ended scripts go first: their frames still point at the scripts.
    routines_.endDead();
    std::erase_if(scripts_, [](const auto& s) { return s->dead_; });
}

void World::reportFailure(const Script& script, const std::string& what, const std::exception& e) {
    const bool expected = dynamic_cast<const ScriptError*>(&e) != nullptr;
    log_.error(script.scriptName() + "." + what + ": " + (expected ? "" : "unexpected error: ") + e.what());
}

// ---------------------------------------------------------------------------------------------
// Scripts

Script* World::addScript(const SceneObject& object, const ScriptInfo& info) {
    ObjectData& o = require(object.id(), nullptr);
    std::unique_ptr<Script> s = info.make();
    s->world_ = this;
    s->self_ = object;
    s->info_ = &info;
    for (const FieldInfo& f : info.fields) f.label(*s);
    Script* raw = s.get();
    o.scripts.push_back(raw);
    scripts_.push_back(std::move(s));
    ++scriptsMade_;
    return raw;
}

Script* World::script(const SceneObject& object, const std::string& name) const {
    const ObjectData* o = get(object.id());
    if (!o || !sameWorld(object)) return nullptr;
    for (Script* s : o->scripts)
        if (!s->dead_ && s->scriptName() == name) return s;
    return nullptr;
}

void World::wire(Script& script, const FieldInfo& field, const WireValue& value) {
    field.assign(script, value);
    for (auto& entry : script.wiring_)
        if (entry.first == &field) {
            entry.second = value;
            return;
        }
    script.wiring_.emplace_back(&field, value);
}

void World::startRoutine(Script& owner, const char* name, Routine routine) {
    routines_.start(owner, name, std::move(routine), now_, frames_);
}

// ---------------------------------------------------------------------------------------------
// Waking and sleeping

// Both from the woken objects alone: a kind that waits for a time or moves is busy.

std::optional<Ticks> World::nextWakeTicks() const {
    std::optional<Ticks> earliest = routines_.nextWake();
    const auto& waking = activeKinds().waking;
    table_.forEachWoken([&](std::uint32_t slot) {
        const ObjectId id = table_.idOf(slot);
        const ObjectData* o = table_.get(id);
        if (!o || !activeInHierarchy(id)) return;
        for (const ComponentKind* kind : waking)
            if (auto at = kind->wakeAt(*o); at && (!earliest || *at < *earliest)) earliest = at;
    });
    return earliest;
}

bool World::moving() const {
    if (pendingScene_ || input_.pending() || input_.busy()) return true;
    for (const auto& s : scripts_)
        if (!s->started_ && runnable(*s)) return true;
    bool any = false;
    const auto& movers = activeKinds().moving;
    table_.forEachWoken([&](std::uint32_t slot) {
        if (any) return;
        const ObjectId id = table_.idOf(slot);
        const ObjectData* o = table_.get(id);
        if (!o) return;
        for (const ComponentKind* kind : movers)
            if (kind->moving(*o, now_) && (!kind->movesOnlyWhenShown || activeInHierarchy(id))) {
                any = true;
                return;
            }
    });
    return any;
}

// ---------------------------------------------------------------------------------------------
// Services and observers

advert::Service& World::advert() {
    if (!advert_) advert_ = std::make_unique<advert::DesktopService>();
    return *advert_;
}

void World::addObserver(WorldObserver* observer) { observers_.push_back(observer); }

void World::removeObserver(WorldObserver* observer) { std::erase(observers_, observer); }

void World::emit(const WorldEvent& event) {
    for (WorldObserver* o : observers_) o->onEvent(event);
}

void World::emitForeignEvents() {
    // Most frames no other thread has written: they take no lock.
    if (!foreignWaiting_.exchange(false, std::memory_order_acquire)) return;
    std::vector<WorldEvent> events;
    {
        std::lock_guard lock(foreignMutex_);
        events.swap(foreignEvents_);
    }
    if (observed())
        for (const auto& e : events) emit(e);
}

}  // namespace pelita
