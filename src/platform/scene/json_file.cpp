/*
 * Parses JSON from a stream, a string, a game file or a disk file, with a limit on how deep it may
 * nest. Every route ends in parseWithLimit, which turns a parse error into an empty result and a
 * reason. The two file readers also cap the size of what they read, and share parsed() to put
 * either kind of failure into the report.
 */
#include "platform/scene/json_file.h"

#include <sstream>

namespace pelita {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Not derived from json::exception, so the depth limit gets its own catch and its own wording.
struct TooDeep {};

template <class Input>
std::optional<json> parseWithLimit(Input&& in, std::string& why) {
    // The parser tells the depth of every value as it goes: refusing there keeps a deep file
    // from being built, copied or walked at all.
    const json::parser_callback_t limit = [](int depth, json::parse_event_t, json&) {
        // A depth equal to kMaxJsonDepth still passes. The callback could also drop values by
        // returning false; returning true keeps each one.
        if (static_cast<std::size_t>(depth) > kMaxJsonDepth) throw TooDeep{};
        return true;
    };
    try {
        return json::parse(std::forward<Input>(in), limit);
    } catch (const TooDeep&) {
        why = "nested more than " + std::to_string(kMaxJsonDepth) + " levels deep";
    } catch (const json::exception& e) {
        why = e.what();
    }
    return std::nullopt;
}

}  // namespace

std::optional<json> parseJson(std::istream& in, std::string& why) { return parseWithLimit(in, why); }

std::optional<json> parseJson(const std::string& text, std::string& why) { return parseWithLimit(text, why); }

namespace {

std::optional<json> parsed(bool read, const std::string& text, const std::string& why, const std::string& shown,
                           SceneReport& report) {
    if (!read) {
        report.add(shown, "file", why == kNotAFile ? why + ", not a JSON file" : why);
        return std::nullopt;
    }
    std::string wrong;
    auto doc = parseJson(text, wrong);
    // The failure is in the report once this returns empty, so SceneLibrary::expand passes an
    // empty document on without reporting it again.
    if (!doc) report.add(shown, "file", "is not valid JSON: " + wrong);
    return doc;
}

}  // namespace

std::optional<json> readJsonFile(const FileSource& files, const std::string& name, const std::string& shown,
                                 SceneReport& report) {
    std::string text, why;
    const bool read = files.read(name, kMaxSceneFileBytes, text, why);
    return parsed(read, text, why, shown, report);
}

std::optional<json> readJsonDiskFile(const fs::path& file, const std::string& shown, SceneReport& report) {
    std::string text, why;
    const bool read = readDiskFile(file, kMaxSceneFileBytes, text, why);
    return parsed(read, text, why, shown, report);
}

}  // namespace pelita
