#pragma once

#include <string>

#include "platform/components.h"
#include "platform/script.h"

namespace pelita {

/// The opening screen: its picture fades in, and two seconds after the start the scene named
/// by `loadLevel` takes over.
class kontrolsplash : public Script {
public:
    void start() override;

    UiImage splashImage;
    std::string loadLevel;

private:
    Routine Start();
    void FadeIn();
    void FadeOut();
};

}  // namespace pelita
