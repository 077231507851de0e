/*
 * Sets a trigger on its own object's animation when a handler call says the answer was wrong.
 */
#include "quiz/wobble_if_wrong.h"

#include "platform/components.h"
#include "platform/registry.h"

namespace pelita {

void WobbleIfWrong::Answer(bool right) {
    // A right answer returns without looking up the animation at all.
    if (!right) self().animation().setTrigger(wobble);
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<WobbleIfWrong>("WobbleIfWrong", [](ScriptType<WobbleIfWrong>& t) {
        t.field("wobble", &WobbleIfWrong::wobble).handler("Answer", &WobbleIfWrong::Answer);
    });
});

}  // namespace
}  // namespace pelita
