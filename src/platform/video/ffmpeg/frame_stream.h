#pragma once

#include "platform/engine/internal.h"

// Internal to the video module.

#include <atomic>
#include <cstdint>

#include "platform/video/ffmpeg/media_stream.h"
#include "platform/video/picture.h"

struct SwsContext;

namespace pelita::video {

/// A video file's pictures in order, turned into RGBA. A picture that would be replaced
/// before it could be shown is decoded (the next ones depend on it) but never converted,
/// which is how a slow machine catches up instead of falling behind.
class FrameStream {
public:
    /// Opens the picture track of the file in `bytes`; throws VideoError when the file has none,
    /// cannot be read or is not one that is played.
    FrameStream(const MediaBytes& bytes, const TimeBudget& budget, const std::atomic<bool>& stop);
    ~FrameStream();
    FrameStream(const FrameStream&) = delete;
    FrameStream& operator=(const FrameStream&) = delete;

    /// Fills `out` (reusing its buffer) with the next picture worth showing at or after
    /// `skipBefore` microseconds: pictures whose successor starts at or before that time are
    /// passed over. False when the track is over.
    bool next(Picture& out, std::int64_t skipBefore);

    /// The file's length in microseconds, or -1 when the file does not say.
    std::int64_t duration() const { return media_.duration(); }
    /// When the last decoded picture stops showing: its time plus one picture's interval.
    std::int64_t endOfDecoded() const;
    /// Where the sound track's packets read so far end (the pictures' demuxer sees them go by).
    std::int64_t endOfSoundRead() const { return media_.endOfSoundRead(); }
    /// Pictures passed over unconverted so far.
    std::int64_t skipped() const { return skipped_; }

private:
    bool decode(int slot);  // the next frame into frames_[slot] with its time and index
    void convert(int slot, Picture& out);

    MediaStream media_;
    FramePtr frames_[2];
    FramePtr converted_;  // the converter's own RGBA picture, for widths it writes past
    std::int64_t times_[2] = {};
    std::int64_t indexes_[2] = {};
    int current_ = 0;
    bool pending_ = false;  // frames_[current_] is decoded but not yet handed out
    std::int64_t decoded_ = 0;
    std::int64_t lastTime_ = -1;
    std::int64_t skipped_ = 0;
    SwsContext* scaler_ = nullptr;
};

}  // namespace pelita::video
