/*
 * Reads the store and asks the player once, at load, and from the two answers switches one way on
 * and the other off.
 */
#include "screens/intro_gate.h"

#include "platform/log.h"
#include "platform/registry.h"
#include "platform/store.h"

namespace pelita {

void IntroGate::onLoad() {
    const bool seen = store().getInt(seenKey) != 0;
    const bool there = intro.canPlay();
    const bool show = !seen && there;
    toIntro.setActive(show);
    toMenu.setActive(!show);
    if (!show) intro.object().hide();
    // Logged only when the missing file is what decided: a player who has seen the intro goes on
    // without a word.
    if (!seen && !there) log().info("intro: no video file to show; the splash goes on to the menu");
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<IntroGate>("IntroGate", [](ScriptType<IntroGate>& t) {
        t.field("intro", &IntroGate::intro)
            .field("toIntro", &IntroGate::toIntro)
            .field("toMenu", &IntroGate::toMenu)
            .field("seenKey", &IntroGate::seenKey);
    });
});

}  // namespace
}  // namespace pelita
