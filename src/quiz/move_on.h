#pragma once

#include "platform/components.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace pelita {

/// A pause in a chain of objects that show one after the other (the quiz's questions): once
/// its object is on, it waits until `voice` has finished what it says (the praise, the right
/// answer's name) and `beat` seconds more, then hides `step` and shows the object after it
/// among its parent's children. `step` is the pause itself when it stands in the chain, or the
/// question it belongs to when it lies inside one.
class MoveOn : public Script {
public:
    void start() override;

    SceneObject step;
    SoundPlayer voice;
    float beat = 0.5f;

private:
    Routine moveOn();
};

}  // namespace pelita
