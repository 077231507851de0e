#pragma once

#include "platform/routine.h"
#include "platform/script.h"

namespace pelita {

/// Takes its object away `seconds` after it first comes on: a feedback that shows the right
/// answer for a moment and then leaves the screen to what comes next.
class HideAfter : public Script {
public:
    void start() override;

    float seconds = 2;

private:
    Routine hideLater();
};

}  // namespace pelita
