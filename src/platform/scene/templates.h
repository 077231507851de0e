#pragma once

#include "platform/engine/internal.h"

#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/file_source.h"
#include "platform/scene/scene_report.h"

namespace pelita {

/// How many JSON values the templates of one scene file may make in all. A template that
/// passes a parameter on twice, nested a few deep, could otherwise grow a small file into
/// gigabytes; the shipped scenes make a few thousand.
constexpr std::size_t kMaxExpandedValues = 1'000'000;

/// The templates of scenes/templates/: a file's "objects", with parameters "${name}" given by
/// each use, stand in for a {"template": NAME, "params": {...}} entry of an object list.
/// Each template file is read once.
class Templates {
public:
    explicit Templates(GameFiles files) : files_(std::move(files)) {}

    /// Expands every template entry of `list` (an object list, with its children) in place;
    /// items are moved, not copied, so the work grows with the scene's size alone. Problems
    /// name `file` and the entry.
    void expand(nlohmann::json& list, const std::string& file, const std::string& where, SceneReport& report);

private:
    void expandList(nlohmann::json& list, const std::string& file, const std::string& where, int depth,
                    SceneReport& report);
    bool expandEntry(nlohmann::json& item, nlohmann::json& out, const std::string& file, const std::string& where,
                     int depth, SceneReport& report);
    const nlohmann::json* load(const std::string& name, SceneReport& report);

    GameFiles files_;
    std::size_t budget_ = kMaxExpandedValues;
    bool tooDeepReported_ = false;
    std::map<std::string, std::optional<nlohmann::json>> loaded_;
};

/// Replaces ${name} in every string of `node`. A string that is exactly "${name}" takes the
/// parameter's JSON value as it is, so a template can pass numbers, lists and objects. Each
/// value made is taken from `budget`; once it is spent the rest is null (the caller reports).
nlohmann::json substitute(const nlohmann::json& node, const nlohmann::json& params, const std::string& file,
                          const std::string& where, SceneReport& report, std::size_t& budget);

}  // namespace pelita
