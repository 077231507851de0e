#include "platform/files/json_file.h"

#include <sstream>

namespace pelita {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct TooDeep {};

/// Builds the document from the parser's events as nlohmann's own parse does, refusing a value
/// that lies deeper than kMaxJsonDepth before it is built. The parse with a callback would tell
/// the depth too, but at the end of every object it looks through the whole list holding it
/// for values to drop: a list of a million objects took minutes.
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<json> {
    using Base = nlohmann::detail::json_sax_dom_parser<json>;

public:
    DepthLimitedBuilder(json& doc, JsonParseWork& work) : Base(doc), work_(work) {}

    bool null() { return value() && Base::null(); }
    bool boolean(bool v) { return value() && Base::boolean(v); }
    bool number_integer(number_integer_t v) { return value() && Base::number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return value() && Base::number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return value() && Base::number_float(v, s); }
    bool string(string_t& v) { return value() && Base::string(v); }
    bool binary(binary_t& v) { return value() && Base::binary(v); }
    bool key(string_t& k) { return value() && Base::key(k); }
    bool start_object(std::size_t n) { return value() && (++depth_, Base::start_object(n)); }
    bool start_array(std::size_t n) { return value() && (++depth_, Base::start_array(n)); }
    bool end_object() { return ended() && Base::end_object(); }
    bool end_array() { return ended() && Base::end_array(); }

private:
    /// A value (or a key) inside `depth_` lists and objects.
    bool value() {
        ++work_.events;
        if (depth_ > kMaxJsonDepth) throw TooDeep{};
        return true;
    }
    bool ended() {
        ++work_.events;
        --depth_;
        return true;
    }

    JsonParseWork& work_;
    std::size_t depth_ = 0;
};

template <class Input>
std::optional<json> parseWithLimit(Input&& in, std::string& why, JsonParseWork* work) {
    JsonParseWork ignored;
    json doc;
    DepthLimitedBuilder builder(doc, work ? *work : ignored);
    try {
        // Strict (the whole text is one value) and without comments, as json::parse reads.
        if (json::sax_parse(std::forward<Input>(in), &builder, nlohmann::detail::input_format_t::json, true, false))
            return doc;
        why = "cannot be parsed";
    } catch (const TooDeep&) {
        why = "nested more than " + std::to_string(kMaxJsonDepth) + " levels deep";
    } catch (const json::exception& e) {
        why = e.what();
    }
    return std::nullopt;
}

}  // namespace

std::optional<json> parseJson(std::istream& in, std::string& why, JsonParseWork* work) {
    return parseWithLimit(in, why, work);
}

std::optional<json> parseJson(const std::string& text, std::string& why, JsonParseWork* work) {
    return parseWithLimit(text, why, work);
}

namespace {

std::optional<json> parsed(bool read, const std::string& text, const std::string& why, const std::string& shown,
                           SceneReport& report) {
    if (!read) {
        report.add(shown, "file", why == kNotAFile ? why + ", not a JSON file" : why);
        return std::nullopt;
    }
    std::string wrong;
    auto doc = parseJson(text, wrong);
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
