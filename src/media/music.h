#pragma once

#include <cstdint>

#include "platform/components.h"
#include "platform/scene_object.h"
#include "platform/script.h"

namespace pelita {

/// Background music that starts once per process and plays on across scene changes: the
/// first music object to load plays and takes the slot, every later one removes itself.
/// The object survives scene loads only when it also carries `jangan` or `dondres`.
class BGM : public Script {
public:
    void onLoad() override;

    SoundPlayer audiosaya;

    /// The intro's jingle plays alone: the music playing in the World `world` stops until
    /// `giveBack`. Where no music plays yet there is nothing to hold.
    static void holdForIntro(std::uint64_t world);
    /// The intro is over: the music it held in the World `world` plays again.
    static void giveBack(std::uint64_t world);

private:
    // The tests make many Worlds, and a new one may sit where an old one was; their helper
    // (tests/music_slot.h) starts each with an empty slot and looks at what holds it.
    friend struct MusicSlotAccess;

    /// The object whose music plays, shared by every music object of the process.
    static SceneObject bgObject;
    static std::uint64_t bgWorld;  // which World bgObject belongs to

    /// Whether the music slot holds a living object of the World `world`.
    static bool playsIn(std::uint64_t world);
};

/// Keeps its own object through scene loads (`jangan` and `dondres` are the same).
class SurviveSceneLoads : public Script {
public:
    void onLoad() override { self().surviveSceneLoads(); }
};

}  // namespace pelita
