#pragma once

#include "platform/engine/internal.h"

#include <cstddef>
#include <filesystem>
#include <istream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/file_source.h"
#include "platform/scene/scene_report.h"

namespace pelita {

/// How deep a JSON value may nest. A scene is a few dozen levels deep; a file nested
/// thousands deep is refused before anything walks it.
constexpr std::size_t kMaxJsonDepth = 256;
/// How large a scene or template file may be.
constexpr std::size_t kMaxSceneFileBytes = 16u << 20;

/// What one parse did: the parser's events (a value begun, a key, a list or an object ended),
/// each taken in constant time as it comes, so the work grows with the text alone.
struct JsonParseWork {
    std::size_t events = 0;
};

/// Parses JSON text, catching every way it can be wrong (syntax, a number beyond a double,
/// nesting deeper than kMaxJsonDepth): none, and `why` says what. `work`, when given, counts
/// what the parse did.
std::optional<nlohmann::json> parseJson(std::istream& in, std::string& why, JsonParseWork* work = nullptr);
std::optional<nlohmann::json> parseJson(const std::string& text, std::string& why, JsonParseWork* work = nullptr);

/// Reads a JSON file of the game's files; a problem naming `shown` (the file as a developer
/// would type it) when it is missing, a folder, too large or not valid JSON.
std::optional<nlohmann::json> readJsonFile(const FileSource& files, const std::string& name, const std::string& shown,
                                           SceneReport& report);
/// The same for a file on disk named on the command line, shown as `shown`.
std::optional<nlohmann::json> readJsonDiskFile(const std::filesystem::path& file, const std::string& shown,
                                               SceneReport& report);

}  // namespace pelita
