/*
 * Times a press with a routine that loads the scene only if that same press still lasts when the
 * wait ends.
 */
#include "screens/hold_gate.h"

#include "platform/registry.h"

namespace pelita {

void HoldGate::pointerDown() {
    held_ = true;
    ++press_;
    progress.setDisplayedAlpha(0);
    progress.crossFadeAlpha(1, seconds);
    startRoutine("open", open(press_));
}

void HoldGate::pointerUp() {
    held_ = false;
    ++press_;
    progress.setDisplayedAlpha(0);
}

Routine HoldGate::open(int press) {
    co_await wait(seconds);
    // Press 1 waits with 1; letting go makes `press_` 2 and pressing again 3, so the first wait
    // finds 3 and opens nothing.
    if (held_ && press == press_) loadScene(sceneName);
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<HoldGate>("HoldGate", [](ScriptType<HoldGate>& t) {
        t.field("sceneName", &HoldGate::sceneName)
            .field("progress", &HoldGate::progress)
            .field("seconds", &HoldGate::seconds);
    });
});

}  // namespace
}  // namespace pelita
