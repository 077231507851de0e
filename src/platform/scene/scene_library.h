#pragma once

#include "platform/engine/internal.h"

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/scene/scene_report.h"
#include "platform/scene/templates.h"

namespace pelita {

/// The scene files of the game's files: scenes/NAME.json, one per scene, named by the scene
/// (templates under scenes/templates). Reads and expands each file once, then builds it into a
/// World as often as the game loads it. The format is described in docs/scene-format.md.
class SceneLibrary {
public:
    explicit SceneLibrary(GameFiles files);

    /// Names of every scene file, sorted.
    std::vector<std::string> sceneNames() const;

    /// The scene's JSON with templates expanded; none (and problems in `report`) when the file
    /// is missing or cannot be read.
    const nlohmann::json* expanded(const std::string& name, SceneReport& report);

    /// Builds the scene's objects, components, scripts and bindings into `world`. Problems go
    /// to `report`; what is sound is built all the same, so a game with one bad field still runs.
    bool build(World& world, const std::string& name, SceneReport& report);

    /// Hands `world` a builder that loads scenes from this library, logging every problem.
    void attach(World& world);

    /// Builds every scene into a fresh World and reports all problems (`pelita check`).
    SceneReport checkAll();
    /// The same for one file on disk, e.g. a fixture outside the assets folder, named as given.
    SceneReport checkFile(const std::filesystem::path& file);

    /// Builds an already expanded scene document (no templates) into `world`; tests use it to
    /// build small scenes written inline.
    static void buildDocument(World& world, const nlohmann::json& doc, SceneReport& report);

private:
    std::optional<nlohmann::json> expand(std::optional<nlohmann::json> doc, const std::string& shown,
                                         SceneReport& report);

    GameFiles files_;
    Templates templates_;
    /// A scene file as read once: its expanded document (none when unreadable) and what was
    /// wrong in reading it, told again at every load.
    struct Entry {
        std::optional<nlohmann::json> doc;
        std::vector<std::string> problems;
    };
    std::map<std::string, Entry> cache_;
};

}  // namespace pelita
