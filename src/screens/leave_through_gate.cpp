/*
 * Polls the advert each frame and turns a waiting leave into one visit to the gate.
 */
#include "screens/leave_through_gate.h"

#include "platform/advert.h"
#include "platform/registry.h"
#include "screens/gate_ways.h"

namespace pelita {

void LeaveThroughGate::update() {
    if (!advert().leaveWaiting()) {
        // Only a frame with no leave waiting rearms the script, so one leave loads the gate once,
        // however many frames it stays pending.
        asked_ = false;
        return;
    }
    if (asked_ || !findWithTag(gateTag).empty()) return;
    asked_ = true;
    note("an advert asks to leave the game: the parents' gate first");
    gate::leaveWord(store(), from, from, true);
    loadScene(gate::kScene);
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<LeaveThroughGate>("LeaveThroughGate", [](ScriptType<LeaveThroughGate>& t) {
        t.field("from", &LeaveThroughGate::from).field("gateTag", &LeaveThroughGate::gateTag);
    });
});

}  // namespace
}  // namespace pelita
