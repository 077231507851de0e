#include "web/page_display.h"

#include <SDL.h>
#include <emscripten.h>

#include "app/player.h"
#include "app/turn_hint.h"
#include "screens/device_facts.h"
#include "web/page_game.h"
#include "web/web_loop.h"

// clang-format off
EM_JS(void, pelita_page_ask, (const char* what), {
    const text = UTF8ToString(what);
    if (Module.pelitaAsk) Module.pelitaAsk(text);
});
// clang-format on

namespace pelita::web {

void tellDevice(const std::string& facts) {
    device::setFacts(device::splitFacts(facts));
    device::setAnswer([](const std::string& what) { pelita_page_ask(what.c_str()); });
    // A sleeping loop wakes for any event SDL takes in: the screen shows what changed (the
    // parents' corner's lines, the turn picture) without waiting for a touch.
    nudgeLoop();
}

void drawWithoutWebGl() {
    // The window's framebuffer is put on the canvas pixel for pixel at the window's size, so
    // the canvas must be that size: at the screen's pixel density the picture would fill only
    // its top-left corner while touches are mapped to the whole of it.
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "1");
    // Straight to SDL's software renderer, without a failing try at WebGL first.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
}

}  // namespace pelita::web

extern "C" {

/// The device's facts, comma-separated ("touch,install"); see device_facts.h.
EMSCRIPTEN_KEEPALIVE void pelita_web_device(const char* facts) { pelita::web::tellDevice(facts ? facts : ""); }

/// The browser has no WebGL: called before the game begins.
EMSCRIPTEN_KEEPALIVE void pelita_web_draw_2d() { pelita::web::drawWithoutWebGl(); }

/// Frames drawn and shown since the game began, for the page's tests and measurements.
EMSCRIPTEN_KEEPALIVE double pelita_web_frames_shown() {
    const pelita::Player* player = pelita::web::pagePlayer();
    return player ? static_cast<double>(player->framesPresented()) : 0;
}

/// 1 while the board waits for the screen to be turned sideways (a phone held upright).
EMSCRIPTEN_KEEPALIVE int pelita_web_waits_for_turn() {
    pelita::Player* player = pelita::web::pagePlayer();
    return player && pelita::waitsForTurn(player->input().fit()) ? 1 : 0;
}
}
