/*
 * Speaks a line once by itself after a delay and a wait for silence, and again whenever a button
 * asks. Both paths end in Say, but only the routine waits and checks; a button call plays at once.
 */
#include "media/spoken_word.h"

#include "media/all_quiet.h"
#include "platform/registry.h"

namespace pelita {

void SpokenWord::start() { startRoutine("speak", speak()); }

void SpokenWord::Say() {
    voice.setClip(clip);
    voice.play();
}

Routine SpokenWord::speak() {
    co_await wait(delay);
    while (!allQuiet(quiet)) co_await wait(kListen);
    // A question already answered and gone is not asked any more.
    if (!self().activeInHierarchy()) co_return;
    // Checked after the waits, so an object that came on meanwhile still counts. One showing is
    // enough to keep silent; an empty list blocks nothing.
    for (const SceneObject& o : unless)
        if (o.activeInHierarchy()) co_return;
    Say();
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<SpokenWord>("SpokenWord", [](ScriptType<SpokenWord>& t) {
        t.field("voice", &SpokenWord::voice)
            .field("clip", &SpokenWord::clip)
            .field("delay", &SpokenWord::delay)
            .field("quiet", &SpokenWord::quiet)
            .field("unless", &SpokenWord::unless)
            .handler("Say", &SpokenWord::Say);
    });
});

}  // namespace
}  // namespace pelita
