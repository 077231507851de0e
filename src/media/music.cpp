#include "media/music.h"

#include "platform/registry.h"

namespace pelita {

SceneObject BGM::bgObject;

// A handle from another World would look up an object table that may be gone; only the
// music object of this World counts.
bool BGM::musicPlays() const { return bgObject.world() == &world() && bgObject.alive(); }

void BGM::onLoad() {
    if (musicPlays()) {
        self().destroy();
        return;
    }
    audiosaya.play();
    bgObject = self();
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<BGM>("BGM", [](ScriptType<BGM>& t) { t.field("audiosaya", &BGM::audiosaya); });
    r.addAll<SurviveSceneLoads>({"jangan", "dondres"}, [](ScriptType<SurviveSceneLoads>&) {});
});

}  // namespace
}  // namespace pelita
