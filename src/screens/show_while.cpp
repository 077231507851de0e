/*
 * Copies, frame by frame, whether anything in a list is active onto one object.
 */
#include "screens/show_while.h"

#include "platform/registry.h"

namespace pelita {

void ShowWhile::update() {
    bool on = false;
    for (const SceneObject& o : showing) on = on || o.activeInHierarchy();
    // Sets the object only when its state differs; an empty `showing` leaves `on` false and so
    // hides it.
    if (object.shown() != on) object.setActive(on);
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<ShowWhile>("ShowWhile", [](ScriptType<ShowWhile>& t) {
        t.field("object", &ShowWhile::object).field("showing", &ShowWhile::showing);
    });
});

}  // namespace
}  // namespace pelita
