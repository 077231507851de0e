#pragma once

#include <string>

#include "platform/components.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace pelita {

/// The door to the parents' corner: a press must be held for `seconds` on the object's collider
/// before `sceneName` opens, while `progress` fills in. A small child tapping around lets go
/// long before; letting go empties the progress and starts the count afresh.
class HoldGate : public Script {
public:
    void pointerDown() override;
    void pointerUp() override;

    std::string sceneName;
    UiImage progress;
    float seconds = 3;

private:
    Routine open(int press);
    int press_ = 0;  // counts presses, so a wait of an earlier press never opens the door
    bool held_ = false;
};

}  // namespace pelita
