#pragma once

#include "platform/script.h"

namespace pelita {

/// Moves the quiz's sparkles to the answer the child just pressed, so they burst where the
/// finger is and not over the next question. A button calls `Here` before the answer is judged
/// (the judging shows the sparkles).
class BurstHere : public Script {
public:
    void Here();

    SceneObject burst;
};

}  // namespace pelita
