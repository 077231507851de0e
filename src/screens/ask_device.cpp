/*
 * Passes a named request to the device's answer function.
 */
#include "screens/ask_device.h"

#include "platform/log.h"
#include "platform/registry.h"
#include "screens/device_facts.h"

namespace pelita {

void AskDevice::Ask(const std::string& what) {
    // False means no answer function is set; one that ignores the name still counts as having
    // answered, so nothing is logged.
    if (!device::ask(what)) log().info("device: nothing here answers '" + what + "'");
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<AskDevice>("AskDevice", [](ScriptType<AskDevice>& t) { t.handler("Ask", &AskDevice::Ask); });
});

}  // namespace
}  // namespace pelita
