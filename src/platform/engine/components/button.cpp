/*
 * Turns an object's "button" scene entry into ButtonData and registers the reader and the clone
 * hook under that key.
 */
#include "platform/engine/components/button.h"

#include <utility>

#include "platform/engine/component_kind.h"
#include "platform/engine/object_data.h"
#include "platform/scene/scene_reader.h"

namespace pelita {

namespace {

void read(ObjectData& d, const nlohmann::json& v, const SceneReader& r, const Where& where) {
    ButtonData b;
    if (v.is_object()) {
        r.knownKeys(v, where, {"interactable"});
        if (const nlohmann::json* f = member(v, "interactable"))
            r.boolean(*f, at(where, "interactable"), b.interactable);
    } else if (!v.is_boolean()) {
        r.problem(where, "expected true or an object");
    }
    // Set even after a reported problem, with the defaults for whatever was not read.
    d.button = std::move(b);
}

// Listeners added at run time belong to the template's scripts: they stay behind.
void cloned(ObjectData& d) {
    // Only the listeners go; the button and its `interactable` setting stay.
    if (d.button) d.button->listeners.clear();
}

const ComponentKind kButton{.key = "button", .read = read, .cloned = cloned};
const ComponentRegistration registration(kButton);

}  // namespace
}  // namespace pelita
