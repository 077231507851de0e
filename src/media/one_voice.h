#pragma once

#include <vector>

#include "platform/checked_list.h"
#include "platform/script.h"

namespace pelita {

/// Of the sound players on `voices`, the one that has just begun cuts off the others: pages
/// tapped one after another each say their word without talking over the page before.
class OneVoice : public Script {
public:
    void update() override;

    CheckedList<SceneObject> voices;

private:
    std::vector<bool> sounding_;  // per player of `voices`, in order, as last seen
};

}  // namespace pelita
