#pragma once

#include <string>

#include "platform/script.h"

namespace pelita {

/// An answer card's own shake at a wrong answer: its click calls `Answer` with whether it is
/// the right one, and a wrong one sets the trigger `wobble` of the card's animation.
class WobbleIfWrong : public Script {
public:
    void Answer(bool right);

    std::string wobble;
};

}  // namespace pelita
