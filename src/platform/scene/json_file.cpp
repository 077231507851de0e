#include "platform/scene/json_file.h"

#include <fstream>
#include <sstream>

namespace pelita {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct TooDeep {};

template <class Input>
std::optional<json> parseWithLimit(Input&& in, std::string& why) {
    // The parser tells the depth of every value as it goes: refusing there keeps a deep file
    // from being built, copied or walked at all.
    const json::parser_callback_t limit = [](int depth, json::parse_event_t, json&) {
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

std::optional<json> readJsonFile(const fs::path& file, const std::string& shown, SceneReport& report) {
    std::error_code ec;
    const auto status = fs::status(file, ec);
    if (ec || !fs::exists(status)) {
        report.add(shown, "file", "no such file");
        return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
        report.add(shown, "file", "is a folder or a special file, not a JSON file");
        return std::nullopt;
    }
    if (fs::file_size(file, ec) > kMaxSceneFileBytes) {
        report.add(shown, "file", "is larger than " + std::to_string(kMaxSceneFileBytes >> 20) + " MB");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        report.add(shown, "file", "cannot be opened");
        return std::nullopt;
    }
    std::string why;
    auto doc = parseJson(in, why);
    if (!doc) report.add(shown, "file", "is not valid JSON: " + why);
    return doc;
}

}  // namespace pelita
