#pragma once

#include <vector>

#include "platform/checked_list.h"
#include "platform/components.h"
#include "platform/script.h"

namespace pelita {

/// Of the sound players on `voices`, the one that has just begun cuts off the others: pages
/// tapped one after another each say their word without talking over the page before. The
/// players on `over` (the board's own praise, said the moment the child drops a piece) are
/// never cut: when one begins, the voices fall silent, and a voice that would begin over one
/// keeps still.
class OneVoice : public Script {
public:
    void update() override;

    CheckedList<SceneObject> voices;
    CheckedList<SceneObject> over;

private:
    static std::vector<SoundPlayer> playersOf(const CheckedList<SceneObject>& objects);
    std::vector<bool> sounding_;      // per player of `voices`, in order, as last seen
    std::vector<bool> overSounding_;  // the same for `over`
};

}  // namespace pelita
