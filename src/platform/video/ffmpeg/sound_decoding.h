#pragma once

#include "platform/engine/internal.h"

// Internal to the video module.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/video/ffmpeg/media_stream.h"

namespace pelita::video {

class Resampler;

/// The sound track of a file, decoded a frame at a time as it is asked for and resampled to
/// stereo 16-bit samples at one rate, so nothing but the frame under way is held here however
/// long the track. Failures throw VideoError naming the file.
class SoundReader {
public:
    /// Opens the sound track of the file in `bytes` for `rate` Hz; a file without one reads as
    /// an empty track.
    SoundReader(const MediaBytes& bytes, int rate, const TimeBudget& budget, const std::atomic<bool>& stop);
    ~SoundReader();
    SoundReader(const SoundReader&) = delete;
    SoundReader& operator=(const SoundReader&) = delete;

    /// Appends the samples of the next frame to `out` (none, at times, while the resampler holds
    /// them back); false once the track is over.
    bool next(std::vector<std::int16_t>& out);

private:
    MediaStream media_;
    FramePtr frame_;
    std::unique_ptr<Resampler> resampler_;
    bool over_ = false;
};

}  // namespace pelita::video
