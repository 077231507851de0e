#include "screens/give_way.h"

#include "platform/registry.h"

namespace pelita {

// Every frame, not once: a board's own timed routine may still bring an instruction on.
void GiveWay::update() {
    for (const SceneObject& o : objects)
        if (o.shown()) o.hide();
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<GiveWay>("GiveWay", [](ScriptType<GiveWay>& t) { t.field("objects", &GiveWay::objects); });
});

}  // namespace
}  // namespace pelita
