/*
 * Moves one wired object to the position of the button whose click is running.
 */
#include "quiz/burst_here.h"

#include "platform/registry.h"

namespace pelita {

void BurstHere::Here() {
    const SceneObject pressed = selectedObject();
    // With no live selected object, the burst keeps its old place.
    if (pressed.alive()) burst.setPosition(pressed.position());
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<BurstHere>("BurstHere", [](ScriptType<BurstHere>& t) {
        t.field("burst", &BurstHere::burst).handler("Here", &BurstHere::Here);
    });
});

}  // namespace
}  // namespace pelita
