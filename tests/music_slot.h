#pragma once

// The music's process-wide slot as the tests see it. The game never empties it (one World lives
// as long as the process); the tests make many Worlds, and a new one may sit where an old one
// was, so each starts with an empty slot.

#include "media/music.h"

namespace pelita {

struct MusicSlotAccess {
    /// Empties the slot, as at the start of a process.
    static void empty() {
        BGM::bgObject = {};
        BGM::bgWorld = 0;
    }
    /// The object whose music plays.
    static SceneObject object() { return BGM::bgObject; }
    /// Leaves `o` in the slot, as an ended World may have left it.
    static void leave(const SceneObject& o) { BGM::bgObject = o; }
};

}  // namespace pelita
