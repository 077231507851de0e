#pragma once

#include <string>

#include "platform/components.h"
#include "platform/script.h"

namespace pelita {

/// The intro's own scene: its video plays once with its jingle, and the game moves on to
/// `nextScene` when the video ends, or at once at a tap on the script's collider. Entering it
/// writes `seenKey` to the store, so a child who leaves mid-way is not shown it again. The
/// background music waits while the jingle plays and starts again as the scene is left.
class IntroScreen : public Script {
public:
    void start() override;
    void update() override;
    void pointerDown() override;

    VideoPlayback video;
    std::string nextScene;
    std::string seenKey;

private:
    void moveOn();
    bool leaving_ = false;
};

}  // namespace pelita
