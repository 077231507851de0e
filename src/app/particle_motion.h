#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelita {

/// What a burst of sparkles is made of: how many, how long each lives at most (seconds), how
/// fast they leave and how large they are (logical pixels), the seed that gives each its own
/// way, and how many colours they are drawn from.
struct BurstShape {
    int count = 0;
    double lifetime = 0;
    float speed = 0, size = 0;
    std::uint32_t seed = 0;
    std::size_t colours = 0;
};

/// One sparkle at one moment: its centre from the burst's centre and its size, in logical
/// pixels; its alpha as a share of the burst's; how far it has turned, in degrees; which of the
/// burst's colours it wears; and whether it is a round dot or a star.
struct Sparkle {
    float x = 0, y = 0, size = 0, fade = 1;
    double angle = 0;
    std::size_t colour = 0;
    bool round = false;
};

/// The sparkles of a burst still alive `t` seconds after it began, in the order they are drawn,
/// written over `out`. The same burst at the same moment gives the same sparkles every time.
void sparklesAt(const BurstShape& burst, float t, std::vector<Sparkle>& out);

}  // namespace pelita
