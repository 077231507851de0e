#pragma once

#include "platform/checked_list.h"
#include "platform/components.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace pelita {

/// Plays `player` once, `delay` seconds after its object comes on and as soon as every sound
/// player of `quiet` has been silent for `settle` seconds: a fanfare that waits until every
/// name of the finish has been said. Quiet for a moment is not enough, since one voice may be
/// about to begin as another ends; quiet that lasts is.
class PlaysAfterQuiet : public Script {
public:
    void start() override;

    SoundPlayer player;
    CheckedList<SceneObject> quiet;
    float delay = 0;
    float settle = 0.3f;

private:
    Routine playOnceSettled();
};

}  // namespace pelita
