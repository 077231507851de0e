/*
 * Joins the C++ game to the browser page: the store's folder, the trace, the first frame,
 * visibility and errors. Mounting is asynchronous, and the game begins from its callback, once the
 * saved files have been read or have failed to load. Later writes go the other way through
 * syncStore, which runs one at a time.
 */
#include "web/page.h"

#include <emscripten.h>

// The JavaScript halves. `Module.pelita` is made by web/index.html; each call copes without it
// so the game also runs in a bare emscripten page.

// clang-format off
EM_JS(void, pelita_page_mount_store, (const char* folder), {
    const dir = UTF8ToString(folder);
    try { FS.mkdir(dir); } catch (e) { /* already there */ }
    FS.mount(IDBFS, {}, dir);
    FS.syncfs(true, function(err) {
        if (err) console.error("pelita: the browser's storage could not be read (" + err + "); scores are not kept");
        // Called on failure too, with 0, so the game still starts when the browser gives no
        // storage.
        _pelita_web_begin(err ? 0 : 1);
    });
});

EM_JS(void, pelita_page_sync_store, (), {
    const state = Module.pelitaStore || (Module.pelitaStore = {busy: false, again: false, synced: 0});
    if (state.busy) { state.again = true; return; }
    const run = function() {
        state.busy = true;
        // Cleared before the write starts, so a call that arrives during it is noticed by the
        // callback.
        state.again = false;
        FS.syncfs(false, function(err) {
            state.busy = false;
            if (err) console.error("pelita: the store could not be written to the browser's storage: " + err);
            else state.synced++;
            if (state.again) run();
        });
    };
    run();
});

EM_JS(void, pelita_page_trace_line, (const char* line), {
    const text = UTF8ToString(line);
    (Module.pelitaTrace || (Module.pelitaTrace = [])).push(text);
    if (Module.onTraceLine) Module.onTraceLine(text);
});

EM_JS(void, pelita_page_first_frame, (), {
    Module.pelitaFirstFrameMs = performance.now();
    if (Module.onFirstFrame) Module.onFirstFrame();
});

// Gives 0 where there is no `document`, so the game counts as visible there.
EM_JS(int, pelita_page_hidden, (), {
    return typeof document !== "undefined" && document.visibilityState === "hidden" ? 1 : 0;
});

EM_JS(void, pelita_page_show_error, (const char* message), {
    const text = UTF8ToString(message);
    console.error("pelita: " + text);
    if (Module.onError) Module.onError(text);
});
// clang-format on

namespace pelita::web {

void mountStore(const std::string& folder) { pelita_page_mount_store(folder.c_str()); }
void syncStore() { pelita_page_sync_store(); }
void traceLine(const std::string& line) { pelita_page_trace_line(line.c_str()); }
void firstFrame() { pelita_page_first_frame(); }
bool pageHidden() { return pelita_page_hidden() != 0; }
void showError(const std::string& message) { pelita_page_show_error(message.c_str()); }

}  // namespace pelita::web
