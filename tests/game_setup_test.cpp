// The game's builder (src/app/game_setup.h): every front end starts the game through it, so a
// build that registered a script name twice is refused wherever it runs, and the headless
// runtime plays what the tests play.

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/game_setup.h"
#include "app/headless.h"
#include "app/player.h"
#include "platform/registry.h"
#include "platform/store.h"
#include "replay_run.h"
#include "shipped_scene.h"
#include "video_fixture.h"

namespace pelita {
namespace {

struct Twin : Script {};

/// A registry as a build leaves it when two scripts took the same name.
ScriptRegistry twiceTaken() {
    ScriptRegistry registry;
    registry.add<Twin>("kembar", [](ScriptType<Twin>&) {});
    registry.add<Twin>("kembar", [](ScriptType<Twin>&) {});
    return registry;
}

constexpr const char* kRefusal = "script 'kembar' is registered twice; the second registration is refused";

TEST(GameSetup, ABuildWithANameTakenTwiceIsRefused) {
    const ScriptRegistry registry = twiceTaken();
    GameSetup setup{test::assetsDir()};
    setup.registry = &registry;
    setup.scene = "hewan1";
    std::string why;
    EXPECT_EQ(Game::build(std::move(setup), why), nullptr);
    EXPECT_NE(why.find(kRefusal), std::string::npos) << why;
}

TEST(GameSetup, ABuildWhoseNamesAreAllItsOwnStarts) {
    ScriptRegistry registry;
    registry.add<Twin>("kembar", [](ScriptType<Twin>&) {});
    GameSetup setup{test::assetsDir()};
    setup.registry = &registry;
    std::string why;
    EXPECT_NE(Game::build(std::move(setup), why), nullptr) << why;
}

// The browser plays through the Player: the desktop's Player with the same registry stands for
// it here. It says why and opens no window.
TEST(GameSetup, ThePlayerTheBrowserUsesRefusesANameTakenTwice) {
    const ScriptRegistry registry = twiceTaken();
    Options options;
    options.scene = "hewan1";
    options.sceneGiven = true;
    test::ScratchFolder data;
    options.dataDir = data.path.string();
    Player::Setup setup{test::assetsDir(), 1};
    setup.registry = &registry;
    std::ostringstream err;
    Player player(options, std::move(setup), err);
    EXPECT_FALSE(player.open());
    EXPECT_NE(err.str().find(kRefusal), std::string::npos) << err.str();
    EXPECT_EQ(player.window(), nullptr) << "a refused build opened a window";
    EXPECT_FALSE(player.running());
}

TEST(GameSetup, TheConsoleMarksErrorsAndLeavesQuietLinesToTheTrace) {
    std::ostringstream out;
    const Log::Sink sink = consoleSink(out);
    sink(LogLevel::Info, "dimuat");
    sink(LogLevel::Error, "rusak");
    sink(LogLevel::Debug, "diam");
    EXPECT_EQ(out.str(), "dimuat\nerror: rusak\n");
}

// A wait of whole seconds ends on the frame the fixed clock names, however long the test runs:
// a step of a rounded 1/60 s would be 20 microseconds ahead after each second.
TEST(GameSetup, ShippedScenesKeepTheFixedClock) {
    test::ShippedScene scene("hewan1");
    scene.frames(60 * test::ShippedScene::kFps + 1);
    EXPECT_EQ(scene.world.now(), 60 * kTicksPerSecond);
    EXPECT_EQ(scene.frameNumber(), 60u * test::ShippedScene::kFps + 1);
}

struct HeadlessCase {
    const char* golden;  // tests/golden/NAME.jsonl, kept from the tests' own runs
    const char* scene;
    const char* replay;  // under tests/replays/, or "" for none
    std::uint64_t frames;
    std::uint32_t seed;
    bool introSeen;  // a later start of the game: the store already says so
};

const HeadlessCase kHeadless[] = {
    {"menu_panels", "main", "replays/menu.jsonl", 600, 5, false},
    {"splash_to_menu", "splash", "", 150, 1, true},
};

class HeadlessTrace : public ::testing::TestWithParam<HeadlessCase> {};

// `pelita --headless` and the tests' runs build the same game: the trace the command writes is
// the one the golden tests keep.
TEST_P(HeadlessTrace, TheCommandWritesTheTraceTheTestsKeep) {
    const HeadlessCase& c = GetParam();
    test::ScratchFolder data;
    if (c.introSeen) PersistentStore(data.path, nullptr).setInt("intro_seen", 1);
    Options options;
    options.mode = Options::Mode::Headless;
    options.scene = c.scene;
    options.frames = c.frames;
    options.seed = c.seed;
    options.dataDir = data.path.string();
    options.trace = (data / "trace.jsonl").string();
    if (*c.replay) options.replay = (std::filesystem::path(PELITA_TEST_DIR) / c.replay).string();
    std::ostringstream err;
    ASSERT_EQ(runHeadless(options, test::assetsDir().string(), err), 0) << err.str();
    std::ifstream written(options.trace, std::ios::binary);
    const std::string trace((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace, test::testFile(std::string("golden/") + c.golden + ".jsonl"));
}

INSTANTIATE_TEST_SUITE_P(Shipped, HeadlessTrace, ::testing::ValuesIn(kHeadless),
                         [](const auto& p) { return std::string(p.param.golden); });

}  // namespace
}  // namespace pelita
