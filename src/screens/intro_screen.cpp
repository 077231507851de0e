#include "screens/intro_screen.h"

#include "media/music.h"
#include "platform/registry.h"
#include "platform/store.h"

namespace pelita {

void IntroScreen::start() {
    if (!seenKey.empty()) store().setInt(seenKey, 1);
    music(false);
}

void IntroScreen::update() {
    // The back key skips the film as a tap does: there is nothing behind it to go back to.
    if (video.hasEnded() || keyDown(Key::Back) || keyDown(Key::Escape)) moveOn();
}

void IntroScreen::pointerDown() { moveOn(); }

void IntroScreen::moveOn() {
    if (leaving_) return;
    leaving_ = true;
    music(true);
    loadScene(nextScene);
}

// The music that plays across scenes is whatever holds the music slot of this World.
void IntroScreen::music(bool on) const {
    if (BGM::bgWorld != worldInstance() || !BGM::bgObject.alive()) return;
    const SoundPlayer player = BGM::bgObject.soundPlayer();
    if (on)
        player.play();
    else
        player.stop();
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<IntroScreen>("IntroScreen", [](ScriptType<IntroScreen>& t) {
        t.field("video", &IntroScreen::video)
            .field("nextScene", &IntroScreen::nextScene)
            .field("seenKey", &IntroScreen::seenKey);
    });
});

}  // namespace
}  // namespace pelita
