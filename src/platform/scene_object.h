#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vec.h"

namespace pelita {

class World;
struct ObjectData;
class UiImage;
class UiButton;
class UiText;
class UiTextureView;
class SoundPlayer;
class VideoPlayback;
class AnimationController;

/// Identity of an object: a slot in the World's table and the generation it was made in.
/// Generation 0 is "none"; a destroyed object's slot moves on to a new generation, so an old
/// handle can never reach whatever lives there next.
struct ObjectId {
    std::uint32_t slot = 0;
    std::uint32_t gen = 0;
    friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

/// A handle to one object of a scene. Using an empty or stale handle throws a ScriptError that
/// names the field it was wired to, which ends the hook that used it and nothing more.
class SceneObject {
public:
    SceneObject() = default;

    /// True while the handle denotes a live object.
    bool alive() const;
    explicit operator bool() const { return alive(); }

    // The object's own active flag; an object counts as shown when this flag is on, whatever
    // its parents are.
    void setActive(bool active) const;
    bool activeSelf() const;
    void show() const { setActive(true); }
    void hide() const { setActive(false); }
    bool shown() const { return activeSelf(); }
    /// Own flag and every parent's flag on: what is drawn and what takes touches.
    bool activeInHierarchy() const;
    /// True while a finger (or the mouse) drags the object, from the move that starts the drag
    /// until the release (its drop handlers already see it let go).
    bool dragged() const;

    /// Position in screen pixels of the logical canvas; a write takes effect at once.
    Vec3 position() const;
    void setPosition(Vec3 p) const;
    Vec3 localPosition() const;
    void setLocalPosition(Vec3 p) const;
    Vec2 size() const;
    void setSize(Vec2 s) const;

    const std::string& name() const;
    void setName(const std::string& name) const;
    const std::string& tag() const;
    void setTag(const std::string& tag) const;
    /// Slash-separated names from the root, e.g. "Board/feed_benar".
    std::string path() const;

    /// The parent, or an empty handle for a root object.
    SceneObject parent() const;
    /// The parent, throwing when the object is a root (used where a parent is required).
    SceneObject requireParent() const;
    int siblingIndex() const;
    int childCount() const;
    /// Child by index; throws when out of range.
    SceneObject child(int index) const;
    std::vector<SceneObject> children() const;

    /// A new root-level copy with the same components, tag, bindings, children and scripts.
    SceneObject clone() const;
    /// Moves under a new parent keeping the local placement; becomes its last child.
    void setParent(const SceneObject& parent) const;
    /// Ends the object, its children and their scripts; every handle to it then reads as none.
    void destroy() const;
    /// Marks the object (moved to the root) to outlive scene loads.
    void surviveSceneLoads() const;

    UiImage image() const;
    UiButton button() const;
    UiText text() const;
    UiTextureView textureView() const;
    SoundPlayer soundPlayer(int index = 0) const;
    int soundPlayerCount() const;
    SoundPlayer addSoundPlayer() const;
    VideoPlayback video() const;
    AnimationController animation() const;
    bool hasImage() const;
    bool hasButton() const;
    bool hasText() const;

    ObjectId id() const { return id_; }
    /// The field name used in error messages; set when a script is registered.
    void setLabel(const char* label) { label_ = label; }
    const char* label() const { return label_; }
    /// "field 'x'" or "object 'Board/x'": how errors name this handle.
    std::string describe() const;

    friend bool operator==(const SceneObject& a, const SceneObject& b) {
        return a.world_ == b.world_ && a.id_ == b.id_;
    }

private:
    // Only the engine makes handles and looks behind them (platform/engine/access.h).
    friend class World;
    friend struct EngineAccess;
    SceneObject(World* world, ObjectId id) : world_(world), id_(id) {}
    ObjectData& data() const;

    World* world_ = nullptr;
    ObjectId id_{};
    const char* label_ = nullptr;
};

}  // namespace pelita
