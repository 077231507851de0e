/*
 * Asks each sound player of each object in turn and stops at the first one playing; an empty list
 * counts as quiet.
 */
#include "media/all_quiet.h"

#include "platform/components.h"

namespace pelita {

bool allQuiet(const CheckedList<SceneObject>& objects) {
    for (const SceneObject& o : objects)
        for (int i = 0; i < o.soundPlayerCount(); ++i)
            if (o.soundPlayer(i).isPlaying()) return false;
    return true;
}

}  // namespace pelita
