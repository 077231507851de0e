#pragma once

#include "platform/engine/internal.h"

#include <cstdint>
#include <vector>

namespace pelita::video {

/// One decoded picture of a video, ready to upload: rows of `width` pixels, top row first,
/// four bytes a pixel in the order R, G, B, A (SDL_PIXELFORMAT_RGBA32, pitch width * 4).
struct Picture {
    int width = 0;
    int height = 0;
    /// When it is shown, in microseconds from the start of the video.
    std::int64_t time = 0;
    /// Its place among all the video's pictures (0 for the first), counting the skipped ones;
    /// a drawer that keeps the last index it uploaded knows when its texture is stale.
    std::int64_t index = -1;
    std::vector<std::uint8_t> rgba;
};

}  // namespace pelita::video
