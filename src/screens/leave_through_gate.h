#pragma once

#include <string>

#include "platform/script.h"

namespace pelita {

/// A tap on the banner advert would take the child out of the game; the advert network holds
/// such a leave until the game says. This shows the parents' gate whenever one waits (on any
/// screen: the banner outlives the menu that asked for it), and the gate lets it go or drops
/// it, then goes back to `from`. While the gate shows (an object tagged `gateTag` is on) it
/// waits for the gate to close first. It belongs on an object that lives across scenes.
class LeaveThroughGate : public Script {
public:
    void update() override;

    std::string from;
    std::string gateTag;

private:
    bool asked_ = false;  // the gate was asked for this leave and has not answered yet
};

}  // namespace pelita
