/*
 * Sets the clip anew on each call before playing, so a player that other scripts also use still
 * says this line.
 */
#include "media/speaks.h"

#include "platform/registry.h"

namespace pelita {

void Speaks::Say() {
    voice.setClip(clip);
    voice.play();
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<Speaks>("Speaks", [](ScriptType<Speaks>& t) {
        t.field("voice", &Speaks::voice).field("clip", &Speaks::clip).handler("Say", &Speaks::Say);
    });
});

}  // namespace
}  // namespace pelita
