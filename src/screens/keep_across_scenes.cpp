#include "screens/keep_across_scenes.h"

#include <cstdint>
#include <map>
#include <string>

#include "platform/registry.h"

namespace pelita {

namespace {

struct Kept {
    std::uint64_t world = 0;
    SceneObject object;
};

// A handle of another World would look up a table that may be gone, and a new World may stand
// where an old one was: only an object kept in this very World is asked whether it lives.
std::map<std::string, Kept>& kept() {
    static std::map<std::string, Kept> objects;
    return objects;
}

}  // namespace

void KeepAcrossScenes::onLoad() {
    Kept& k = kept()[self().name()];
    if (k.world == worldInstance() && k.object.alive()) {
        self().destroy();
        return;
    }
    self().surviveSceneLoads();
    k = {worldInstance(), self()};
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<KeepAcrossScenes>("KeepAcrossScenes", [](ScriptType<KeepAcrossScenes>&) {});
});

}  // namespace
}  // namespace pelita
