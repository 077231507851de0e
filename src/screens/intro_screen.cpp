#include "screens/intro_screen.h"

#include "media/music.h"
#include "platform/registry.h"
#include "platform/store.h"

namespace pelita {

void IntroScreen::start() {
    if (!seenKey.empty()) store().setInt(seenKey, 1);
    BGM::holdForIntro(worldInstance());
}

void IntroScreen::update() {
    // The back key skips the film as a tap does: there is nothing behind it to go back to.
    if (video.hasEnded() || keyDown(Key::Back) || keyDown(Key::Escape)) moveOn();
}

void IntroScreen::pointerDown() { moveOn(); }

void IntroScreen::moveOn() {
    if (leaving_) return;
    leaving_ = true;
    BGM::giveBack(worldInstance());
    loadScene(nextScene);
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
