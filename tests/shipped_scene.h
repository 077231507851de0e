#pragma once

// A shipped scene in a World stepped at 60 frames a second, as the headless runtime steps it,
// with a trace of what it did: for the tests that look at every scene as a child meets it.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "media/music.h"
#include "platform/advert.h"
#include "platform/record/replay.h"
#include "platform/record/trace.h"
#include "support.h"

namespace pelita::test {

struct ShippedScene {
    static constexpr int kFps = 60;

    explicit ShippedScene(const std::string& scene, std::uint32_t seed = 1, const std::string& replayText = "") {
        BGM::resetForTests();
        // The main menu asks for a banner: a scripted network keeps the test off any real one.
        world.setAdvert(std::make_unique<advert::ScriptedService>());
        library.attach(world);
        world.random().seed(seed);
        std::istringstream in(replayText);
        std::vector<std::string> errors;
        replay = Replay::parse(in, errors);
        for (const auto& e : errors) ADD_FAILURE() << e;
        trace = std::make_unique<TraceWriter>(world, out);
        world.loadScene(scene);
    }
    ~ShippedScene() {
        trace.reset();
        BGM::resetForTests();
    }
    ShippedScene(const ShippedScene&) = delete;
    ShippedScene& operator=(const ShippedScene&) = delete;

    /// Runs `n` frames, feeding the replay before each.
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            replay.feed(world, frame_);
            world.frame(frame_ == 0 ? 0 : secondsToTicks(1.0 / kFps));
            ++frame_;
        }
    }
    std::uint64_t frameNumber() const { return frame_; }

    /// The trace so far, one JSON object a line.
    std::vector<nlohmann::json> lines() const {
        std::vector<nlohmann::json> result;
        std::istringstream in(out.str());
        for (std::string l; std::getline(in, l);) result.push_back(nlohmann::json::parse(l));
        return result;
    }

    World world{WorldConfig{assetsDir(), std::nullopt}};
    SceneLibrary library{assetsDir()};
    Replay replay;
    std::ostringstream out;
    std::unique_ptr<TraceWriter> trace;

private:
    std::uint64_t frame_ = 0;
};

}  // namespace pelita::test
