// The page going out of sight and coming back (web/lifecycle.js calls these on the browser's
// visibilitychange, pagehide and pageshow). A browser stops a hidden page's animation frames,
// so the loop cannot see this for itself in time: the page tells it.

#include <emscripten.h>

#include "web/web_loop.h"

extern "C" {

/// The page is hidden, or leaves (perhaps into the back-forward cache): the sounds are held,
/// the store saved and synced to IndexedDB, and the loop stops. Again while hidden: nothing.
EMSCRIPTEN_KEEPALIVE void pelita_web_page_hidden() {
    if (auto* loop = pelita::web::WebLoop::current()) loop->hide();
}

/// The page is in sight again: the sounds and the loop go on. Nothing while shown already.
EMSCRIPTEN_KEEPALIVE void pelita_web_page_shown() {
    if (auto* loop = pelita::web::WebLoop::current()) loop->show();
}
}
