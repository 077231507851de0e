#pragma once

#include "platform/engine/internal.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/advert.h"
#include "platform/assets.h"
#include "platform/engine/input.h"
#include "platform/engine/object_data.h"
#include "platform/engine/object_table.h"
#include "platform/engine/routines.h"
#include "platform/engine/video_shelf.h"
#include "platform/engine/world_event.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "platform/script.h"
#include "platform/store.h"
#include "platform/video/video_decoder.h"

namespace pelita {

struct ScriptInfo;
struct FieldInfo;
struct WireValue;

/// Where a World finds its files and keeps its store.
struct WorldConfig {
    GameFiles files;                                  // pictures, sounds, scenes: a folder converts
    std::optional<std::filesystem::path> dataFolder;  // none: the store lives in memory only
    /// How videos keep pace with the game: the player shows what is decoded in time; the
    /// headless runtime and the tests wait for every picture, so a run repeats exactly.
    video::Timing videoTiming = video::Timing::Exact;
    /// The mixer's rate in Hz: a video's sound is resampled to it.
    int soundRate = 44100;
};

/// The game's world: its objects, scripts, routines, clock, input and services (store, log,
/// random source, advert network). One thread drives it through `frame`, whose steps are
/// `World::frame` in world.cpp, one call each, in their order (docs/architecture.md, "One
/// frame", says what each does).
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
    /// How many sound players have begun a clip so far: one that watches for a beginning looks
    /// further only when this has grown.
    std::uint64_t soundsBegun() const { return soundsBegun_; }
    void countSoundBegun() { ++soundsBegun_; }

    // Scenes (scene_load.cpp).
    /// Asks for `name` to replace the current scene at the start of the next frame.
    void loadScene(const std::string& name);
    /// Asks the platform to leave the game (the back key on the first menu); the front end
    /// reads the flag after the frame and closes.
    void requestQuit() {
        quitRequested_ = true;
        log_.info("the game asks to be closed");
    }
    bool quitRequested() const { return quitRequested_; }
    const std::string& sceneName() const { return scene_; }
    /// The picture drawn behind the scene out to the screen's edges (none: a plain colour).
    const PictureInfo* backdrop() const { return backdrop_; }
    void setBackdrop(const PictureInfo* picture) { backdrop_ = picture; }
    bool loadPending() const { return pendingScene_.has_value(); }
    /// What builds a scene's objects into this World, or why it cannot (no such scene, a file
    /// that is not valid JSON, ...): the current scene then stays and the log says why.
    struct SceneBuild {
        SceneBuild() = default;
        SceneBuild(std::nullptr_t) {}
        template <class F>
        requires std::is_invocable_v<F, World&> SceneBuild(F&& f) : build(std::forward<F>(f)) {}
        static SceneBuild failed(std::string why) {
            SceneBuild b;
            b.problem = std::move(why);
            return b;
        }
        std::function<void(World&)> build;
        std::string problem;
    };
    using SceneBuilder = std::function<SceneBuild(const std::string& name)>;
    void setSceneBuilder(SceneBuilder builder) { builder_ = std::move(builder); }

    // Objects (objects.cpp, clone.cpp).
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
    bool activeInHierarchy(ObjectId id) const { return table_.activeInHierarchy(id); }
    /// The topmost shown object that takes touches at `point` (what a press there would hit),
    /// or none: for the drawing's hover look.
    SceneObject touchableAt(Vec2 point) const;
    /// Where a press lands on an object, in logical pixels: its size times its scale about its
    /// place (the corner buttons reach further, to the screen's edges). An ended object has none.
    struct TouchArea {
        float left, top, right, bottom;
    };
    TouchArea touchArea(ObjectId id) const;
    /// True while a pointer drags the object (it went down on it and moved past the threshold).
    bool dragged(ObjectId id) const;
    /// Every live object in drawing order (parents before children, later siblings later).
    void visit(const std::function<void(const SceneObject&, int depth)>& fn) const;

    // Scripts.
    /// Adds a registered script to an object; its hooks run from the next frame's step 4
    /// (or, inside a scene load, with the rest of the scene).
    Script* addScript(const SceneObject& object, const ScriptInfo& info);
    template <class S>
    S* script(const SceneObject& object) const {
        const ObjectData* o = get(object.id());
        if (!o || !sameWorld(object)) return nullptr;
        for (Script* s : o->scripts)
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
    static const Script::Wiring& wiringOf(const Script& script) { return script.wiring_; }
    /// Runs a scene-data binding; a call that cannot run (its object inactive or gone) says so
    /// in the log at the debug level.
    void callHandler(const Binding& binding);

    // Services.
    Input& input() { return input_; }
    const Input& input() const { return input_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    PersistentStore& store() { return *store_; }
    Assets& assets() { return assets_; }
    const Assets& assets() const { return assets_; }
    const WorldConfig& config() const { return config_; }
    /// Videos made ready and not played yet, for a player of the next scene to take over.
    VideoShelf& videos() { return videos_; }
    /// The advert network: until another is set, the desktop one, answering in game time.
    advert::Service& advert();
    void setAdvert(std::unique_ptr<advert::Service> service) { advert_ = std::move(service); }
    /// The UI's selected object: the button just clicked, while its listeners run.
    SceneObject selectedObject() const { return selected_; }
    void setSelectedObject(const SceneObject& object) { selected_ = object; }

    /// True when the screen changes without waiting for a routine: a fade, a particle burst,
    /// an animation, queued or held input, a pending scene load, or a script come on that has
    /// still to start (a routine that shows the next question leaves its start to the next
    /// frame). A player that sees this false may sleep until input comes or `nextWakeTicks`.
    bool moving() const;
    /// The game time at which the earliest waiting routine or delayed sound acts; none when
    /// nothing waits.
    std::optional<Ticks> nextWakeTicks() const;
    /// Puts the object on the list of woken objects, which alone a frame steps and `moving` and
    /// `nextWakeTicks` look at: whatever may start a fade, a sound, a burst or a video calls
    /// it. It leaves the list in the frame in which none of its kinds has anything left to do
    /// (ComponentKind::busy), or when it ends.
    void wake(ObjectId id) {
        if (table_.get(id)) table_.wake(id.slot);
    }
    /// After this long without a touch, a key or a new scene, looping decorations (turning
    /// rings, pointing hands) rest, so an untouched screen costs nothing to show.
    static constexpr Ticks kIdleAfter = 10 * kTicksPerSecond;
    /// Game time since the last input or scene load.
    Ticks idleFor() const { return now_ - lastInputAt_; }

    void addObserver(WorldObserver* observer);
    void removeObserver(WorldObserver* observer);
    bool observed() const { return !observers_.empty(); }
    void emit(const WorldEvent& event);

    // The object table, for handles, the loader, the renderer and the tests.
    ObjectTable& table() { return table_; }
    const ObjectTable& table() const { return table_; }
    ObjectData* get(ObjectId id) { return table_.get(id); }
    const ObjectData* get(ObjectId id) const { return table_.get(id); }
    ObjectData& require(ObjectId id, const char* label) { return table_.require(id, label); }
    SceneObject handle(ObjectId id) const { return SceneObject(const_cast<World*>(this), id); }
    bool sameWorld(const SceneObject& object) const;
    std::string pathOf(ObjectId id) const { return table_.pathOf(id); }
    Vec3 worldPosition(ObjectId id) const { return table_.worldPosition(id); }

    // Operations behind the handles (objects.cpp, clone.cpp).
    void setActive(ObjectId id, bool active);
    void setPosition(ObjectId id, Vec3 world);
    void setParent(ObjectId id, ObjectId parent);  // parent gen 0: to the root
    SceneObject clone(ObjectId id);
    void destroy(ObjectId id);
    void startRoutine(Script& owner, const char* name, Routine routine);

private:
    void applySceneLoad();
    void dispatchInput();
    void runStarts();
    void runUpdates();
    void advanceComponents();
    void freeDestroyed();
    bool runnable(const Script& s) const;
    void loadAndStart(const std::vector<Script*>& scripts);
    void endObject(ObjectId id);
    void onActivated(ObjectId id);
    void startSelfStartingSounds(std::uint64_t firstSerial);

    // Input (input_dispatch.cpp).
    void pointerDown(const Input::Queued& e);
    void pointerMove(const Input::Queued& e);
    void pointerUp(const Input::Queued& e);
    SceneObject hitTest(Vec2 point, bool (*want)(const ObjectData&)) const;
    TouchArea touchAreaOf(ObjectId id, const ObjectData& o) const;
    bool heldByAnother(const SceneObject& object, int pointer) const;
    void fireEvent(const SceneObject& object, EventKind kind);
    void click(const SceneObject& button);
    void runColliderHook(const SceneObject& collider, bool down);

    WorldConfig config_;
    Assets assets_;
    Log log_;
    Random random_;
    std::unique_ptr<PersistentStore> store_;
    Input input_;
    ObjectTable table_;

    std::vector<std::unique_ptr<Script>> scripts_;  // creation order
    bool scriptsEnded_ = false;                     // some of scripts_ are to be freed
    RoutineScheduler routines_;
    VideoShelf videos_;

    std::uint64_t instance_;
    Ticks now_ = 0;
    std::uint64_t frames_ = 0;
    std::uint64_t soundsBegun_ = 0;
    std::uint64_t scriptsMade_ = 0;  // every script added so far
    struct {
        std::uint64_t scripts = ~std::uint64_t{0}, shape = 0;
    } startsLookedAt_;  // what runStarts saw last
    bool firstFrame_ = true;
    Ticks lastInputAt_ = 0;
    std::string scene_;
    const PictureInfo* backdrop_ = nullptr;
    std::optional<std::string> pendingScene_;
    bool quitRequested_ = false;
    SceneBuilder builder_;
    SceneObject selected_;
    std::vector<WorldObserver*> observers_;

    // Log lines written on another thread (the advert network's) reach the observers at the
    // start of the next frame, on the frame's thread.
    std::thread::id frameThread_ = std::this_thread::get_id();
    std::mutex foreignMutex_;
    std::vector<WorldEvent> foreignEvents_;
    std::atomic<bool> foreignWaiting_{false};  // foreignEvents_ has lines: the frame looks
    void emitForeignEvents();

    // Last, so that its threads are joined while everything they may reach still lives.
    std::unique_ptr<advert::Service> advert_;
};

}  // namespace pelita
