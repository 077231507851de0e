#pragma once

#include "platform/script.h"

namespace pelita {

/// Keeps its object through scene loads, once: the first object of its name that loads in a
/// World stays for the rest of the game, and every later one of that name (the same screen
/// opened again) removes itself as it loads. The game's watchers that must see every screen
/// (the play time, the advert's way out) live on such an object of the first menu.
class KeepAcrossScenes : public Script {
public:
    void onLoad() override;
};

}  // namespace pelita
