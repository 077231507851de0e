#pragma once

#include "platform/engine/internal.h"

#include <optional>
#include <vector>

#include "platform/keys.h"
#include "platform/scene_object.h"
#include "platform/vec.h"

namespace pelita {

/// Pointer and key input as the front end (SDL or a replay) hands it over, in logical pixels.
/// Events queue up and are dispatched by the World at the start of the next frame:
///   - a press on an object with a collider calls its scripts' pointer-down hooks;
///   - a pointer that moves farther than `dragThreshold` from where it went down drags the
///     object it went down on; every later movement runs that object's drag bindings, and the
///     release runs its drop bindings (also when the release is outside the window);
///   - a press and release on the same interactable button without a drag is a click;
///   - the mouse pointer entering a hover-bound object runs its hover bindings.
/// Each pointer id drags its own object, so two fingers drag two tiles at once.
class Input {
public:
    static constexpr int kMouse = 0;

    void pointerDown(int id, Vec2 pos) { queue_.push_back({Type::Down, id, pos, Key::Other}); }
    void pointerMove(int id, Vec2 pos) { queue_.push_back({Type::Move, id, pos, Key::Other}); }
    void pointerUp(int id, Vec2 pos) { queue_.push_back({Type::Up, id, pos, Key::Other}); }
    void pressKey(Key key) { queue_.push_back({Type::KeyDown, 0, {}, key}); }

    /// True only in the frame in which the key went down.
    bool keyDown(Key key) const;
    /// The position of the pointer whose event is being handled (or the last one), z = 0.
    Vec3 pointerPosition() const { return {pointer_.x, pointer_.y, 0}; }
    /// True while any pointer drags or presses (the front end keeps drawing meanwhile).
    bool busy() const { return !pointers_.empty(); }
    bool pending() const { return !queue_.empty(); }

    /// What one pointer that is down holds: what its press hit, and whether it drags it.
    struct Touch {
        int pointer = 0;
        SceneObject pressed;
        bool dragging = false;
    };
    /// Every pointer down now, for the drawing (a held piece is lifted, a held button pressed).
    std::vector<Touch> touches() const;
    /// Where the mouse was last seen (it hovers); none before it moved over the game.
    std::optional<Vec2> mouse() const { return mouse_; }

    float dragThreshold = 8;

private:
    friend class World;
    enum class Type { Down, Move, Up, KeyDown };
    struct Queued {
        Type type;
        int id;
        Vec2 pos;
        Key key;
    };
    struct Pointer {
        int id = 0;
        Vec2 downAt{};
        SceneObject pressed;   // what the press hit (button, drag source or collider)
        SceneObject collider;  // collider whose pointer-up hook the release calls
        bool dragging = false;
    };
    Pointer* find(int id);

    std::vector<Queued> queue_;
    std::vector<Pointer> pointers_;
    std::vector<Key> keysThisFrame_;
    Vec2 pointer_{};
    std::optional<Vec2> mouse_;
    SceneObject hovered_;
};

}  // namespace pelita
