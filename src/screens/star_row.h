#pragma once

#include <string>

#include "platform/checked_list.h"
#include "platform/components.h"
#include "platform/script.h"

namespace pelita {

/// A score as stars, for the parents: of `stars`, one shows for every `points` of the number
/// under `key` (held from 0 to as many as there are stars), the others stay hidden over their
/// empty places. `count` reads `line` with "{n}" the score and "{m}" the most there is, or
/// `none` when the store has no score yet.
class StarRow : public Script {
public:
    void start() override;

    std::string key;
    CheckedList<SceneObject> stars;
    int points = 10;
    UiText count;
    std::string line;
    std::string none;
};

}  // namespace pelita
