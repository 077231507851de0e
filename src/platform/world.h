#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "advert.h"
#include "assets.h"
#include "input.h"
#include "log.h"
#include "object_data.h"
#include "random.h"
#include "routine.h"
#include "scene_object.h"
#include "script.h"
#include "store.h"
#include "world_event.h"

namespace pelita {

struct ScriptInfo;
struct FieldInfo;
struct WireValue;

/// Where a World finds its files and keeps its store.
struct WorldConfig {
    std::filesystem::path assets;                     // the assets folder
    std::optional<std::filesystem::path> dataFolder;  // none: the store lives in memory only
};

/// The game's world: the object table, scripts, routines, clock, input, store, log and the
/// random source. One thread drives it through `frame`, which runs, in this order:
///   1. a pending scene load (old objects end except survivors; the new scene's objects are
///      made, then every on-load hook, then every start hook);
///   2. queued input (press, drag, drop, click, hover, key-down);
///   3. start hooks of scripts active for the first time;
///   4. routines whose wait is over;
///   5. frame hooks of active scripts;
///   6. fades and animations; then destroyed objects are freed.
class World {
public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Time. Frame 0 runs at time 0; each later frame first moves the clock by dt.
    void frame(Ticks dt);
    Ticks now() const { return now_; }
    /// Tells Worlds apart for the life of the process, even one made where an ended one stood.
    std::uint64_t instance() const { return instance_; }
    double seconds() const { return static_cast<double>(now_) / kTicksPerSecond; }
    std::uint64_t frameCount() const { return frames_; }

    // Scenes.
    /// Asks for `name` to replace the current scene at the start of the next frame.
    void loadScene(const std::string& name);
    const std::string& sceneName() const { return scene_; }
    /// The picture drawn behind the scene out to the screen's edges (none: a plain colour).
    const PictureInfo* backdrop() const { return backdrop_; }
    void setBackdrop(const PictureInfo* picture) { backdrop_ = picture; }
    bool loadPending() const { return pendingScene_.has_value(); }
    /// Builds a scene's objects into this World; set by whoever knows the scene files.
    /// Returns the function that builds the scene, or an empty one when no such scene exists
    /// (the current scene then stays and the log says why).
    using SceneBuilder = std::function<std::function<void(World&)>(const std::string& name)>;
    void setSceneBuilder(SceneBuilder builder) { builder_ = std::move(builder); }

    // Objects.
    /// `name` is taken by value: it may come from the table that the new object grows.
    SceneObject createObject(std::string name, const SceneObject& parent = {});
    /// By slash-separated path from a root, e.g. "Board/feed_benar"; empty handle if none.
    SceneObject find(const std::string& path) const;
    /// Active objects with the tag, in creation order.
    std::vector<SceneObject> findWithTag(const std::string& tag) const;
    std::vector<SceneObject> roots() const;
    /// Makes a root-level object that sits outside the scene (a template for clones): it is
    /// not drawn, touched, found by tag or run until cloned. Found by path as "prefab:NAME".
    SceneObject createPrefab(const std::string& name);
    bool activeInHierarchy(ObjectId id) const;
    /// Every live object in drawing order (parents before children, later siblings later).
    void visit(const std::function<void(const SceneObject&, int depth)>& fn) const;

    // Scripts.
    /// Adds a registered script to an object; its hooks run from the next frame's step 3
    /// (or, inside a scene load, with the rest of the scene).
    Script* addScript(const SceneObject& object, const ScriptInfo& info);
    template <class S>
    S* script(const SceneObject& object) const {
        if (!object.alive()) return nullptr;
        for (Script* s : object.data().scripts)
            if (auto* typed = dynamic_cast<S*>(s)) return typed;
        return nullptr;
    }
    Script* script(const SceneObject& object, const std::string& name) const;

    /// Runs `fn` as the hook or handler `what` of `script`: a failure ends it and is logged as
    /// "<script>.<what>: <message>".
    template <class F>
    void guarded(Script& script, const std::string& what, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            reportFailure(script, what, e);
        }
    }
    void reportFailure(const Script& script, const std::string& what, const std::exception& e);
    /// Sets a wired field and remembers the value, so a clone of the object is wired alike.
    void wire(Script& script, const FieldInfo& field, const WireValue& value);
    void callHandler(const Binding& binding);

    // Services.
    Input& input() { return input_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    PersistentStore& store() { return *store_; }
    Assets& assets() { return assets_; }
    /// The advert network; a desktop one with no network until another is set.
    advert::AdvertSdk& advert();
    void setAdvert(std::unique_ptr<advert::AdvertSdk> sdk) { advert_ = std::move(sdk); }
    /// The UI's selected object: the button just clicked, while its listeners run.
    SceneObject selectedObject() const { return selected_; }
    void setSelectedObject(const SceneObject& object) { selected_ = object; }

    /// True when the screen changes without waiting for a routine: a fade, a particle burst,
    /// an animation, queued or held input, or a pending scene load. A player that sees this
    /// false may sleep until input comes or until `nextWakeTicks`.
    bool moving() const;
    /// The game time at which the earliest waiting routine resumes; none when no routine waits.
    std::optional<Ticks> nextWakeTicks() const;

    void addObserver(WorldObserver* observer);
    void removeObserver(WorldObserver* observer);
    bool observed() const { return !observers_.empty(); }
    void emit(const WorldEvent& event);

    // The object table, for handles, the loader and the renderer.
    ObjectData* get(ObjectId id);
    const ObjectData* get(ObjectId id) const;
    ObjectData& require(ObjectId id, const char* label);
    SceneObject handle(std::uint32_t slot) const;
    std::string pathOf(ObjectId id) const;
    Vec3 worldPosition(ObjectId id) const;

    // Operations behind the handles.
    void setActive(ObjectId id, bool active);
    void setPosition(ObjectId id, Vec3 world);
    void setParent(ObjectId id, ObjectId parent);  // parent gen 0: to the root
    SceneObject clone(ObjectId id);
    void destroy(ObjectId id);
    void startRoutine(Script& owner, const char* name, Routine routine);
    void playerPlay(ObjectId id, int index);
    /// A self-starting player's start: at once, or after its start delay.
    void startOnCreate(ObjectId id, int index);
    void layoutGrid(ObjectId id);

private:
    struct RunningRoutine {
        Routine::Handle handle;
        Script* owner;
        ObjectId ownerObject;
        const char* name;
        Ticks resumeAt;
        std::uint64_t notBeforeFrame;
    };

    void applySceneLoad();
    void dispatchInput();
    void runStarts();
    void runRoutines();
    void runUpdates();
    void advanceAnimations();
    void freeDestroyed();
    bool runnable(const Script& s) const;
    void loadAndStart(const std::vector<Script*>& scripts);
    void finishRoutine(RunningRoutine& r);
    SceneObject hitTest(Vec2 point, bool (*want)(const ObjectData&)) const;
    void fireEvent(const SceneObject& object, EventKind kind);
    void click(const SceneObject& button);
    void destroyRecursive(std::uint32_t slot);
    void onActivated(ObjectId id);
    SceneObject cloneRecursive(ObjectId id, std::uint32_t parentSlot);

    WorldConfig config_;
    Assets assets_;
    Log log_;
    Random random_;
    std::unique_ptr<PersistentStore> store_;
    Input input_;

    std::vector<ObjectData> objects_;  // slot 0 unused
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> roots_;
    std::vector<std::uint32_t> prefabs_;
    std::uint64_t nextSerial_ = 1;

    std::vector<std::unique_ptr<Script>> scripts_;  // creation order
    std::vector<std::unique_ptr<Script>> graveyard_;
    std::vector<RunningRoutine> routines_;

    std::uint64_t instance_;
    Ticks now_ = 0;
    std::uint64_t frames_ = 0;
    bool firstFrame_ = true;
    std::string scene_;
    const PictureInfo* backdrop_ = nullptr;
    std::optional<std::string> pendingScene_;
    SceneBuilder builder_;
    SceneObject selected_;
    std::vector<WorldObserver*> observers_;

    // Log lines written on another thread (the advert network's) reach the observers at the
    // start of the next frame, on the frame's thread.
    std::thread::id frameThread_ = std::this_thread::get_id();
    std::mutex foreignMutex_;
    std::vector<WorldEvent> foreignEvents_;
    void emitForeignEvents();

    // Last, so that its threads are joined while everything they may reach still lives.
    std::unique_ptr<advert::AdvertSdk> advert_;
};

}  // namespace pelita
