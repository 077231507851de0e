#pragma once

// A shipped scene in the game as the headless runtime builds it (src/app/game_setup.h),
// stepped on its fixed clock at 60 frames a second, with a trace of what it did: for the tests
// that look at every scene as a child meets it.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "music_slot.h"
#include "platform/advert.h"
#include "platform/record/replay.h"
#include "platform/record/trace.h"
#include "support.h"

namespace pelita::test {

struct ShippedScene {
    static constexpr int kFps = 60;

    explicit ShippedScene(const std::string& scene, std::uint32_t seed = 1, const std::string& replayText = "")
        : game(build(scene, seed)), world(game->world()) {
        std::istringstream in(replayText);
        std::vector<std::string> errors;
        replay = Replay::parse(in, errors);
        for (const auto& e : errors) ADD_FAILURE() << e;
        trace = std::make_unique<TraceWriter>(world, out);
        game->start();
    }
    ~ShippedScene() {
        trace.reset();
        MusicSlotAccess::empty();
    }
    ShippedScene(const ShippedScene&) = delete;
    ShippedScene& operator=(const ShippedScene&) = delete;

    /// Runs `n` frames, feeding the replay before each.
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) game->step(&replay);
    }
    std::uint64_t frameNumber() const { return game->frameNumber(); }

    /// The trace so far, one JSON object a line.
    std::vector<nlohmann::json> lines() const {
        std::vector<nlohmann::json> result;
        std::istringstream in(out.str());
        for (std::string l; std::getline(in, l);) result.push_back(nlohmann::json::parse(l));
        return result;
    }

    std::unique_ptr<Game> game;
    World& world;
    Replay replay;
    std::ostringstream out;
    std::unique_ptr<TraceWriter> trace;

private:
    static std::unique_ptr<Game> build(const std::string& scene, std::uint32_t seed) {
        MusicSlotAccess::empty();
        GameSetup setup{assetsDir()};
        setup.seed = seed;
        // The main menu asks for a banner: a scripted network keeps the test off any real one.
        setup.advert = std::make_unique<advert::ScriptedService>();
        setup.fps = kFps;
        setup.scene = scene;
        std::string why;
        auto game = Game::build(std::move(setup), why);
        // Nothing of a test runs on a refused build: it stops here, saying why.
        if (!game) throw std::runtime_error(why);
        return game;
    }
};

}  // namespace pelita::test
