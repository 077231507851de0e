#pragma once

#include <SDL.h>

#include <algorithm>

#include "platform/routine.h"

namespace pelita {

/// Microseconds of SDL's performance counter.
inline Uint64 microsNow() {
    static const Uint64 frequency = SDL_GetPerformanceFrequency();
    return SDL_GetPerformanceCounter() * 1'000'000 / frequency;
}

/// The game's steps from the real clock, as the desktop loop and the browser's take them. The
/// first step is 0; a gap longer than a tenth of a second (a stall, a debugger) counts as that,
/// so routines are not fast-forwarded, unless the loop meant to sleep that long; time spent
/// suspended does not count at all.
class RealSteps {
public:
    static constexpr Ticks kLongestStep = kTicksPerSecond / 10;

    /// The clock starts now.
    void start() { last_ = microsNow(); }
    /// The step of the frame that begins at `now` (microsNow()).
    Ticks next(Uint64 now) {
        Ticks dt = std::clamp<Ticks>(static_cast<Ticks>(now - last_), 0, allowance_);
        if (first_ || suspended_) dt = 0;
        first_ = suspended_ = false;
        allowance_ = kLongestStep;
        last_ = now;
        return dt;
    }
    /// The loop is about to sleep for `ticks` on purpose: the next step may be that long.
    void sleeping(Ticks ticks) { allowance_ = kLongestStep + ticks; }
    /// The game was away (in the background): the next step does not count that time.
    void suspended() { suspended_ = true; }
    bool first() const { return first_; }

private:
    Uint64 last_ = microsNow();
    Ticks allowance_ = kLongestStep;
    bool first_ = true;
    bool suspended_ = false;
};

}  // namespace pelita
