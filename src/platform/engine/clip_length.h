#pragma once

#include "platform/engine/internal.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_source.h"
#include "platform/routine.h"

namespace pelita {

/// How much of a clip is read to learn its length: far more than any clip of the game.
constexpr std::size_t kMaxClipBytes = 64u << 20;

/// How long an Ogg Vorbis file plays, from its headers alone (the sample rate of its first
/// page, the sample count of its last): none when the file cannot be read or is not Ogg
/// Vorbis. Lengths are kept per file, so each file is read once per process.
std::optional<Ticks> oggVorbisLength(const FileSource& files, const std::string& name);
/// The same for a clip's bytes.
std::optional<Ticks> oggVorbisLength(std::string_view bytes);

}  // namespace pelita
