#pragma once

#include "platform/components.h"
#include "platform/script.h"

namespace pelita {

/// Asks the scene's video player to get its video ready, so that it can start without a
/// loading pause. Playing it, and where its picture and sound go, is the player's own setting.
class vidoea : public Script {
public:
    void start() override;

    UiTextureView tampilan;  // where the picture would go; the player's own setting decides
    VideoPlayback videoPlayer;
    SoundPlayer suara;  // where the sound would go; likewise

private:
    Routine PlayVideo();
};

}  // namespace pelita
