#pragma once

#include "platform/checked_list.h"
#include "platform/script.h"

namespace pelita {

/// When the scene loads, the buttons directly under each object of `groups` (a question's
/// answer cards) trade places at random, from the game's random source: the right answer is
/// not always in the same place, and a child has to find it by listening and looking.
class ShufflePlaces : public Script {
public:
    void onLoad() override;

    CheckedList<SceneObject> groups;
};

}  // namespace pelita
