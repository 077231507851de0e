#pragma once

#include <string>
#include <utility>
#include <vector>

#include "routine.h"
#include "scene_object.h"
#include "wire_value.h"

namespace pelita {

class World;
class Log;
class Random;
class PersistentStore;
class Input;
class Assets;
struct ScriptInfo;
struct FieldInfo;

/// Base of every scene script. The World calls the hooks in a fixed order:
///   on-load: once, when the object is first active in a loaded scene, before any start hook
///            of that scene;
///   start:   once, before the first frame in which the script is active;
///   update:  every frame while the script's object is active (the frame hook);
///   pointerDown / pointerUp: a press on, and the release of, the object's collider.
/// A ScriptError thrown by any of them ends that hook alone; the World logs it and goes on.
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
    World& world() const { return *world_; }
    /// The name the script was created under (one class may carry several names).
    const std::string& scriptName() const;
    const ScriptInfo& info() const { return *info_; }

protected:
    /// Runs `routine` (already run up to its first wait) on the frame loop; it ends with this
    /// script's object. `name` is how the log names it.
    void startRoutine(const char* name, Routine routine);

    Log& log() const;
    Random& random() const;
    PersistentStore& store() const;
    Input& input() const;
    Assets& assets() const;
    /// Asks the World to load a scene between frames.
    void loadScene(const std::string& name) const;

private:
    friend class World;
    World* world_ = nullptr;
    SceneObject self_;
    const ScriptInfo* info_ = nullptr;
    bool loaded_ = false;
    bool started_ = false;
    bool dead_ = false;
    std::vector<std::pair<const FieldInfo*, WireValue>> wiring_;
};

}  // namespace pelita
