#include "platform/engine/speech_duck.h"

#include <algorithm>

#include "platform/engine/components/sound.h"
#include "platform/engine/world.h"

namespace pelita {

namespace {

constexpr float kDepth = 1 - kDuckedGain;

/// How far a ramp that began `since` ago has gone, from 0 to 1.
float ramped(Ticks since) {
    return static_cast<float>(std::clamp(static_cast<double>(since) / static_cast<double>(kDuckRamp), 0.0, 1.0));
}

}  // namespace

float speechDuckGain(const PlayerData& p, Ticks now) {
    if (!p.speech || p.duckFrom < 0) return 1;
    const float down = 1 - kDepth * ramped(now - p.duckFrom);
    if (p.playing) return down;
    // Back up once the hold is over; a line shorter than the ramp comes back from where it got.
    const float up = kDuckedGain + kDepth * ramped(now - p.heardUntil - kDuckHold);
    return std::max(down, up);
}

bool speechDuckMoving(const PlayerData& p, Ticks now) {
    if (!p.speech || p.duckFrom < 0) return false;
    if (now < p.duckFrom + kDuckRamp) return true;
    return !p.playing && now < p.heardUntil + kDuckHold + kDuckRamp;
}

void speechStarts(PlayerData& p, float level, Ticks now) {
    // Back-dated so that the way down goes on from that level.
    const double from = std::clamp(static_cast<double>(level), static_cast<double>(kDuckedGain), 1.0);
    p.duckFrom = now - static_cast<Ticks>(static_cast<double>(kDuckRamp) * (1 - from) / kDepth);
    p.heardUntil = now;
}

float speechDuckGain(const World& world) {
    // Of several voices the one that lowers the others most holds.
    // Only a woken object can lower anything: a voice that speaks, or whose lowering ramps or
    // holds, keeps its object busy, and one asleep gives exactly 1.
    float gain = 1;
    const ObjectTable& table = world.table();
    table.forEachWoken([&](std::uint32_t slot) {
        if (const ObjectData* o = table.get(table.idOf(slot)))
            for (const PlayerData& p : o->players)
                if (p.speech) gain = std::min(gain, speechDuckGain(p, world.now()));
    });
    return gain;
}

}  // namespace pelita
