#include "media/one_voice.h"

#include "platform/registry.h"

namespace pelita {

std::vector<SoundPlayer> OneVoice::playersOf(const CheckedList<SceneObject>& objects) {
    std::vector<SoundPlayer> players;
    for (const SceneObject& o : objects)
        for (int i = 0; i < o.soundPlayerCount(); ++i) players.push_back(o.soundPlayer(i));
    return players;
}

void OneVoice::update() {
    const std::vector<SoundPlayer> players = playersOf(voices), above = playersOf(over);
    sounding_.resize(players.size(), false);
    overSounding_.resize(above.size(), false);
    bool overBegan = false, overSounds = false;
    for (std::size_t i = 0; i < above.size(); ++i) {
        const bool now = above[i].isPlaying();
        overBegan |= now && !overSounding_[i];
        overSounds |= now;
        overSounding_[i] = now;
    }
    // The newest is the last one found to have begun since the last look.
    int newest = -1;
    for (std::size_t i = 0; i < players.size(); ++i)
        if (players[i].isPlaying() && !sounding_[i]) newest = static_cast<int>(i);
    for (std::size_t i = 0; i < players.size(); ++i) {
        const bool cut = overBegan || (overSounds && static_cast<int>(i) == newest) ||
                         (newest >= 0 && static_cast<int>(i) != newest);
        if (cut && players[i].isPlaying()) players[i].stop();
        sounding_[i] = players[i].isPlaying();
    }
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<OneVoice>("OneVoice", [](ScriptType<OneVoice>& t) {
        t.field("voices", &OneVoice::voices).field("over", &OneVoice::over);
    });
});

}  // namespace
}  // namespace pelita
