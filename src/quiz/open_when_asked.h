#pragma once

#include "platform/checked_list.h"
#include "platform/components.h"
#include "platform/script.h"

namespace pelita {

/// The buttons of `answers` take taps only while `question` shows and once `voice` has said
/// `clip` to its end. A child who taps before listening answers nothing (a quiz tapped through
/// at random would be over in a second), and a tap in the pause after an answer, when the
/// question has gone, does nothing either.
class OpenWhenAsked : public Script {
public:
    void start() override;
    void update() override;

    SceneObject question;
    SoundPlayer voice;
    SoundClip clip;
    CheckedList<SceneObject> answers;

private:
    void open(bool on);
    bool heard_ = false;
    bool open_ = false;
};

}  // namespace pelita
