/*
 * Starts one routine that waits out `seconds` and then hides the script's own object; nothing here
 * starts the wait again.
 */
#include "screens/hide_after.h"

#include "platform/registry.h"

namespace pelita {

void HideAfter::start() { startRoutine("hideLater", hideLater()); }

Routine HideAfter::hideLater() {
    co_await wait(seconds);
    self().hide();
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<HideAfter>("HideAfter", [](ScriptType<HideAfter>& t) { t.field("seconds", &HideAfter::seconds); });
});

}  // namespace
}  // namespace pelita
