#pragma once

// One way for the tests to play a scene as `pelita --headless` plays it: the game built as the
// headless runtime builds it (src/app/game_setup.h), with the shipped scenes, a seed, a replay
// fed frame by frame on the fixed clock, and the trace it wrote.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "app/packed_files.h"
#include "platform/engine/world.h"
#include "platform/record/replay.h"
#include "platform/record/trace.h"
#include "platform/scene/scene_library.h"
#include "support.h"

namespace pelita::test {

struct ReplayRun {
    std::unique_ptr<Game> game;
    World* world = nullptr;
    std::string text;                   // the trace as written, one JSON object a line
    std::vector<nlohmann::json> trace;  // the same, parsed

    /// How many trace lines of `event` concern the object at `path`.
    int count(const std::string& event, const std::string& path) const {
        int n = 0;
        for (const auto& l : trace) n += l["event"] == event && l.value("object", "") == path;
        return n;
    }
};

struct ReplaySetup {
    std::optional<std::uint32_t> seed;
    int fps = 60;
    /// What the store holds before the first frame, as a later start of the game finds it.
    std::map<std::string, std::int32_t> store;
    /// Where the game's files are read from; none: the assets folder.
    std::optional<GameFiles> files;
};

/// The shipped assets read as an app package reads them: each file by name, folders from the
/// index.
inline GameFiles packedAssets() {
    std::string why;
    auto packed = PackedFiles::open(assetsDir().string() + "/", why);
    EXPECT_TRUE(packed) << why;
    return GameFiles(std::move(packed));
}

/// Plays `scene` for `frames` frames with the replay lines `replay` (empty: no input).
inline ReplayRun runReplay(const std::string& scene, const std::string& replay, std::uint64_t frames,
                           ReplaySetup setup = {}) {
    ReplayRun run;
    GameSetup game{setup.files ? *setup.files : GameFiles(assetsDir())};
    game.seed = setup.seed;
    game.fps = setup.fps;
    game.scene = scene;
    std::string why;
    run.game = Game::build(std::move(game), why);
    if (!run.game) {
        ADD_FAILURE() << why;
        return run;
    }
    World& world = run.game->world();
    run.world = &world;
    for (const auto& [key, value] : setup.store) world.store().setInt(key, value);
    std::istringstream in(replay);
    std::vector<std::string> errors;
    Replay input = Replay::parse(in, errors);
    for (const auto& e : errors) ADD_FAILURE() << e;
    std::stringstream out;
    {
        TraceWriter writer(world, out);
        run.game->start();
        while (run.game->frameNumber() < frames) run.game->step(&input);
        world.log().flush();
    }
    run.text = out.str();
    for (std::string line; std::getline(out, line);) run.trace.push_back(nlohmann::json::parse(line));
    return run;
}

/// A file of the tests' folder, whole.
inline std::string testFile(const std::string& relative) {
    std::ifstream in(std::filesystem::path(PELITA_TEST_DIR) / relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace pelita::test
