#pragma once

// Internal to the video module.

#include <atomic>
#include <filesystem>

#include "platform/video/sound_track.h"

namespace pelita::video {

/// Decodes the sound track of `file` and resamples it to stereo at `rate` Hz. A file without
/// sound gives an empty track. Throws VideoError on a file that cannot be read; gives up with
/// a VideoError as soon as `stop` turns true.
SoundTrack decodeSoundTrack(const std::filesystem::path& file, int rate, const std::atomic<bool>& stop);

}  // namespace pelita::video
