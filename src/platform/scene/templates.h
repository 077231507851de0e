#pragma once

#include "platform/engine/internal.h"

#include <cstddef>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/file_source.h"
#include "platform/files/json_file.h"
#include "platform/scene/scene_report.h"

namespace pelita {

/// How many JSON values the templates of one scene file may make in all. A template that
/// passes a parameter on twice, nested a few deep, could otherwise grow a small file into
/// gigabytes; the shipped scenes make a few thousand.
constexpr std::size_t kMaxExpandedValues = 1'000'000;
/// How many bytes of text (strings and keys) the templates of one scene file may make in all: as
/// much as the file itself may hold. A few values can hold any length of text, and a parameter
/// passed on ten times over in one string, a few templates deep, would fill any memory; the
/// shipped scenes make a few hundred kilobytes.
constexpr std::size_t kMaxExpandedBytes = kMaxSceneFileBytes;

/// How many missing template parameters one scene file tells, each with its place; the rest
/// are counted in one line. A string may name a thousand parameters and a template be used a
/// million times: telling each would fill memory with problems instead of text.
constexpr std::size_t kMaxParameterProblems = 100;

/// What the templates of one scene file may still make. Once the values or the text are spent,
/// nothing more is made.
struct ExpansionBudget {
    std::size_t values = kMaxExpandedValues;
    std::size_t bytes = kMaxExpandedBytes;
    bool textSpent = false;
    std::size_t problemsLeft = kMaxParameterProblems;
    std::size_t problemsUntold = 0;

    bool spent() const { return values == 0 || textSpent; }
    /// Takes `n` bytes of text; false, and spent, when fewer are left.
    bool takeText(std::size_t n) {
        if (n > bytes) textSpent = true;
        if (textSpent) return false;
        bytes -= n;
        return true;
    }
};

/// The templates of scenes/templates/: a file's "objects", with parameters "${name}" given by
/// each use, stand in for a {"template": NAME, "params": {...}} entry of an object list.
/// Each template file is read once.
class Templates {
public:
    explicit Templates(GameFiles files) : files_(std::move(files)) {}

    /// Expands every template entry of the lists `keys` of the scene document `doc` (object
    /// lists, with their children) in place, all under one budget; items are moved, not copied,
    /// so the work grows with the scene's size alone. Problems name `file` and the entry.
    void expand(nlohmann::json& doc, const std::string& file, std::initializer_list<const char*> keys,
                SceneReport& report);

private:
    void expandList(nlohmann::json& list, const std::string& file, const std::string& where, int depth,
                    SceneReport& report);
    bool expandEntry(nlohmann::json& item, nlohmann::json& out, const std::string& file, const std::string& where,
                     int depth, SceneReport& report);
    const nlohmann::json* load(const std::string& name, SceneReport& report);

    GameFiles files_;
    ExpansionBudget budget_;
    bool tooDeepReported_ = false;
    std::map<std::string, std::optional<nlohmann::json>> loaded_;
};

}  // namespace pelita
