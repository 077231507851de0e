#include "platform/random.h"

namespace pelita {

Random::Random() : engine_(std::random_device{}()) {}

void Random::seed(std::uint32_t seed) { engine_.seed(seed); }

int Random::range(int min, int max) {
    int result = min;
    if (max > min) {
        // Rejection sampling keeps the draw uniform and the same on every standard library,
        // so a seeded replay deals the same cards everywhere.
        const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
        const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
        std::uint64_t draw = 0;
        do {
            draw = engine_();
        } while (draw >= limit);
        result = static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(draw % span));
    }
    if (observer_) observer_(min, max, result);
    return result;
}

}  // namespace pelita
