#pragma once

#include <string>

namespace pelita::web {

/// What the game tells the page it runs in (web/index.html keeps the other end).

/// Mounts the browser's persistent storage (IndexedDB) at `folder` and reads what was kept
/// there, then calls `pelita_web_begin(ok)`; `ok` is 0 when the storage could not be read and
/// the folder holds nothing kept.
void mountStore(const std::string& folder);
/// Writes the store's folder back to IndexedDB. A write asked for while one runs is done once
/// that one ends, so the last write always lands.
void syncStore();
/// One line of the game's trace, for tests and bug reports (`Module.pelitaTrace`).
void traceLine(const std::string& line);
/// The first picture is up: the page drops its loading note and notes the time.
void firstFrame();
/// True while the page is out of sight (another tab in front, the browser in the background).
bool pageHidden();
/// Something went wrong before the game could start: shown on the page instead of the game.
void showError(const std::string& message);

}  // namespace pelita::web
