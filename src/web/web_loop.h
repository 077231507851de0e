#pragma once

#include <SDL.h>

#include "app/player.h"
#include "app/real_steps.h"

namespace pelita::web {

/// The player's loop shaped for the browser. The browser calls `step` once per animation
/// frame; a step hands SDL's queued events to the player and draws one frame, as the desktop
/// loop does in one turn. While nothing moves the loop asks for no frames at all (nothing is
/// drawn, nothing runs) until an event comes or the next routine is due. Game time counts as on
/// the desktop: a frame's step is held to a tenth of a second, except after a sleep that was
/// meant.
///
/// The page tells the loop when it is hidden and shown (web/lifecycle.js): a browser stops the
/// animation frames of a hidden page, so nothing that waits for a step would happen in time.
/// Hidden, the player is sent to the background (its sounds held, its store saved), the store's
/// folder is synced to IndexedDB and the loop stops altogether, timers too, until it is shown.
class WebLoop {
public:
    explicit WebLoop(Player& player);
    ~WebLoop();
    WebLoop(const WebLoop&) = delete;
    WebLoop& operator=(const WebLoop&) = delete;

    /// The page's one loop, once the game has begun; none before.
    static WebLoop* current();

    /// Hands the loop to the browser; returns at once. A page that is hidden already starts
    /// hidden.
    void start();

    /// One turn: events, then a frame unless the player is away.
    void step();

    /// The page went out of sight (or into the browser's back-forward cache).
    void hide();
    /// The page is in sight again: the loop goes on where it stopped, not counting the time away.
    void show();

    bool asleep() const { return asleep_; }
    bool hidden() const { return hidden_; }

private:
    static void stepThunk(void* self);
    static void wakeThunk(void* self);
    static int watch(void* self, SDL_Event* event);
    void sleep(bool timed);
    void wake();
    void clearTimer();
    /// SDL's queued events to the player.
    void handEvents();

    Player& player_;
    RealSteps steps_;
    bool asleep_ = false;
    bool hidden_ = false;
    long timer_ = 0;
};

/// Wakes a sleeping loop from outside it, through SDL's event queue (any event wakes it), so
/// that what the page just told the game shows without waiting for a touch.
void nudgeLoop();

}  // namespace pelita::web
