#pragma once

#include "platform/engine/internal.h"

#include <cstdint>

#include "platform/routine.h"

namespace pelita {

/// Game time at a fixed frame rate: frame N runs at exactly N/fps seconds, rounded once to
/// whole ticks. Adding a rounded step instead would drift (1/30 s is no whole number of
/// microseconds) and make a 1 s wait end a frame or two late.
class FixedClock {
public:
    explicit FixedClock(int fps) : fps_(fps > 0 ? fps : 60) {}

    /// The game time of frame `frame`.
    Ticks at(std::uint64_t frame) const {
        const auto fps = static_cast<std::uint64_t>(fps_);
        return static_cast<Ticks>((frame * static_cast<std::uint64_t>(kTicksPerSecond) + fps / 2) / fps);
    }
    /// The step from frame `frame - 1` to `frame` (0 for frame 0).
    Ticks step(std::uint64_t frame) const { return frame == 0 ? 0 : at(frame) - at(frame - 1); }

private:
    int fps_;
};

}  // namespace pelita
