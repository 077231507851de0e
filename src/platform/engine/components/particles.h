#pragma once

#include "platform/engine/internal.h"

#include <cstdint>
#include <vector>

#include "platform/color.h"
#include "platform/routine.h"

namespace pelita {

/// A burst of sparkles each time its object comes on.
struct ParticleData {
    int count = 24;
    double lifetime = 0.9;
    float speed = 260;
    float size = 14;
    std::vector<Color> colors{{1, 0.8f, 0.2f, 1}, {1, 0.4f, 0.5f, 1}, {0.4f, 0.8f, 1, 1}};
    Ticks burstAt = -1;  // when it last became active
    std::uint32_t burstSeed = 0;
};

}  // namespace pelita
