#include "web/web_loop.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>

#include "web/page.h"

namespace pelita::web {

namespace {}  // namespace

WebLoop::WebLoop(Player& player) : player_(player) { SDL_AddEventWatch(&WebLoop::watch, this); }

WebLoop::~WebLoop() {
    SDL_DelEventWatch(&WebLoop::watch, this);
    if (timer_) emscripten_clear_timeout(timer_);
}

void WebLoop::start() {
    steps_.start();
    // 0 frames a second: the browser's own animation frames, in step with the screen.
    emscripten_set_main_loop_arg(&WebLoop::stepThunk, this, 0, 0);
}

void WebLoop::stepThunk(void* self) { static_cast<WebLoop*>(self)->step(); }
void WebLoop::wakeThunk(void* self) {
    auto* loop = static_cast<WebLoop*>(self);
    loop->timer_ = 0;
    loop->wake();
}

int WebLoop::watch(void* self, SDL_Event*) {
    // Every event SDL takes in wakes a sleeping loop; the next step reads it from the queue.
    static_cast<WebLoop*>(self)->wake();
    return 1;
}

void WebLoop::wake() {
    if (!asleep_) return;
    asleep_ = false;
    if (timer_) {
        emscripten_clear_timeout(timer_);
        timer_ = 0;
    }
    emscripten_resume_main_loop();
}

void WebLoop::sleep(bool timed) {
    asleep_ = true;
    emscripten_pause_main_loop();
    if (!timed) return;
    const World& world = player_.world();
    if (const auto due = world.nextWakeTicks()) {
        const Ticks ms = std::clamp<Ticks>((*due - world.now() + 999) / 1000, 0, 60'000);
        timer_ = emscripten_set_timeout(&WebLoop::wakeThunk, static_cast<double>(ms), this);
        // The sleep was meant: game time catches up with it (routines count real seconds).
        steps_.sleeping(ms * 1000);
    }
}

void WebLoop::step() {
    const bool before = player_.suspended();
    SDL_Event e;
    while (SDL_PollEvent(&e)) player_.handle(e);
    if (!player_.running()) {
        emscripten_cancel_main_loop();
        player_.world().store().flush();
        player_.world().log().flush();
        syncStore();
        return;
    }
    if (player_.suspended()) {
        // The player has paused its sounds and saved the store; the browser's copy follows.
        if (!before) syncStore();
        steps_.suspended();
        sleep(false);
        return;
    }
    const bool first = steps_.first();
    player_.frame(steps_.next(microsNow()));
    if (first) firstFrame();
    // Touch feedback drawn over the board fades by itself, so it keeps frames coming as a
    // moving object does. An event taken in during this turn (none is expected) would
    // otherwise wait for the next.
    const bool busy = player_.world().moving() || player_.renderer().animating();
    if (!busy && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) sleep(true);
}

}  // namespace pelita::web
