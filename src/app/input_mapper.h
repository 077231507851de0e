#pragma once

#include <SDL.h>

#include <vector>

#include "app/canvas_fit.h"
#include "platform/engine/world.h"

namespace pelita {

/// Turns SDL's mouse, touch and key events into the World's input, in logical pixels.
///
/// Everything is read from the events themselves (never from SDL's mouse or touch state), so
/// events pushed by a test behave like real ones. The mouse is pointer `Input::kMouse`; each
/// finger gets the smallest free id from 1 up for as long as it touches. Mouse events that SDL
/// makes up from touches, and touches it makes up from the mouse, are dropped, so one finger
/// is never two pointers. A window resize changes the mapping for every later event, so a tile
/// dragged during a resize stays under the finger. While the board waits for the screen to be
/// turned (`waitsForTurn`) no new press reaches it.
class InputMapper {
public:
    explicit InputMapper(World& world) : world_(world) {}

    /// The window's size in window points (what mouse coordinates are measured in).
    void setWindowSize(int width, int height);
    const CanvasFit& fit() const { return fit_; }

    /// Hands the event to the World if it is input; true when it was.
    bool handle(const SDL_Event& event);

    /// Fingers down now.
    std::size_t fingers() const { return fingers_.size(); }

private:
    struct Finger {
        SDL_TouchID touch;
        SDL_FingerID finger;
        int id;
    };
    bool touch(const SDL_TouchFingerEvent& e);
    Vec2 fromWindow(float x, float y) const { return fit_.toLogical(x, y); }
    /// Finger events are normalised to the window: 0..1 across it (beyond when outside).
    Vec2 fromTouch(float x, float y) const {
        return fit_.toLogical(x * static_cast<float>(fit_.width), y * static_cast<float>(fit_.height));
    }

    World& world_;
    CanvasFit fit_;
    bool mouseDown_ = false;
    Vec2 mouseAt_{};
    std::vector<Finger> fingers_;
};

}  // namespace pelita
