#include "platform/scene/scene_reader.h"

#include <algorithm>

namespace pelita {

using nlohmann::json;

std::string at(const std::string& where, const std::string& key) { return where.empty() ? key : where + "." + key; }
std::string at(const std::string& where, std::size_t index) { return where + "[" + std::to_string(index) + "]"; }

bool SceneReader::number(const json& v, const std::string& where, float& out) const {
    if (!v.is_number()) {
        problem(where, "expected a number");
        return false;
    }
    out = v.get<float>();
    return true;
}

bool SceneReader::boolean(const json& v, const std::string& where, bool& out) const {
    if (!v.is_boolean()) {
        problem(where, "expected true or false");
        return false;
    }
    out = v.get<bool>();
    return true;
}

bool SceneReader::string(const json& v, const std::string& where, std::string& out) const {
    if (!v.is_string()) {
        problem(where, "expected a string");
        return false;
    }
    out = v.get<std::string>();
    return true;
}

bool SceneReader::vec(const json& v, const std::string& where, float* out, std::size_t min, std::size_t max) const {
    if (!v.is_array() || v.size() < min || v.size() > max ||
        !std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); })) {
        problem(where, "expected a list of " + std::to_string(min) + (min == max ? "" : " to " + std::to_string(max)) +
                           " numbers");
        return false;
    }
    for (std::size_t i = 0; i < v.size(); ++i) out[i] = v[i].get<float>();
    return true;
}

bool SceneReader::colour(const json& v, const std::string& where, Color& out) const {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            auto byte = [&](std::size_t i) {
                return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f;
            };
            out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
            return true;
        }
        problem(where, "expected a colour like \"#ffcc00\" or [r, g, b, a]");
        return false;
    }
    float c[4] = {1, 1, 1, 1};
    if (!vec(v, where, c, 3, 4)) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

void SceneReader::knownKeys(const json& v, const std::string& where, std::initializer_list<const char*> keys) const {
    if (!v.is_object()) return;
    for (const auto& [k, val] : v.items())
        if (std::none_of(keys.begin(), keys.end(), [&](const char* key) { return k == key; }))
            problem(at(where, k), "unknown key '" + k + "'");
}

const PictureInfo* SceneReader::picture(const json& v, const std::string& where) const {
    std::string path;
    if (!string(v, where, path)) return nullptr;
    const PictureInfo* info = assets.picture(path);
    if (!info->exists) problem(where, "missing asset '" + path + "'");
    return info;
}

const ClipInfo* SceneReader::clip(const json& v, const std::string& where) const {
    std::string path;
    if (!string(v, where, path)) return nullptr;
    const ClipInfo* info = assets.clip(path);
    if (!info->exists) problem(where, "missing asset '" + path + "'");
    return info;
}

}  // namespace pelita
