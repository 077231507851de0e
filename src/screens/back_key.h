#pragma once

#include <string>

#include "platform/script.h"

namespace pelita {

/// The phone's back key (and Escape on a computer) does what the screen's home button does:
/// it opens `sceneName`. On the first menu, where there is no home to go to, `sceneName` is
/// empty and the key asks the platform to close the game, as apps do on their first screen.
class BackKey : public Script {
public:
    void update() override;

    std::string sceneName;
};

}  // namespace pelita
