#include "app/input_mapper.h"

#include <algorithm>

#include "app/turn_hint.h"

namespace pelita {

void InputMapper::setWindowSize(int width, int height) { fit_ = CanvasFit::of(width, height); }

bool InputMapper::handle(const SDL_Event& e) {
    Input& input = world_.input();
    switch (e.type) {
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                setWindowSize(e.window.data1, e.window.data2);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_) {
                // The button-up may never come to us now: end the press where it was.
                mouseDown_ = false;
                SDL_CaptureMouse(SDL_FALSE);
                input.pointerUp(Input::kMouse, mouseAt_);
            }
            return false;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            if (waitsForTurn(fit_)) return false;
            mouseAt_ = fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            mouseDown_ = true;
            // Keep the mouse while it is pressed, so a release outside the window still drops.
            SDL_CaptureMouse(SDL_TRUE);
            input.pointerDown(Input::kMouse, mouseAt_);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            mouseAt_ = fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            input.pointerMove(Input::kMouse, mouseAt_);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            mouseAt_ = fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            mouseDown_ = false;
            SDL_CaptureMouse(SDL_FALSE);
            input.pointerUp(Input::kMouse, mouseAt_);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            return e.tfinger.touchId != SDL_MOUSE_TOUCHID && touch(e.tfinger);
        case SDL_KEYDOWN:
            if (e.key.repeat) return false;
            if (e.key.keysym.sym == SDLK_SPACE) {
                input.pressKey(Key::Space);
                return true;
            }
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                input.pressKey(Key::Back);
                return true;
            }
            return false;
        default:
            return false;
    }
}

bool InputMapper::touch(const SDL_TouchFingerEvent& e) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(),
                           [&](const Finger& f) { return f.touch == e.touchId && f.finger == e.fingerId; });
    const Vec2 at = fromTouch(e.x, e.y);
    if (e.type == SDL_FINGERDOWN) {
        if (it != fingers_.end()) return false;  // a repeated down: the first one stands
        // The board is not there while it waits for the screen to turn: a touch finds nothing.
        // A finger that went down before the turn still moves and lifts what it holds.
        if (waitsForTurn(fit_)) return false;
        int id = 1;
        while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; })) ++id;
        fingers_.push_back({e.touchId, e.fingerId, id});
        world_.input().pointerDown(id, at);
        return true;
    }
    if (it == fingers_.end()) return false;  // a finger that went down before we looked
    const int id = it->id;
    if (e.type == SDL_FINGERMOTION) {
        world_.input().pointerMove(id, at);
    } else {
        fingers_.erase(it);
        world_.input().pointerUp(id, at);
    }
    return true;
}

}  // namespace pelita
