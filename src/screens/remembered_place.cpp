/*
 * Two scripts that meet only through the store: one writes a number under its `key`, the other
 * reads it in a later scene to pick a panel. They work as a pair only when the scene data gives
 * both the same `key`.
 */
#include "screens/remembered_place.h"

#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/store.h"
#include "platform/whole_number.h"

namespace pelita {

void RememberPlace::start() {
    if (value != 0) store().setInt(key, value);
}

void RememberPlace::Remember(const std::string& place) {
    const std::optional<int> n = wholeNumber(place);
    if (!n) throw ScriptError("the place to remember must be a whole number, not '" + place + "'");
    store().setInt(key, *n);
}

void OpenRememberedPanel::start() {
    const int kept = store().getInt(key);
    // Also covers a number beyond the list: with 3 panels, 0 and 4 leave every panel as the scene
    // has it, while 2 shows the panel at index 1 and hides the others.
    if (kept < 1 || kept > panels.size()) return;
    for (int i = 0; i < panels.size(); ++i) panels[static_cast<std::size_t>(i)].setActive(i + 1 == kept);
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<RememberPlace>("RememberPlace", [](ScriptType<RememberPlace>& t) {
        t.field("key", &RememberPlace::key)
            .field("value", &RememberPlace::value)
            .handler("Remember", &RememberPlace::Remember);
    });
    r.add<OpenRememberedPanel>("OpenRememberedPanel", [](ScriptType<OpenRememberedPanel>& t) {
        t.field("key", &OpenRememberedPanel::key).field("panels", &OpenRememberedPanel::panels);
    });
});

}  // namespace
}  // namespace pelita
