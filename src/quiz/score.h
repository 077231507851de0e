#pragma once

#include <cstdint>
#include <limits>

namespace pelita {

/// The store key under which the quiz keeps its score and the score display reads it.
inline constexpr const char* kScoreKey = "skor";
/// What one right answer adds to the score.
inline constexpr std::int32_t kPointsPerRightAnswer = 10;

/// `score + points`, held at the ends of the 32-bit range: a child who keeps answering must
/// never see the score wrap round to a negative number.
constexpr std::int32_t saturatingAdd(std::int32_t score, std::int32_t points) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    if (points > 0 && score > kMax - points) return kMax;
    if (points < 0 && score < kMin - points) return kMin;
    return score + points;
}

}  // namespace pelita
