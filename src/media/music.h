#pragma once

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

    /// The object whose music plays, shared by every music object of the process.
    static SceneObject bgObject;
    static std::uint64_t bgWorld;  // which World bgObject belongs to

    /// Empties the slot. The game never does this (one World lives as long as the process);
    /// tests make many Worlds, and a new one may sit where an old one was, so they start each
    /// World with an empty slot.
    static void resetForTests() {
        bgObject = {};
        bgWorld = 0;
    }

private:
    bool musicPlays() const;
};

/// Keeps its own object through scene loads (`jangan` and `dondres` are the same).
class SurviveSceneLoads : public Script {
public:
    void onLoad() override { self().surviveSceneLoads(); }
};

}  // namespace pelita
