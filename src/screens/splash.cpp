#include "screens/splash.h"

#include "platform/registry.h"

namespace pelita {

void kontrolsplash::start() { startRoutine("Start", Start()); }

Routine kontrolsplash::Start() {
    splashImage.setDisplayedAlpha(0.0f);
    FadeIn();
    co_await wait(1.0);
    FadeOut();
    co_await wait(1.0);
    loadScene(loadLevel);
}

void kontrolsplash::FadeIn() { splashImage.crossFadeAlpha(1.0f, 1.5); }

// The second fade aims at full alpha as well: it takes over the fade-in two thirds of the way
// and finishes it, so the picture stays on until the next scene replaces it.
void kontrolsplash::FadeOut() { splashImage.crossFadeAlpha(1.0f, 0.5); }

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<kontrolsplash>("kontrolsplash", [](ScriptType<kontrolsplash>& t) {
        t.field("splashImage", &kontrolsplash::splashImage).field("loadLevel", &kontrolsplash::loadLevel);
    });
});

}  // namespace
}  // namespace pelita
