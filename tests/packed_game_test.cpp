// Every shipped scene played from the files read as an app package reads them writes the same
// trace as from the assets folder, with no error line: the package finds every scene, template,
// picture, sound and font, and a folder's files (the memory game's deal) through the index.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "replay_run.h"

namespace pelita {
namespace {

/// Three seconds of taps over the whole board: buttons, cards, pieces and empty places.
std::string tapsEverywhere() {
    const int points[][2] = {{640, 360}, {241, 277}, {78, 74}, {1200, 74}, {400, 520}, {900, 520}, {640, 640}};
    std::string replay;
    int frame = 20;
    for (const auto& p : points) {
        replay += R"({"frame": )" + std::to_string(frame) + R"(, "type": "tap", "at": [)" + std::to_string(p[0]) +
                  ", " + std::to_string(p[1]) + "]}\n";
        frame += 20;
    }
    return replay;
}

class PackedScene : public ::testing::TestWithParam<std::string> {};

TEST_P(PackedScene, PlaysAsFromTheFolder) {
    constexpr std::uint64_t kFrames = 180;
    const std::string taps = tapsEverywhere();
    const auto folder = test::runReplay(GetParam(), taps, kFrames, {.seed = 1});
    const auto packed = test::runReplay(GetParam(), taps, kFrames, {.seed = 1, .files = test::packedAssets()});
    // The first line that differs says more than two whole traces.
    for (std::size_t i = 0; i < std::max(packed.trace.size(), folder.trace.size()); ++i) {
        const auto line = [i](const test::ReplayRun& r) { return i < r.trace.size() ? r.trace[i].dump() : "(none)"; };
        ASSERT_EQ(line(packed), line(folder)) << "line " << i + 1 << " of the trace";
    }
    for (const auto& line : packed.trace)
        if (line["event"] == "log" && line.value("level", "") == "error") ADD_FAILURE() << line.dump();
}

INSTANTIATE_TEST_SUITE_P(Shipped, PackedScene, ::testing::ValuesIn(test::shippedScenes()), test::sceneTestName);

}  // namespace
}  // namespace pelita
