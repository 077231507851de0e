#pragma once

#include "platform/checked_list.h"
#include "platform/components.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace pelita {

/// Says `clip` through `voice` by itself once: `delay` seconds after its object first comes on,
/// as soon as every sound player of the objects in `quiet` has finished (praise, feedback, the
/// instruction before it), so two voices never talk at once. When one of `unless` is showing by
/// then (the board is already finished and says the word itself), or its own object has gone off
/// (the question was answered meanwhile), it keeps still. A speaker button
/// calls `Say` to hear it again at any time. Several lines may share one voice: each one then
/// cuts off the one before instead of talking over it.
class SpokenWord : public Script {
public:
    void start() override;
    void Say();

    SoundPlayer voice;
    SoundClip clip;
    float delay = 0;
    CheckedList<SceneObject> quiet;
    CheckedList<SceneObject> unless;

private:
    Routine speak();
};

}  // namespace pelita
