#pragma once

#include "platform/engine/internal.h"

#include <filesystem>
#include <optional>

#include "platform/routine.h"

namespace pelita {

/// How long an Ogg Vorbis file plays, from its headers alone (the sample rate of its first
/// page, the sample count of its last): none when the file cannot be read or is not Ogg
/// Vorbis. Lengths are kept per file, so each file is read once per process.
std::optional<Ticks> oggVorbisLength(const std::filesystem::path& file);

}  // namespace pelita
