#pragma once

#include <string>

#include "platform/components.h"
#include "platform/scene_object.h"
#include "platform/script.h"

namespace pelita {

/// Decides on the splash whether this start of the game shows the intro: only the first start
/// does (the store remembers under `seenKey`), and only where the intro's file is there (the
/// browser build ships without it). The splash carries its way on twice, once towards the
/// intro and once towards the menu; the one not taken is switched off before it starts, and
/// when the intro is skipped its player is switched off too, so nothing is got ready for nothing.
class IntroGate : public Script {
public:
    void onLoad() override;

    VideoPlayback intro;  // the splash's player that gets the intro ready
    SceneObject toIntro;
    SceneObject toMenu;
    std::string seenKey;
};

}  // namespace pelita
