#include "media/one_voice.h"

#include "platform/components.h"
#include "platform/registry.h"

namespace pelita {

void OneVoice::update() {
    std::vector<SoundPlayer> players;
    for (const SceneObject& o : voices)
        for (int i = 0; i < o.soundPlayerCount(); ++i) players.push_back(o.soundPlayer(i));
    sounding_.resize(players.size(), false);
    // The newest is the last one found to have begun since the last look.
    int newest = -1;
    for (std::size_t i = 0; i < players.size(); ++i)
        if (players[i].isPlaying() && !sounding_[i]) newest = static_cast<int>(i);
    for (std::size_t i = 0; i < players.size(); ++i) {
        if (newest >= 0 && static_cast<int>(i) != newest && players[i].isPlaying()) players[i].stop();
        sounding_[i] = players[i].isPlaying();
    }
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<OneVoice>("OneVoice", [](ScriptType<OneVoice>& t) { t.field("voices", &OneVoice::voices); });
});

}  // namespace
}  // namespace pelita
