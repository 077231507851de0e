#pragma once

#include "platform/engine/internal.h"

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/assets.h"
#include "platform/color.h"
#include "platform/scene/scene_report.h"

namespace pelita {

/// Where a value lies in a scene file, as problems name it ("objects[0].children[2].image").
/// It is spelled out only when a problem is told: a scene's thousands of sound values never
/// are. A place made from another refers to it, so it lives no longer than the expression or
/// the scope of the one it extends, and text it is given must outlive it too.
class Where {
public:
    Where(const std::string& text) : text_(&text) {}  // NOLINT: a place is often given as text
    Where(const char* text) : step_(Step::Literal), literal_(text) {}
    /// `up` and, after a dot, `key` ("objects[0]" + "name" -> "objects[0].name"; alone when
    /// `up` is empty).
    static Where key(const Where& up, std::string_view key) { return {up, Step::Key, key, 0}; }
    /// `up` and "[index]".
    static Where index(const Where& up, std::size_t index) { return {up, Step::Index, {}, index}; }
    /// `up` and `text` as it is ("Board/beruang (objects[0])" + " scripts").
    static Where append(const Where& up, std::string_view text) { return {up, Step::Append, text, 0}; }

    std::string text() const;

private:
    enum class Step { Text, Literal, Key, Index, Append };
    Where(const Where& up, Step step, std::string_view part, std::size_t index)
        : step_(step), up_(&up), part_(part), index_(index) {}

    Step step_ = Step::Text;
    const std::string* text_ = nullptr;
    const char* literal_ = nullptr;
    const Where* up_ = nullptr;
    std::string_view part_;
    std::size_t index_ = 0;
};

/// "objects[0]" + "name" -> "objects[0].name"; how problems name the place of a value.
inline Where at(const Where& where, std::string_view key) { return Where::key(where, key); }
inline Where at(const Where& where, std::size_t index) { return Where::index(where, index); }

/// The value of `key` in the object `v`, or none (also when `v` is no object): one look where
/// `contains` and then `[]` would take two.
inline const nlohmann::json* member(const nlohmann::json& v, const char* key) {
    const auto it = v.find(key);
    return it == v.end() ? nullptr : &*it;
}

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

    void problem(const Where& where, const std::string& what) const { report.add(file, where.text(), what); }

    /// A number from `min` to `max`; one outside is a problem naming the range.
    bool number(const nlohmann::json& v, const Where& where, float& out, double min = -kMaxSceneNumber,
                double max = kMaxSceneNumber) const;
    bool number(const nlohmann::json& v, const Where& where, double& out, double min = -kMaxSceneNumber,
                double max = kMaxSceneNumber) const;
    /// A whole number from `min` to `max`, checked before it becomes an int.
    bool integer(const nlohmann::json& v, const Where& where, int& out, int min, int max) const;
    bool boolean(const nlohmann::json& v, const Where& where, bool& out) const;
    bool string(const nlohmann::json& v, const Where& where, std::string& out) const;
    /// A list of `min` to `max` numbers, each from `lo` to `hi`, into `out`.
    bool vec(const nlohmann::json& v, const Where& where, float* out, std::size_t min, std::size_t max,
             double lo = -kMaxSceneNumber, double hi = kMaxSceneNumber) const;
    /// "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] with channels from 0 to 1.
    bool colour(const nlohmann::json& v, const Where& where, Color& out) const;
    /// Every key of `v` that is not one of `keys` is a problem (a misspelling would otherwise be
    /// silently ignored).
    void knownKeys(const nlohmann::json& v, const Where& where, std::initializer_list<const char*> keys) const;

    /// A font path of the assets, through the resolver: false (a problem) when it gives no file;
    /// the name is kept all the same.
    bool font(const nlohmann::json& v, const Where& where, std::string& out) const;
    /// A problem for an asset name the resolver refused.
    void assetProblem(const Where& where, const std::string& path, const std::string& refusal) const;

    /// A picture or sound path of the assets; a missing file is a problem, the info is kept.
    const PictureInfo* picture(const nlohmann::json& v, const Where& where) const;
    /// A clip is a path or `{"takes": [paths]}`: a set whose plays take turns.
    const ClipInfo* clip(const nlohmann::json& v, const Where& where) const;
    const ClipInfo* takes(const nlohmann::json& v, const Where& where) const;
};

}  // namespace pelita
