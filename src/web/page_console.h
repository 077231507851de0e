#pragma once

#include <ostream>

namespace pelita::web {

/// Where the game's console lines go in a browser: the page's console, each line at its own
/// level. A line the game marks as an error ("error: ...", or the program's own "pelita: ..."
/// when it cannot go on) is console.error; every other line is console.info. Emscripten would
/// send all of standard error to console.warn, so a parent's console would show the game's
/// ordinary notes as warnings.
std::ostream& pageConsole();

}  // namespace pelita::web
