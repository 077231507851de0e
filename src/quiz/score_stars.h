#pragma once

#include <string>

#include "platform/checked_list.h"
#include "platform/script.h"

namespace pelita {

/// A result shown as stars, one filled for every `per` points kept under `key`: when the
/// screen opens, the first N of `stars` show (N = the stored number / `per`, at most as many as
/// there are) and the rest are hidden, so empty slots behind them show how many there could be.
class ScoreStars : public Script {
public:
    void start() override;

    std::string key;
    int per = 10;
    CheckedList<SceneObject> stars;
};

}  // namespace pelita
