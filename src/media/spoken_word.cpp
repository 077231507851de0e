#include "media/spoken_word.h"

#include "platform/registry.h"

namespace pelita {

void SpokenWord::start() { startRoutine("speak", speak()); }

void SpokenWord::Say() {
    voice.setClip(clip);
    voice.play();
}

bool SpokenWord::othersQuiet() const {
    for (const SceneObject& o : quiet)
        for (int i = 0; i < o.soundPlayerCount(); ++i)
            if (o.soundPlayer(i).isPlaying()) return false;
    return true;
}

Routine SpokenWord::speak() {
    co_await wait(delay);
    while (!othersQuiet()) co_await wait(kListen);
    // A question already answered and gone is not asked any more.
    if (!self().activeInHierarchy()) co_return;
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
