/*
 * Leaves word first and loads the gate second, so a name that is no place throws before any scene
 * is asked for.
 */
#include "screens/open_gate.h"

#include "platform/registry.h"
#include "screens/gate_ways.h"

namespace pelita {

void OpenGate::Open() {
    gate::leaveWord(store(), to, from, false);
    loadScene(gate::kScene);
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<OpenGate>("OpenGate", [](ScriptType<OpenGate>& t) {
        t.field("to", &OpenGate::to).field("from", &OpenGate::from).handler("Open", &OpenGate::Open);
    });
});

}  // namespace
}  // namespace pelita
