/*
 * Switches one object on or off from a click, with the wanted state coming from the binding rather
 * than from the object, so repeating a call changes nothing.
 */
#include "screens/show_or_hide.h"

#include "platform/registry.h"

namespace pelita {

void ShowOrHide::Set(bool on) { object.setActive(on); }

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<ShowOrHide>("ShowOrHide", [](ScriptType<ShowOrHide>& t) {
        t.field("object", &ShowOrHide::object).handler("Set", &ShowOrHide::Set);
    });
});

}  // namespace
}  // namespace pelita
