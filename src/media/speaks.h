#pragma once

#include "platform/components.h"
#include "platform/script.h"

namespace pelita {

/// Says `clip` through `voice` when its object is touched (a press on its collider) or when a
/// button calls `Say`: a letter tile says its letter as the finger takes it, a picture its word,
/// a colour button its colour. Nothing a child can touch to ask a question stays silent.
class Speaks : public Script {
public:
    void pointerDown() override { Say(); }
    void Say();

    SoundPlayer voice;
    SoundClip clip;
};

}  // namespace pelita
