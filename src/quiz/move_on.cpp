#include "quiz/move_on.h"

#include "media/all_quiet.h"
#include "platform/registry.h"

namespace pelita {

void MoveOn::start() { startRoutine("moveOn", moveOn()); }

Routine MoveOn::moveOn() {
    // A line said as the pause begins starts in the frame after it, so the first look comes a
    // moment later: looking at once would find the voice still quiet and cut the line off.
    do {
        co_await wait(kListen);
    } while (voice.isPlaying());
    co_await wait(beat);
    step.hide();
    step.requireParent().child(step.siblingIndex() + 1).show();
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<MoveOn>("MoveOn", [](ScriptType<MoveOn>& t) {
        t.field("step", &MoveOn::step).field("voice", &MoveOn::voice).field("beat", &MoveOn::beat);
    });
});

}  // namespace
}  // namespace pelita
