#include "web/web_loop.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>

#include "web/page.h"

namespace pelita::web {

namespace {
WebLoop* theLoop = nullptr;
}  // namespace

WebLoop::WebLoop(Player& player) : player_(player) {
    SDL_AddEventWatch(&WebLoop::watch, this);
    theLoop = this;
}

WebLoop::~WebLoop() {
    if (theLoop == this) theLoop = nullptr;
    SDL_DelEventWatch(&WebLoop::watch, this);
    clearTimer();
}

WebLoop* WebLoop::current() { return theLoop; }

void WebLoop::start() {
    steps_.start();
    // 0 frames a second: the browser's own animation frames, in step with the screen.
    emscripten_set_main_loop_arg(&WebLoop::stepThunk, this, 0, 0);
    // A page opened behind another tab begins held, until it is shown.
    if (pageHidden()) hide();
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

void WebLoop::clearTimer() {
    if (timer_) emscripten_clear_timeout(timer_);
    timer_ = 0;
}

void nudgeLoop() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
}

void WebLoop::wake() {
    // A hidden page stays asleep whatever comes: only being shown again wakes it.
    if (!asleep_ || hidden_) return;
    asleep_ = false;
    clearTimer();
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

void WebLoop::handEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // SDL says the app is ending when the browser is about to leave the page, but the page
        // may come back from the back-forward cache and must play on then. The page is hidden
        // as it goes, and hiding saves all there is to save.
        if (e.type == SDL_APP_TERMINATING) continue;
        player_.handle(e);
    }
}

void WebLoop::hide() {
    if (hidden_ || !player_.running()) return;
    hidden_ = true;
    // What SDL took in until now goes first (its own note of the hidden page among it), so
    // nothing of it is left waiting for the page to come back.
    handEvents();
    SDL_Event away{};
    away.type = SDL_APP_WILLENTERBACKGROUND;
    player_.handle(away);
    // The player has held its sounds and saved the store; the browser's copy follows now, as
    // a hidden page may be closed without another word.
    syncStore();
    steps_.suspended();
    clearTimer();
    asleep_ = true;
    emscripten_pause_main_loop();
    player_.world().log().info("page: hidden; the sounds are held, the store is saved and the loop waits");
}

void WebLoop::show() {
    if (!hidden_) return;
    hidden_ = false;
    SDL_Event back{};
    back.type = SDL_APP_DIDENTERFOREGROUND;
    player_.handle(back);
    // SDL's own note that the page is shown, when it came first.
    handEvents();
    // The time away is not game time.
    steps_.suspended();
    player_.world().log().info("page: shown; the game goes on");
    wake();
}

void WebLoop::step() {
    // A frame the browser had asked for before the page went.
    if (hidden_) {
        sleep(false);
        return;
    }
    const bool before = player_.suspended();
    handEvents();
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
