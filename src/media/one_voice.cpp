#include "media/one_voice.h"

#include "platform/registry.h"

namespace pelita {

void OneVoice::playersOf(const CheckedList<SceneObject>& objects, std::vector<SoundPlayer>& players) {
    players.clear();
    for (const SceneObject& o : objects)
        for (int i = 0; i < o.soundPlayerCount(); ++i) players.push_back(o.soundPlayer(i));
}

void OneVoice::update() {
    // Only a beginning cuts anything: while no player anywhere has begun since the last look,
    // there is nothing to do (most frames).
    const std::uint64_t begun = soundsBegun();
    if (begun == begunSeen_) return;
    begunSeen_ = begun;
    playersOf(voices, players_);
    playersOf(over, above_);
    // A player has begun since the last look when its count of plays grew and it still sounds.
    const auto began = [](const SoundPlayer& p, int& seen) {
        const int plays = p.timesPlayed();
        const bool fresh = plays != seen && p.isPlaying();
        seen = plays;
        return fresh;
    };
    plays_.resize(players_.size(), 0);
    overPlays_.resize(above_.size(), 0);
    bool overBegan = false, overSounds = false;
    for (std::size_t i = 0; i < above_.size(); ++i) {
        overBegan |= began(above_[i], overPlays_[i]);
        overSounds |= above_[i].isPlaying();
    }
    // The newest is the last one found to have begun since the last look.
    int newest = -1;
    for (std::size_t i = 0; i < players_.size(); ++i)
        if (began(players_[i], plays_[i])) newest = static_cast<int>(i);
    for (std::size_t i = 0; i < players_.size(); ++i) {
        const bool cut = overBegan || (overSounds && static_cast<int>(i) == newest) ||
                         (newest >= 0 && static_cast<int>(i) != newest);
        if (cut && players_[i].isPlaying()) players_[i].stop();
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
