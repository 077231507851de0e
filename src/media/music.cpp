#include "media/music.h"

#include "platform/registry.h"

namespace pelita {

SceneObject BGM::bgObject;
std::uint64_t BGM::bgWorld = 0;

// A handle from another World would look up an object table that may be gone, and a new World
// may stand at the old one's address: only the music object of this very World counts.
bool BGM::playsIn(std::uint64_t world) { return bgWorld == world && bgObject.alive(); }

void BGM::onLoad() {
    if (playsIn(worldInstance())) {
        self().destroy();
        return;
    }
    audiosaya.play();
    bgObject = self();
    bgWorld = worldInstance();
}

void BGM::holdForIntro(std::uint64_t world) {
    if (playsIn(world)) bgObject.soundPlayer().stop();
}

void BGM::giveBack(std::uint64_t world) {
    if (playsIn(world)) bgObject.soundPlayer().play();
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<BGM>("BGM", [](ScriptType<BGM>& t) { t.field("audiosaya", &BGM::audiosaya); });
    r.addAll<SurviveSceneLoads>({"jangan", "dondres"}, [](ScriptType<SurviveSceneLoads>&) {});
});

}  // namespace
}  // namespace pelita
