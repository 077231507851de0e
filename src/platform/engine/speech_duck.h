#pragma once

#include "platform/engine/internal.h"

#include "platform/routine.h"

namespace pelita {

class World;
struct PlayerData;

/// Speech is how the game teaches, so while a voice speaks every other sound (the music, the
/// fanfare, clicks, a video's sound) plays at a quarter of its volume, about 12 dB lower. The
/// lowering takes a tenth of a second each way, so nothing clicks, and holds a quarter of a
/// second after the voice ends, so two lines that follow each other closely do not let the music
/// swell in between.
///
/// All of it is worked out from game time and the speech players' state, so a replay lowers the
/// same sounds at the same frames and a test can read it without a mixer.
constexpr float kDuckedGain = 0.25f;
constexpr Ticks kDuckRamp = kTicksPerSecond / 10;
constexpr Ticks kDuckHold = kTicksPerSecond / 4;

/// How loud every sound but speech plays now, from kDuckedGain to 1.
float speechDuckGain(const World& world);

/// One speech player's share: 1 when it lowers nothing.
float speechDuckGain(const PlayerData& player, Ticks now);
/// True while that share changes by itself, so a player that sleeps while nothing moves
/// keeps its frames coming until the level is where it stays.
bool speechDuckMoving(const PlayerData& player, Ticks now);
/// A speech player starts to speak: its share goes down from the level of this moment
/// (`speechDuckGain` of the World), so a line that follows another before the music is back
/// up goes on from where it is instead of letting it jump.
void speechStarts(PlayerData& player, float level, Ticks now);

}  // namespace pelita
