#pragma once

#include "platform/assets.h"
#include "platform/components.h"
#include "screens/scene_change.h"

namespace pelita {

/// A menu button's hover and click sounds through a wired player; it can change the scene too.
class btnF : public SceneChanger {
public:
    void HoverSound();
    void ClickSound();

    SoundPlayer myFx;
    SoundClip hoverFx;
    SoundClip clickFx;
};

/// A button that plays its click sound through a player of its own; it can change the scene too.
class cliksound : public SceneChanger {
public:
    void start() override;

    SoundClip sound;

    // Looked up at every use, so they always name what the object carries now.
    UiButton button() const { return self().button(); }
    SoundPlayer source() const { return self().soundPlayer(0); }

private:
    void PlaySound();
};

}  // namespace pelita
