#include "app/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/clip_length.h"
#include "platform/engine/speech_duck.h"
#include "platform/store.h"

namespace pelita {

namespace {
constexpr int kMaxChannels = 256;
constexpr std::size_t kMaxEarly = 256;

int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// A tenth of a second of stereo silence at the mixer's rate: the loop a video's channel plays.
Uint8 silentSamples[Audio::kRate / 10 * 4] = {};

/// The effect on a video's channel, on the mixer's thread: the stream's next samples replace
/// the silence, before the channel's volume is applied.
void streamVideoSound(int, void* samples, int bytes, void* stream) {
    static_cast<video::SoundStream*>(stream)->read(static_cast<std::int16_t*>(samples),
                                                   static_cast<std::size_t>(bytes) / (2 * sizeof(std::int16_t)));
}
}  // namespace

Audio::Audio(World& world) : world_(world) { world_.addObserver(this); }

Audio::~Audio() {
    world_.removeObserver(this);
    if (!open_) return;
    for (int c = 0; c < static_cast<int>(owners_.size()); ++c) halt(c);
    for (auto& [path, c] : chunks_) Mix_FreeChunk(c);
    if (silence_) Mix_FreeChunk(silence_);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Audio::open() {
    if (open_ || failed_) return open_;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        failed_ = true;
        early_.clear();
        world_.log().error(std::string("sound is off: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    owners_.assign(kChannels, Owner{});
    const auto early = std::move(early_);
    early_.clear();
    for (const WorldEvent& e : early) apply(e);
    if (paused_) Mix_Pause(-1);
    return true;
}

void Audio::pause() {
    paused_ = true;
    if (open_) Mix_Pause(-1);
}

void Audio::resume() {
    paused_ = false;
    if (open_) Mix_Resume(-1);
}

void Audio::onEvent(const WorldEvent& e) {
    switch (e.type) {
        case EventType::Played:
        case EventType::OneShot:
        case EventType::Stopped:
        case EventType::ClipSet:
        case EventType::Destroyed:
        case EventType::LoadDone:
        case EventType::VideoStarted:
            break;
        case EventType::StoreWritten:
            if (e.text == kMusicVolumeKey || e.text == kVoiceVolumeKey) break;
            return;
        default:
            return;
    }
    if (open_) {
        apply(e);
    } else if (!failed_ && early_.size() < kMaxEarly) {
        // Played again once the device is open; events of objects ended by then come to nothing.
        early_.push_back(e);
    }
}

Mix_Chunk* Audio::chunk(const ClipInfo& clip) {
    auto [it, fresh] = chunks_.try_emplace(clip.path, nullptr);
    if (fresh) {
        // Only what the resolver gives is read: a name that leaves the assets folder is refused.
        // The mixer decodes the whole clip at once, so the file's bytes are needed only here.
        std::string bytes, why;
        if (readAsset(world_.assets().files(), clip.path, kMaxClipBytes, bytes, why)) {
            SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
            it->second = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
            if (!it->second) why = Mix_GetError();
        }
        if (!it->second) world_.log().error("sound '" + clip.path + "' cannot be played: " + why);
    }
    return it->second;
}

void Audio::halt(int channel) {
    Mix_HaltChannel(channel);
    Owner& o = owners_[static_cast<std::size_t>(channel)];
    // A video's effect comes off its channel (under the mixer's lock) before the decoder whose
    // stream it reads may go, and never stays for a clip that plays there next.
    if (o.video) Mix_UnregisterAllEffects(channel);
    if (o.used && !o.oneShot) channels_.erase(keyOf(o.object, o.player));
    o = Owner{};
}

int Audio::freeChannel() {
    const int n = static_cast<int>(owners_.size());
    // First a channel nobody holds, then one a one-shot finished on, then one whose player is
    // quiet now (that player takes another channel when it plays again).
    for (int pass = 0; pass < 3; ++pass)
        for (int c = 0; c < n; ++c) {
            const Owner& o = owners_[static_cast<std::size_t>(c)];
            if (Mix_Playing(c)) continue;
            const bool take = pass == 0 ? !o.used : pass == 1 ? o.used && o.oneShot : o.used && !o.oneShot;
            if (take) {
                halt(c);
                return c;
            }
        }
    if (n < kMaxChannels) {
        const int grown = std::min(kMaxChannels, n + 16);
        Mix_AllocateChannels(grown);
        owners_.resize(static_cast<std::size_t>(grown));
        return n;
    }
    // Every channel sounds: the oldest-numbered one-shot gives way.
    for (int c = 0; c < n; ++c)
        if (owners_[static_cast<std::size_t>(c)].oneShot) {
            halt(c);
            return c;
        }
    return -1;
}

void Audio::collect(const ObjectData& o, std::vector<ObjectId>& out) const {
    for (const ObjectId& c : o.children)
        if (const ObjectData* child = world_.get(c)) {
            out.push_back(c);
            collect(*child, out);
        }
}

void Audio::silence(ObjectId object) {
    std::vector<ObjectId> ending{object};
    if (const ObjectData* o = world_.get(object)) collect(*o, ending);
    for (std::size_t c = 0; c < owners_.size(); ++c) {
        const Owner& o = owners_[c];
        if (o.used && std::find(ending.begin(), ending.end(), o.object) != ending.end()) halt(static_cast<int>(c));
    }
}

void Audio::silenceEnded() {
    // One-shots are left to finish: the click of the button that changed the scene.
    for (std::size_t c = 0; c < owners_.size(); ++c)
        if (owners_[c].used && !owners_[c].oneShot && !world_.get(owners_[c].object)) halt(static_cast<int>(c));
}

void Audio::playVideoSound(const WorldEvent& e) {
    const ObjectData* o = world_.get(e.object);
    if (!o || !o->video || !o->video->decoder) return;
    const std::shared_ptr<video::VideoDecoder> decoder = o->video->decoder;
    video::SoundStream& stream = decoder->sound();
    if (!stream.hasSound()) return;  // a video without sound
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    if (stream.rate() != rate || format != AUDIO_S16SYS || channels != video::SoundStream::kChannels) {
        world_.log().error("video '" + o->video->video + "': its sound is made for " + std::to_string(stream.rate()) +
                           " Hz stereo but the mixer runs at " + std::to_string(rate) + " Hz; it plays silent");
        return;
    }
    if (!silence_) silence_ = Mix_QuickLoad_RAW(silentSamples, sizeof silentSamples);
    if (!silence_) {
        world_.log().error("video '" + o->video->video + "': its sound cannot be played: " + Mix_GetError());
        return;
    }
    const int ch = freeChannel();
    if (ch < 0) return;
    // The effect goes on before the channel plays (the channel is halted, so playing keeps it):
    // the mixer never plays the silence alone, and the sound starts with its first sample.
    Mix_UnregisterAllEffects(ch);
    if (!Mix_RegisterEffect(ch, streamVideoSound, nullptr, &stream)) {
        world_.log().error("video '" + o->video->video + "': its sound cannot be played: " + Mix_GetError());
        return;
    }
    stream.listen();
    // The intro's sound is its tune: the parents' music volume is the one that holds for it.
    owners_[static_cast<std::size_t>(ch)] = {true, false, e.object, kVideoPlayer, decoder, true, 1};
    setVolume(ch);
    Mix_PlayChannel(ch, silence_, -1);
}

void Audio::endPlayedVideoSounds() {
    for (std::size_t c = 0; c < owners_.size(); ++c)
        if (owners_[c].video && owners_[c].video->sound().drained()) halt(static_cast<int>(c));
}

void Audio::apply(const WorldEvent& e) {
    switch (e.type) {
        case EventType::Played: {
            const ObjectData* o = world_.get(e.object);
            if (!o || e.player < 0 || e.player >= static_cast<int>(o->players.size()) || !e.clip) return;
            const PlayerData& p = o->players[static_cast<std::size_t>(e.player)];
            Mix_Chunk* c = chunk(*e.clip);
            if (!c) return;
            int ch = channelOf(e.object, e.player);
            if (ch < 0) {
                ch = freeChannel();
                if (ch < 0) return;
                owners_[static_cast<std::size_t>(ch)] = {true, false, e.object, e.player};
                channels_[keyOf(e.object, e.player)] = ch;
            }
            // A play while the clip sounds starts it again from the beginning.
            Mix_HaltChannel(ch);
            owners_[static_cast<std::size_t>(ch)].music = p.loop;
            owners_[static_cast<std::size_t>(ch)].volume = p.volume;
            owners_[static_cast<std::size_t>(ch)].speech = p.speech;
            setVolume(ch);
            Mix_PlayChannel(ch, c, p.loop ? -1 : 0);
            break;
        }
        case EventType::OneShot: {
            const ObjectData* o = world_.get(e.object);
            if (!o || e.player < 0 || e.player >= static_cast<int>(o->players.size()) || !e.clip) return;
            Mix_Chunk* c = chunk(*e.clip);
            if (!c) return;
            const int ch = freeChannel();
            if (ch < 0) return;
            const PlayerData& p = o->players[static_cast<std::size_t>(e.player)];
            owners_[static_cast<std::size_t>(ch)] = {
                true, true, e.object, e.player, nullptr, false, p.volume * e.volume, p.speech};
            setVolume(ch);
            Mix_PlayChannel(ch, c, 0);
            break;
        }
        case EventType::Stopped:
        case EventType::ClipSet:
            if (const int ch = channelOf(e.object, e.player); ch >= 0) halt(ch);
            break;
        case EventType::Destroyed:
            silence(e.object);
            break;
        case EventType::LoadDone:
            silenceEnded();
            break;
        case EventType::VideoStarted:
            playVideoSound(e);
            break;
        case EventType::StoreWritten:
            for (std::size_t c = 0; c < owners_.size(); ++c)
                if (owners_[c].used) setVolume(static_cast<int>(c));
            break;
        default:
            break;
    }
}

float Audio::storedVolume(bool music) const {
    const PersistentStore& store = world_.store();
    const char* key = music ? kMusicVolumeKey : kVoiceVolumeKey;
    if (!store.hasKey(key)) return 1;
    return static_cast<float>(std::clamp(store.getInt(key), 0, 100)) / 100.0f;
}

void Audio::setVolume(int channel) {
    const Owner& o = owners_[static_cast<std::size_t>(channel)];
    Mix_Volume(channel, mixVolume(o.volume * storedVolume(o.music) * (o.speech ? 1.0f : duck_)));
}

void Audio::afterFrame() {
    if (open_) endPlayedVideoSounds();
    // The World ramps the level frame by frame, so each step is small enough not to click.
    const float duck = speechDuckGain(world_);
    if (duck == duck_) return;
    duck_ = duck;
    if (!open_) return;
    for (std::size_t c = 0; c < owners_.size(); ++c)
        if (owners_[c].used && !owners_[c].speech) setVolume(static_cast<int>(c));
}

int Audio::channelOf(ObjectId object, int player) const {
    const auto it = channels_.find(keyOf(object, player));
    return it == channels_.end() ? -1 : it->second;
}

bool Audio::playing(ObjectId object, int player) const {
    const int ch = channelOf(object, player);
    return open_ && ch >= 0 && Mix_Playing(ch) != 0;
}

int Audio::soundingChannels() const { return open_ ? Mix_Playing(-1) : 0; }

}  // namespace pelita
