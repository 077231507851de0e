#pragma once

// Writes small WebM videos for the decoder's tests with FFmpeg's own encoders, so the tests
// know exactly what every picture and every sample should be.

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace pelita::video {
class SoundStream;
}

namespace pelita::test {

using Rgb = std::array<std::uint8_t, 3>;

struct FixtureVideo {
    int width = 64;
    int height = 48;
    int fps = 10;
    /// One solid colour a picture, in order: picture i is shown from i / fps seconds.
    std::vector<Rgb> pictures;
    /// A mono sine tone this long at 48000 Hz (none when 0).
    int soundMilliseconds = 0;
};

/// Writes `video` as VP8 with Opus sound in a WebM file; fails the calling test on error.
void writeFixtureVideo(const std::filesystem::path& file, const FixtureVideo& video);

/// Everything a video's sound stream gives, taken as a mixer would take it (the stream is
/// listened to from now on) but only as fast as it is decoded, until its track is over.
std::vector<std::int16_t> drain(video::SoundStream& stream);

/// The whole sound track of `file` as its decoder streams it at `rate` Hz.
std::vector<std::int16_t> soundOf(const std::filesystem::path& file, int rate);

/// A folder of its own for one test, removed afterwards.
struct ScratchFolder {
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::filesystem::path operator/(const std::string& name) const { return path / name; }
    std::filesystem::path path;
};

}  // namespace pelita::test
