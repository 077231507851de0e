#pragma once

#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/world.h"

namespace pelita {

/// Plays the World's sounds on SDL_mixer, following what the World reports.
///
/// Each SoundPlayer (object and index) owns one mixer channel for its current clip: a play
/// halts that channel and starts the clip from its beginning (looping when the player loops),
/// at the player's volume. A one-shot plays on some other free channel and never touches the
/// player's own. Setting a clip or stopping halts the player's channel; an object that ends
/// (destroyed, or left behind by a scene load) silences what it was playing, while objects that
/// survive a load play on. A one-shot is short and plays to its end across a scene load, so a
/// button's click that also changes the scene is heard whole; only destroying its object cuts
/// it. Clips are decoded once, when first played, and kept by path.
///
/// A video's sound starts on a channel of its own in the frame its first picture shows and
/// ends with its object like a clip. It is streamed: the channel plays silence on a loop and
/// an effect on it puts in the samples the video's decoder has made at the mixer's rate, a
/// few seconds ahead, so a long video's sound costs no more than a short one's. The channel
/// is let go in the first frame after the last sample.
///
/// Two volumes from the store scale everything: "volume_music" the looping players (the music),
/// "volume_voice" every other sound (speech, praise and effects), each from 0 (mute) to 100,
/// 100 when the parents never set it. A change is heard at once, also on what plays already.
///
/// While a speech player speaks, every other sound plays lower by the World's speech duck
/// (platform/engine/speech_duck.h), on top of the stored volumes; `afterFrame` follows it.
/// A speech player's one-shots are speech too and are never lowered.
///
/// Without an audio device the game goes on in silence: the failure is logged once.
class Audio : public WorldObserver {
public:
    static constexpr int kChannels = 32;
    /// The mixer always runs at this rate (SDL converts for the device), so the World can have
    /// a video's sound resampled to it before the device is even open.
    static constexpr int kRate = 44100;
    static constexpr const char* kMusicVolumeKey = "volume_music";
    static constexpr const char* kVoiceVolumeKey = "volume_voice";

    /// Sounds are read from the world's files.
    explicit Audio(World& world);
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    /// Opens the device; what was played before that starts now. False when there is no sound.
    bool open();
    bool isOpen() const { return open_; }
    /// Holds every channel, e.g. while the app is in the background, and lets them go on.
    void pause();
    void resume();

    void onEvent(const WorldEvent& event) override;
    /// Called by the front end after each World frame: follows the speech duck in game time.
    void afterFrame();

    /// The channel that the player's clip plays on, or -1 when it has none.
    int channelOf(ObjectId object, int player) const;
    /// True while the player's clip sounds.
    bool playing(ObjectId object, int player) const;
    /// Channels sounding now, one-shots included.
    int soundingChannels() const;
    /// The stored volume for music or for everything else, 0 to 1.
    float storedVolume(bool music) const;

private:
    using Key = std::tuple<std::uint32_t, std::uint32_t, int>;  // slot, generation, player
    struct Owner {
        bool used = false;
        bool oneShot = false;
        ObjectId object{};
        int player = 0;
        // A video's sound: its decoder holds the stream the channel's effect reads, so it is
        // kept until the channel is halted.
        std::shared_ptr<video::VideoDecoder> video;
        bool music = false;
        float volume = 1;     // before the stored volume
        bool speech = false;  // never lowered under speech
    };
    static constexpr int kVideoPlayer = -1;  // the player index a video's sound is owned under
    static Key keyOf(ObjectId object, int player) { return {object.slot, object.gen, player}; }

    void apply(const WorldEvent& event);
    Mix_Chunk* chunk(const ClipInfo& clip);
    int freeChannel();
    void halt(int channel);
    void silence(ObjectId object);
    void silenceEnded();
    void playVideoSound(const WorldEvent& event);
    void endPlayedVideoSounds();
    void collect(const ObjectData& o, std::vector<ObjectId>& out) const;
    void setVolume(int channel);

    World& world_;
    bool open_ = false;
    bool failed_ = false;
    bool paused_ = false;
    std::vector<WorldEvent> early_;  // what came before the device was open
    std::map<std::string, Mix_Chunk*> chunks_;
    Mix_Chunk* silence_ = nullptr;  // what a video's channel loops; its effect puts the sound in
    std::map<Key, int> channels_;
    std::vector<Owner> owners_;
    float duck_ = 1;  // what sounds but speech play at now, from the last frame
};

}  // namespace pelita
