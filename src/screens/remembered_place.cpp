#include "screens/remembered_place.h"

#include <charconv>

#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/store.h"

namespace pelita {

void RememberPlace::start() {
    if (value != 0) store().setInt(key, value);
}

void RememberPlace::Remember(const std::string& place) {
    int n = 0;
    const auto [end, ec] = std::from_chars(place.data(), place.data() + place.size(), n);
    if (ec != std::errc() || end != place.data() + place.size())
        throw ScriptError("the place to remember must be a whole number, not '" + place + "'");
    store().setInt(key, n);
}

void OpenRememberedPanel::start() {
    const int kept = store().getInt(key);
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
