#pragma once

#include <SDL.h>

#include "app/player.h"
#include "app/real_steps.h"

namespace pelita::web {

/// The player's loop shaped for the browser. The browser calls `step` once per animation
/// frame; a step hands SDL's queued events to the player and draws one frame, as the desktop
/// loop does in one turn. While nothing moves the loop asks for no frames at all (nothing is
/// drawn, nothing runs) until an event comes or the next routine is due, and while the page is
/// hidden it waits for it to come back. Game time counts as on the desktop: a frame's step is
/// held to a tenth of a second, except after a sleep that was meant.
class WebLoop {
public:
    explicit WebLoop(Player& player);
    ~WebLoop();
    WebLoop(const WebLoop&) = delete;
    WebLoop& operator=(const WebLoop&) = delete;

    /// Hands the loop to the browser; returns at once.
    void start();

    /// One turn: events, then a frame unless the page is hidden.
    void step();

    bool asleep() const { return asleep_; }

private:
    static void stepThunk(void* self);
    static void wakeThunk(void* self);
    static int watch(void* self, SDL_Event* event);
    void sleep(bool timed);
    void wake();

    Player& player_;
    RealSteps steps_;
    bool asleep_ = false;
    long timer_ = 0;
};

}  // namespace pelita::web
