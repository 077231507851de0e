// The page's calls about its own versions (web/update.js): where the game is, so that a new
// version is put in only on the home menu with no finger down, and the note for the parents'
// corner, which the game keeps in its store like any other value and shows from there.

#include <SDL.h>
#include <emscripten.h>

#include "app/input_mapper.h"
#include "app/player.h"
#include "platform/store.h"
#include "web/page_game.h"
#include "web/web_loop.h"

namespace {

// Read by the parents' corner (assets/scenes/orangtua.json, a StoredNote).
constexpr const char* kNoteKey = "versi_baru";
constexpr const char* kNumberKey = "versi";

void setIfChanged(pelita::PersistentStore& store, const char* key, int value) {
    if (!store.hasKey(key) || store.getInt(key) != value) store.setInt(key, value);
}

}  // namespace

extern "C" {

/// The scene the game shows; empty before the game has begun and while another one is on its
/// way (a tap has just asked for it).
EMSCRIPTEN_KEEPALIVE const char* pelita_web_scene() {
    pelita::Player* player = pelita::web::pagePlayer();
    if (!player || player->world().loadPending()) return "";
    return player->world().sceneName().c_str();
}

/// 1 while a finger or a mouse button is down, or input waits to be handled. The fingers and
/// the mouse are counted as they are on the screen: a scene change lets go of what they held
/// in the game, not of the fingers themselves.
EMSCRIPTEN_KEEPALIVE int pelita_web_touching() {
    pelita::Player* player = pelita::web::pagePlayer();
    if (!player) return 0;
    const pelita::Input& input = player->world().input();
    const bool mouseDown = SDL_GetMouseState(nullptr, nullptr) != 0;
    return input.busy() || input.pending() || player->input().fingers() > 0 || mouseDown ? 1 : 0;
}

/// What the page did about its versions: `state` 1 while a new version waits for the home
/// menu, 2 once one has been put in; `number` that version's short number. 0 when the game has
/// not begun (there is no store yet), 1 when noted.
EMSCRIPTEN_KEEPALIVE int pelita_web_version_note(int state, int number) {
    pelita::Player* player = pelita::web::pagePlayer();
    if (!player) return 0;
    pelita::PersistentStore& kept = player->world().store();
    setIfChanged(kept, kNoteKey, state);
    setIfChanged(kept, kNumberKey, number);
    // A sleeping loop wakes for any event: an open parents' corner shows the note at once.
    pelita::web::nudgeLoop();
    return 1;
}
}
