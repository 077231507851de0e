#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace pelita {

/// The index of the game's files: every file of the assets folder but itself, one name per
/// line ("scenes/main.json"), sorted. A package cannot list a folder, so what a folder holds
/// is read from here; the desktop checks that it is current.
constexpr const char* kAssetIndex = "index.txt";
/// What writes the index anew after files were added, moved or removed.
constexpr const char* kAssetIndexCommand = "tools/write-asset-index.sh";
/// Far more than the game's few hundred names.
constexpr std::size_t kMaxAssetIndexBytes = 1u << 20;

/// The names of an index's text. Blank lines are skipped; a name that leaves the files ("..",
/// absolute) or that no file can have (it holds a NUL) is left out and told in `refused`.
std::set<std::string> parseAssetIndex(const std::string& text, std::vector<std::string>& refused);

/// How the index of `folder` and the files in it differ, a line per name, each saying how to
/// mend it. Nothing when the folder has no index at all (a test's small folder, say).
std::vector<std::string> assetIndexProblems(const std::filesystem::path& folder);

}  // namespace pelita
