#pragma once

#include "platform/engine/internal.h"

// What the video module (a library of its own, on FFmpeg's) gives the decoder. Both sides are
// built from the same sources by the same compiler, so C++ types may cross; exceptions never
// do: every call catches its own and answers with the text of what went wrong.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/video/picture.h"

namespace pelita::video {

// ---- what a video may be

/// The largest video file read, in bytes. The decoder reads the file whole through the game's
/// files and the module reads nothing but those bytes.
inline constexpr std::size_t kMaxVideoBytes = std::size_t{64} << 20;
/// The largest pictures played: no side longer than this ...
inline constexpr int kMaxPictureSide = 4096;
/// ... and no more pixels than a 4096 x 2160 picture has. Each picture decoded ahead costs
/// width * height * 4 bytes, so this bounds what a video can make the game hold.
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{4096} * 2160;
/// What a video file may be: WebM or Matroska with VP8 or VP9 pictures and Opus or Vorbis
/// sound. Anything else, a playlist above all (which would open other files), is refused.
inline constexpr const char* kPlayedKinds = "WebM or Matroska with VP8 or VP9 pictures and Opus or Vorbis sound";

/// How long decoding may take before a file counts as broken, so no file holds up a run.
struct TimeBudget {
    /// Opening the file, up to knowing its tracks.
    std::int64_t openMicros = 10'000'000;
    /// Each picture (with the ones passed over to reach it), and each piece of sound.
    std::int64_t stepMicros = 5'000'000;
};

/// A video file's bytes, read by the decoder and borrowed by the module for as long as the
/// sources it opened on them live. `name` is the file as messages name it.
struct MediaBytes {
    const char* name = "";
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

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
    /// Where the sound track's packets read so far end, in microseconds (0 for none): how far
    /// the file's sound reaches, known without decoding it.
    virtual std::int64_t endOfSoundRead() const noexcept = 0;
    /// Pictures passed over unconverted so far.
    virtual std::int64_t skipped() const noexcept = 0;
};

/// A video file's sound track, decoded a piece at a time and resampled to stereo 16-bit
/// samples (interleaved, the machine's byte order) at the rate it was opened for.
class SoundSource {
public:
    virtual ~SoundSource() = default;

    enum class Next { Sound, End, Failed };
    /// Appends the next piece of sound to `out` (possibly nothing, when the resampler holds
    /// it back). End once the track is over (at once for a file without sound); Failed with
    /// `error` set when reading breaks off.
    virtual Next next(std::vector<std::int16_t>& out, std::string& error) noexcept = 0;
};

/// The module's table of functions. A table from another build of the game (a stale copy
/// beside the program) is refused by its version.
struct Codecs {
    static constexpr int kVersion = 2;
    int version = kVersion;
    /// Opens the picture track of the file in `bytes`; null with `error` set when the file has
    /// none, cannot be read or is not a kind that is played. Reading gives up as soon as
    /// `stop` turns true or a step runs over its budget.
    PictureSource* (*openPictures)(const MediaBytes& bytes, const TimeBudget& budget, const std::atomic<bool>& stop,
                                   std::string& error) noexcept;
    /// Opens the sound track of the same file for stereo at `rate` Hz; null with `error` set
    /// as for the pictures.
    SoundSource* (*openSound)(const MediaBytes& bytes, int rate, const TimeBudget& budget,
                              const std::atomic<bool>& stop, std::string& error) noexcept;
};

/// The one symbol the module exports: `const Codecs* pelita_video_codecs()`.
inline constexpr const char* kCodecsEntry = "pelita_video_codecs";
using CodecsEntry = const Codecs* (*)();

}  // namespace pelita::video
