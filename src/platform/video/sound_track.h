#pragma once

#include <cstdint>
#include <vector>

namespace pelita::video {

/// A video's whole sound track as interleaved signed 16-bit stereo samples in the machine's
/// byte order (SDL's AUDIO_S16SYS, two channels), at the rate the mixer was opened with.
/// Empty when the video has no sound.
struct SoundTrack {
    static constexpr int kChannels = 2;
    int rate = 0;
    std::vector<std::int16_t> samples;

    /// Sample frames (one left and one right sample each).
    std::int64_t frames() const { return static_cast<std::int64_t>(samples.size()) / kChannels; }
    /// Bytes of sample data, what Mix_QuickLoad_RAW wants as its length.
    std::uint32_t bytes() const { return static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t)); }
    /// Its length in microseconds.
    std::int64_t duration() const { return rate > 0 ? frames() * 1'000'000 / rate : 0; }
};

}  // namespace pelita::video
