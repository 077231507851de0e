#pragma once

#include <cstdint>
#include <functional>
#include <random>

namespace pelita {

/// The one random source of the game. The game never seeds it, so every run deals differently;
/// a replay or a test seeds it through the World to make a run repeatable.
class Random {
public:
    Random();

    void seed(std::uint32_t seed);

    /// Uniform integer in [min, max). An empty range (max <= min) yields min, so the caller's
    /// own bounds check decides what happens next.
    int range(int min, int max);

    /// Tests watch the draws (bounds and result) to check how a script uses the source.
    using Observer = std::function<void(int min, int max, int result)>;
    void setObserver(Observer observer) { observer_ = std::move(observer); }

private:
    std::mt19937 engine_;
    Observer observer_;
};

}  // namespace pelita
