#pragma once

#include <cstdint>
#include <optional>

namespace pelita {

/// The date on the device's own clock, in its time zone, as one number: 20250314 for the 14th
/// of March 2025. The game counts a day's play time from one such date to the next, so a new
/// day is a new number, whatever the time of day the game was left at.
std::int32_t today();

/// Makes `today` give `date` (written the same way) until it is called again; no date gives the
/// device's clock back. A test, or a run that must give the same trace on any day, fixes it.
/// The date belongs to the process, as the device's clock does, and any World reads it.
void fixToday(std::optional<std::int32_t> date);

}  // namespace pelita
