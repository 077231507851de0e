#pragma once

#include <string>

#include "platform/components.h"
#include "platform/script.h"

namespace pelita {

/// A press on an answer card that takes no taps yet, while its `question` shows: the card
/// wobbles (the trigger `wobble` of its animation) and the question is said again from the
/// start through `voice`, so the child learns to listen first. Before the question has begun
/// (the voice holds another clip) the card only wobbles: the question comes in a moment anyway,
/// and saying it now would have it said twice. The card needs a collider for the press.
class AskAgain : public Script {
public:
    void pointerDown() override;

    SceneObject question;
    SoundPlayer voice;
    SoundClip clip;
    std::string wobble;
};

}  // namespace pelita
