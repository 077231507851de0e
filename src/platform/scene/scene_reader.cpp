/*
 * Turns parsed JSON values into typed scene fields, checking kind and range before anything is
 * written. Each read takes the value, its place and an output; a mismatch goes to the shared
 * report and the read returns false or null, so the caller can carry on with the next field. The
 * typed reads build on each other: the float overload on the double one, colours on number lists,
 * fonts and pictures on strings. Asset reads also ask the resolver or the asset store, and report
 * a refused name while still handing back what they found.
 */
#include "platform/scene/scene_reader.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace pelita {

using nlohmann::json;

// Walks up to the outermost place first and adds each part on the way back: the key "name" in
// index 0 of "objects" gives "objects[0].name". The places it passes are reached by pointer, so
// all of them must still be alive here.
std::string Where::text() const {
    switch (step_) {
        case Step::Text:
            return *text_;
        case Step::Literal:
            return literal_;
        case Step::Key: {
            std::string up = up_->text();
            return up.empty() ? std::string(part_) : up.append(".").append(part_);
        }
        case Step::Index:
            return up_->text() + "[" + std::to_string(index_) + "]";
        case Step::Append:
            return up_->text().append(part_);
    }
    return {};
}

namespace {

// A stream's default format keeps limits short, with six significant digits: 0.5 is told as "0.5"
// and 1000000 as "1e+06", where std::to_string would pad both with zeros.
std::string shown(double n) {
    std::ostringstream out;
    out << n;
    return out.str();
}

std::string range(double min, double max) { return "from " + shown(min) + " to " + shown(max); }

}  // namespace

bool SceneReader::number(const json& v, const Where& where, double& out, double min, double max) const {
    if (!v.is_number()) {
        problem(where, "expected a number");
        return false;
    }
    const double n = v.get<double>();
    // Written as a negated "inside" test so that NaN, which fails every comparison, is refused
    // along with values out of range.
    if (!(n >= min && n <= max)) {
        problem(where, "expected a number " + range(min, max) + ", not " + v.dump());
        return false;
    }
    out = n;
    return true;
}

bool SceneReader::number(const json& v, const Where& where, float& out, double min, double max) const {
    double n = 0;
    // The range is checked on the double, before narrowing, and `out` is touched only once that
    // has passed.
    if (!number(v, where, n, min, max)) return false;
    out = static_cast<float>(n);
    return true;
}

bool SceneReader::integer(const json& v, const Where& where, int& out, int min, int max) const {
    // Checked as a double first: a cast of a number beyond an int is undefined.
    const double n = v.is_number() ? v.get<double>() : 0;
    if (!v.is_number() || !(n >= min && n <= max) || n != std::floor(n)) {
        problem(where, "expected a whole number " + range(min, max) + (v.is_number() ? ", not " + v.dump() : ""));
        return false;
    }
    out = static_cast<int>(n);
    return true;
}

bool SceneReader::boolean(const json& v, const Where& where, bool& out) const {
    if (!v.is_boolean()) {
        problem(where, "expected true or false");
        return false;
    }
    out = v.get<bool>();
    return true;
}

bool SceneReader::string(const json& v, const Where& where, std::string& out) const {
    if (!v.is_string()) {
        problem(where, "expected a string");
        return false;
    }
    out = v.get<std::string>();
    return true;
}

bool SceneReader::vec(const json& v, const Where& where, float* out, std::size_t min, std::size_t max, double lo,
                      double hi) const {
    // Built only when a problem is told. Limits 3 and 4 give "a list of 3 to 4 numbers", equal
    // limits of 2 give "a list of 2 numbers".
    const auto what = [&] {
        return "expected a list of " + std::to_string(min) + (min == max ? "" : " to " + std::to_string(max)) +
               " numbers";
    };
    if (!v.is_array() || v.size() < min || v.size() > max ||
        !std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); })) {
        problem(where, what());
        return false;
    }
    // All entries are checked before the first is written, so a bad third number leaves `out`
    // wholly unchanged. `out` needs room for `max` floats; places past the end of a shorter list
    // keep what they held.
    for (const json& e : v)
        if (const double n = e.get<double>(); !(n >= lo && n <= hi)) {
            problem(where, what() + " " + range(lo, hi) + ", not " + e.dump());
            return false;
        }
    std::size_t i = 0;
    for (const json& e : v) out[i++] = static_cast<float>(e.get<double>());
    return true;
}

bool SceneReader::colour(const json& v, const Where& where, Color& out) const {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        // The digits are checked before std::stoi sees them, since it throws on text it cannot
        // read and would accept a sign.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            // Reads the two hex digits at `i`: in "#ffcc00", byte(1) is 255 / 255 = 1, byte(3) is
            // 204 / 255 = 0.8 and byte(5) is 0.
            auto byte = [&](std::size_t i) {
                return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f;
            };
            out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
            return true;
        }
        problem(where, "expected a colour like \"#ffcc00\" or [r, g, b, a]");
        return false;
    }
    // Starts at 1 so that a list of three channels leaves alpha opaque.
    float c[4] = {1, 1, 1, 1};
    if (!vec(v, where, c, 3, 4, 0, 1)) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

void SceneReader::knownKeys(const json& v, const Where& where, std::initializer_list<const char*> keys) const {
    // A value of another kind passes without a problem here; telling it is left to the caller.
    if (!v.is_object()) return;
    for (const auto& item : v.items()) {
        const std::string& k = item.key();  // a named reference: clang 14 cannot capture a binding
        if (std::none_of(keys.begin(), keys.end(), [&](const char* key) { return k == key; }))
            problem(at(where, k), "unknown key '" + k + "'");
    }
}

// Compares with the resolver's exact wording, so the two must change together. Any other refusal
// is put straight after the name and has to read on from it.
void SceneReader::assetProblem(const Where& where, const std::string& path, const std::string& refusal) const {
    // "missing asset" is what a developer looks for after a typo; a name that leaves the folder
    // says so.
    if (refusal == "no such file")
        problem(where, "missing asset '" + path + "'");
    else
        problem(where, "asset '" + path + "' " + refusal);
}

bool SceneReader::font(const json& v, const Where& where, std::string& out) const {
    if (!string(v, where, out)) return false;
    // Kept even when refused, as a missing picture is: the player asks the resolver again and
    // draws no text, so what `check` reports is what the game shows.
    const AssetFile found = resolveAsset(assets.files(), out);
    if (!found) assetProblem(where, out, found.refusal);
    return static_cast<bool>(found);
}

// Null only when the value is no string. A missing picture gives an info whose `exists` is false,
// so a caller has to tell the two cases apart.
const PictureInfo* SceneReader::picture(const json& v, const Where& where) const {
    std::string path;
    if (!string(v, where, path)) return nullptr;
    const PictureInfo* info = assets.picture(path);
    if (!info->exists) assetProblem(where, path, info->refusal);
    return info;
}

const ClipInfo* SceneReader::clip(const json& v, const Where& where) const {
    if (v.is_object()) return takes(v, where);
    if (!v.is_string()) {
        problem(where, "expected a sound path or {\"takes\": [paths]}");
        return nullptr;
    }
    const std::string path = v.get<std::string>();
    const ClipInfo* info = assets.clip(path);
    if (!info->exists) assetProblem(where, path, info->refusal);
    return info;
}

// Null when the list is absent, empty or holds something other than strings. A take whose file is
// missing is reported but stays in the set.
const ClipInfo* SceneReader::takes(const json& v, const Where& where) const {
    knownKeys(v, where, {"takes"});
    const Where list = at(where, "takes");
    const auto found = v.find("takes");
    if (found == v.end() || !found->is_array()) {
        problem(list, "expected a list of sound paths");
        return nullptr;
    }
    const json& given = *found;
    if (given.empty()) {
        problem(list, "the list of takes is empty; it needs at least one take");
        return nullptr;
    }
    // Each take is checked as a clip of its own, so a missing one is named by its place.
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < given.size(); ++i) {
        std::string path;
        // An entry that is no string ends the whole set, and the entries after it are not checked.
        if (!string(given[i], at(list, i), path)) return nullptr;
        if (const ClipInfo* take = assets.clip(path); !take->exists) assetProblem(at(list, i), path, take->refusal);
        paths.push_back(path);
    }
    return assets.takes(paths);
}

}  // namespace pelita
