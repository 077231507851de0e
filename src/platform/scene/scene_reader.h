#pragma once

#include "platform/engine/internal.h"

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/assets.h"
#include "platform/color.h"
#include "platform/scene/scene_report.h"

namespace pelita {

/// "objects[0]" + "name" -> "objects[0].name"; how problems name the place of a value.
std::string at(const std::string& where, const std::string& key);
std::string at(const std::string& where, std::size_t index);

/// The largest magnitude a scene number may have unless its field says otherwise: far beyond
/// any place on the 1280x720 canvas, and far within a float.
constexpr double kMaxSceneNumber = 1e6;
/// The longest time, in seconds, a scene may give (a delay, a lifetime, a state's length).
constexpr double kMaxSceneSeconds = 3600;

/// Typed reads of scene data, each mismatch a problem naming the file and the field. A read
/// that fails leaves the value as it was, so what the scene got right is built all the same.
struct SceneReader {
    SceneReport& report;
    std::string file;
    Assets& assets;

    void problem(const std::string& where, const std::string& what) const { report.add(file, where, what); }

    /// A number from `min` to `max`; one outside is a problem naming the range.
    bool number(const nlohmann::json& v, const std::string& where, float& out, double min = -kMaxSceneNumber,
                double max = kMaxSceneNumber) const;
    bool number(const nlohmann::json& v, const std::string& where, double& out, double min = -kMaxSceneNumber,
                double max = kMaxSceneNumber) const;
    /// A whole number from `min` to `max`, checked before it becomes an int.
    bool integer(const nlohmann::json& v, const std::string& where, int& out, int min, int max) const;
    bool boolean(const nlohmann::json& v, const std::string& where, bool& out) const;
    bool string(const nlohmann::json& v, const std::string& where, std::string& out) const;
    /// A list of `min` to `max` numbers, each from `lo` to `hi`, into `out`.
    bool vec(const nlohmann::json& v, const std::string& where, float* out, std::size_t min, std::size_t max,
             double lo = -kMaxSceneNumber, double hi = kMaxSceneNumber) const;
    /// "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] with channels from 0 to 1.
    bool colour(const nlohmann::json& v, const std::string& where, Color& out) const;
    /// Every key of `v` that is not one of `keys` is a problem (a misspelling would otherwise be
    /// silently ignored).
    void knownKeys(const nlohmann::json& v, const std::string& where, std::initializer_list<const char*> keys) const;

    /// A font path of the assets, through the resolver: false (a problem) when it gives no file;
    /// the name is kept all the same.
    bool font(const nlohmann::json& v, const std::string& where, std::string& out) const;
    /// A problem for an asset name the resolver refused.
    void assetProblem(const std::string& where, const std::string& path, const std::string& refusal) const;

    /// A picture or sound path of the assets; a missing file is a problem, the info is kept.
    const PictureInfo* picture(const nlohmann::json& v, const std::string& where) const;
    /// A clip is a path or `{"takes": [paths]}`: a set whose plays take turns.
    const ClipInfo* clip(const nlohmann::json& v, const std::string& where) const;
    const ClipInfo* takes(const nlohmann::json& v, const std::string& where) const;
};

}  // namespace pelita
