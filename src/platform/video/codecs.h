#pragma once

// What the video module (a library of its own, on FFmpeg's) gives the decoder. Both sides are
// built from the same sources by the same compiler, so C++ types may cross; exceptions never
// do: every call catches its own and answers with the text of what went wrong.

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/video/picture.h"
#include "platform/video/sound_track.h"

namespace pelita::video {

/// A video file's pictures in order, turned into RGBA, opened by the module.
class PictureSource {
public:
    virtual ~PictureSource() = default;

    enum class Next { Picture, End, Failed };
    /// Fills `out` (reusing its buffer) with the next picture worth showing at or after
    /// `skipBefore` microseconds: pictures whose successor starts at or before that time are
    /// passed over. Failed with `error` ("video '<file>': <what>") set when reading breaks off.
    virtual Next next(Picture& out, std::int64_t skipBefore, std::string& error) noexcept = 0;
    /// The file's length in microseconds, or -1 when the file does not say.
    virtual std::int64_t duration() const noexcept = 0;
    /// When the last decoded picture stops showing: its time plus one picture's interval.
    virtual std::int64_t endOfDecoded() const noexcept = 0;
    /// Pictures passed over unconverted so far.
    virtual std::int64_t skipped() const noexcept = 0;
};

/// The module's table of functions. A table from another build of the game (a stale copy
/// beside the program) is refused by its version.
struct Codecs {
    static constexpr int kVersion = 1;
    int version = kVersion;
    /// Opens the picture track of `file`; null with `error` set when the file has none or
    /// cannot be read. Reading gives up as soon as `stop` turns true.
    PictureSource* (*openPictures)(const char* file, const std::atomic<bool>& stop, std::string& error) noexcept;
    /// Decodes the sound track of `file` into `out`, resampled to stereo at `rate` Hz (empty
    /// for a file without sound). False with `error` set when it cannot be read or `stop`
    /// turned true.
    bool (*decodeSound)(const char* file, int rate, const std::atomic<bool>& stop, SoundTrack& out,
                        std::string& error) noexcept;
};

/// The one symbol the module exports: `const Codecs* pelita_video_codecs()`.
inline constexpr const char* kCodecsEntry = "pelita_video_codecs";
using CodecsEntry = const Codecs* (*)();

}  // namespace pelita::video
