#pragma once

#include "platform/engine/internal.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace pelita {

/// How much a written file must survive.
enum class Durability {
    Cache,    // a file that can be made again: a crash may lose it, never leave half of it
    Lasting,  // the child's score: on disk, rename and all, before the call returns
};

/// Writes `bytes` to a fresh temp file beside `file` ("NAME.tmp") and renames it over `file`, so
/// that `file` is always either the old whole file or the new one. The temp file is created
/// new, never through a link someone put in its place (a stale one, or such a link, is removed
/// first; removing a link removes the link, not what it points to). Returns why it could not,
/// or an empty string; a failure leaves no temp file behind.
std::string replaceFile(const std::filesystem::path& file, std::string_view bytes, Durability durability);

}  // namespace pelita
