/*
 * Runs one routine from start: it waits out the delay, polls until the listed objects are silent,
 * and plays the sound once they are still silent after a settling pause.
 */
#include "media/plays_after_quiet.h"

#include "media/all_quiet.h"
#include "platform/registry.h"

namespace pelita {

void PlaysAfterQuiet::start() { startRoutine("playOnceSettled", playOnceSettled()); }

Routine PlaysAfterQuiet::playOnceSettled() {
    co_await wait(delay);
    for (;;) {
        while (!allQuiet(quiet)) co_await wait(kListen);
        // A voice heard when this pause ends sends the loop back to polling, and the whole pause
        // is then waited again.
        co_await wait(settle);
        if (allQuiet(quiet)) break;
    }
    // If the object is off by now the sound is dropped, not postponed: the routine ends here.
    if (self().activeInHierarchy()) player.play();
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<PlaysAfterQuiet>("PlaysAfterQuiet", [](ScriptType<PlaysAfterQuiet>& t) {
        t.field("player", &PlaysAfterQuiet::player)
            .field("quiet", &PlaysAfterQuiet::quiet)
            .field("delay", &PlaysAfterQuiet::delay)
            .field("settle", &PlaysAfterQuiet::settle);
    });
});

}  // namespace
}  // namespace pelita
