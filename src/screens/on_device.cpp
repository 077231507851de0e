#include "screens/on_device.h"

#include "platform/registry.h"
#include "screens/device_facts.h"

namespace pelita {

bool OnDevice::fits() const {
    for (const std::string& fact : device::splitFacts(when))
        if (!device::has(fact)) return false;
    for (const std::string& fact : device::splitFacts(unless))
        if (device::has(fact)) return false;
    return true;
}

void OnDevice::update() {
    const bool on = fits();
    if (object.shown() != on) object.setActive(on);
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<OnDevice>("OnDevice", [](ScriptType<OnDevice>& t) {
        t.field("object", &OnDevice::object).field("when", &OnDevice::when).field("unless", &OnDevice::unless);
    });
});

}  // namespace
}  // namespace pelita
