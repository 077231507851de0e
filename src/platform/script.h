#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/keys.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "platform/vec.h"
#include "platform/wire_value.h"

namespace pelita {

class World;
class Log;
class Random;
class PersistentStore;
class Assets;
struct ScriptInfo;
struct FieldInfo;
namespace advert {
class Service;
}

/// Base of every scene script. The World calls the hooks in a fixed order:
///   on-load: once, when the object is first active in a loaded scene, before any start hook
///            of that scene;
///   start:   once, before the first frame in which the script is active;
///   update:  every frame while the script's object is active (the frame hook);
///   pointerDown / pointerUp: a press on, and the release of, the object's collider.
/// A ScriptError thrown by any of them ends that hook alone; the World logs it and goes on.
///
/// What a script may do to the game it does through the handles of its fields and the calls
/// below; the World behind them stays out of reach, so every change a player could see passes
/// through the trace.
class Script {
public:
    virtual ~Script() = default;
    virtual void onLoad() {}
    virtual void start() {}
    virtual void update() {}
    virtual void pointerDown() {}
    virtual void pointerUp() {}

    /// The object this script is attached to.
    SceneObject self() const { return self_; }
    /// The name the script was created under (one class may carry several names).
    const std::string& scriptName() const;
    const ScriptInfo& info() const { return *info_; }
    /// The scene-wired values of its fields, as set (a clone is wired from them).
    using Wiring = std::vector<std::pair<const FieldInfo*, WireValue>>;

protected:
    /// Runs `routine` (already run up to its first wait) on the frame loop; it ends with this
    /// script's object. `name` is how the log names it.
    void startRoutine(const char* name, Routine routine);

    Log& log() const;
    Random& random() const;
    PersistentStore& store() const;
    Assets& assets() const;
    /// The advert network of this device.
    advert::Service& advert() const;
    /// Asks the World to load a scene between frames.
    void loadScene(const std::string& name) const;
    /// Asks the platform to leave the game, as a phone's back key does on an app's first screen.
    void quitGame() const;

    /// Where the pointer whose event is being handled is (or the last one), z = 0.
    Vec3 pointerPosition() const;
    /// True only in the frame in which the key went down.
    bool keyDown(Key key) const;
    /// The UI's selected object: the button just clicked, while its listeners run.
    SceneObject selectedObject() const;
    /// Active objects that carry the tag, in creation order.
    std::vector<SceneObject> findWithTag(const std::string& tag) const;
    /// Tells Worlds apart for the life of the process, even one made where an ended one stood.
    std::uint64_t worldInstance() const;
    /// How many sound players of this World have begun a clip so far (World::soundsBegun).
    std::uint64_t soundsBegun() const;
    /// Writes a "note" event about this script's object (e.g. "hint huruf3 -> huruf3item"), so
    /// tests and replays see a decision that shows on screen only as objects coming and going.
    void note(const std::string& text) const;

private:
    friend class World;
    World* world_ = nullptr;
    SceneObject self_;
    const ScriptInfo* info_ = nullptr;
    bool loaded_ = false;
    bool started_ = false;
    bool dead_ = false;
    Wiring wiring_;
};

}  // namespace pelita
