#pragma once

#include <string>

#include "platform/script.h"

namespace pelita {

/// A board's tile in its list wears the board's sticker once the board is finished: when the
/// list opens, `mark` shows if `board` (the board's scene) has earned its sticker and is hidden
/// otherwise.
class FinishedMark : public Script {
public:
    void start() override;

    std::string board;
    SceneObject mark;
};

}  // namespace pelita
