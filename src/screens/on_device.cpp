/*
 * Splits both fact lists once at start; after that each frame compares the facts' revision, works
 * the answer out again only when it has changed, and puts the object's state right if it differs.
 */
#include "screens/on_device.h"

#include "platform/registry.h"
#include "screens/device_facts.h"

namespace pelita {

void OnDevice::start() {
    all_ = device::splitFacts(when);
    none_ = device::splitFacts(unless);
}

bool OnDevice::fits() const {
    for (const std::string& fact : all_)
        if (!device::has(fact)) return false;
    for (const std::string& fact : none_)
        if (device::has(fact)) return false;
    return true;
}

void OnDevice::update() {
    // The facts are asked again only when the front end has told new ones.
    if (seen_ != device::revision()) {
        // `seen_` starts empty, which equals no revision, so the first update always asks.
        seen_ = device::revision();
        fits_ = fits();
    }
    if (object.shown() != fits_) object.setActive(fits_);
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<OnDevice>("OnDevice", [](ScriptType<OnDevice>& t) {
        t.field("object", &OnDevice::object).field("when", &OnDevice::when).field("unless", &OnDevice::unless);
    });
});

}  // namespace
}  // namespace pelita
