#pragma once

#include "platform/checked_list.h"
#include "platform/components.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace pelita {

/// A piece that says `clip` through `voice` each time it comes to rest on its `place`, once the
/// praise for the drop (the players of `quiet`) has been heard: "Bagus! ... ka". A piece that
/// starts on its place says nothing until it has been taken off and put back. It keeps still
/// when the child has gone on meanwhile (a player of `quiet` began a new line: the next drop's
/// praise), or when one of `unless` shows by then (the drop finished the board, which now says
/// the whole word).
class SaysWhenPlaced : public Script {
public:
    void start() override;
    void update() override;

    SoundPlayer voice;
    SoundClip clip;
    SceneObject place;
    CheckedList<SceneObject> quiet;
    CheckedList<SceneObject> unless;

private:
    bool resting() const;
    int linesBegun() const;
    Routine sayOnceQuiet();

    bool wasResting_ = false;
};

}  // namespace pelita
