// The day's play time, counted in the headless runtime's game time: at the limit the parents
// chose the rest screen opens on whatever screen the child is on; the grown-ups' screens stop
// the count; a new date starts it afresh; a new start of the game goes on from what was kept;
// and with no limit nothing is counted or written.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "music_slot.h"
#include "platform/advert.h"
#include "platform/today.h"
#include "replay_run.h"
#include "shipped_scene.h"

namespace pelita {
namespace {

using nlohmann::json;

constexpr std::int32_t kToday = 20250314;

/// Fixes the date for one test and gives the device's clock back after it.
class PlayTime : public ::testing::Test {
protected:
    void SetUp() override { fixToday(kToday); }
    void TearDown() override { fixToday(std::nullopt); }
};

/// The game time of the first request for `scene`, or none.
std::optional<double> askedAt(const std::vector<json>& trace, const std::string& scene) {
    for (const json& l : trace)
        if (l["event"] == "load_requested" && l["scene"] == scene) return l["t"].get<double>();
    return std::nullopt;
}

test::ReplaySetup at10fps(std::map<std::string, std::int32_t> store) {
    return {.seed = 1, .fps = 10, .store = std::move(store)};
}

TEST_F(PlayTime, TheRestScreenOpensWhenTheDaysTimeIsUp) {
    // Fourteen and a half of fifteen minutes played today: half a minute is left.
    const test::ReplayRun run = test::runReplay(
        "main", "", 40 * 10, at10fps({{"batas_main", 15}, {"waktu_main", 870}, {"tanggal_main", kToday}}));
    const std::optional<double> rest = askedAt(run.trace, "istirahat");
    ASSERT_TRUE(rest) << "no rest screen";
    EXPECT_NEAR(*rest, 30.0, 1.05);
    EXPECT_EQ(run.world->sceneName(), "istirahat");
    EXPECT_EQ(run.world->store().getInt("waktu_main"), 900);
    // The rest screen stays: it is left only through the gate.
    EXPECT_EQ(run.count("load_requested", ""), 2) << run.text;
}

TEST_F(PlayTime, AQuarterOfAnHourFromTheStartOfTheDay) {
    const test::ReplayRun run = test::runReplay("main", "", 905 * 10, at10fps({{"batas_main", 15}}));
    const std::optional<double> rest = askedAt(run.trace, "istirahat");
    ASSERT_TRUE(rest);
    EXPECT_NEAR(*rest, 15 * 60.0, 1.05);
    // Written every half minute as it was counted, so a crash loses at most that.
    int writes = 0;
    for (const json& l : run.trace) writes += l["event"] == "store_written" && l["key"] == "waktu_main";
    EXPECT_GE(writes, 30);
    EXPECT_LE(writes, 32);
    EXPECT_EQ(run.world->store().getInt("tanggal_main"), kToday);
}

TEST_F(PlayTime, WithNoLimitNothingIsCountedOrWritten) {
    for (const std::int32_t limit : {0, -5}) {
        const test::ReplayRun run = test::runReplay("main", "", 1300 * 10, at10fps({{"batas_main", limit}}));
        EXPECT_FALSE(askedAt(run.trace, "istirahat"));
        for (const json& l : run.trace) EXPECT_NE(l["event"], "store_written") << l.dump();
    }
}

/// The shipped game from its first menu, stepped at 60 frames a second, whose scenes a test
/// changes as the child would.
struct Playing {
    test::ShippedScene scene{"main"};
    explicit Playing(std::map<std::string, std::int32_t> store) {
        for (const auto& [k, v] : store) scene.world.store().setInt(k, v);
        scene.frames(2);
    }
    void open(const std::string& name) {
        scene.world.loadScene(name);
        scene.frames(1);
        ASSERT_EQ(scene.world.sceneName(), name);
    }
    void seconds(int s) { scene.frames(s * test::ShippedScene::kFps); }
    std::int32_t played() { return scene.world.store().getInt("waktu_main"); }
};

TEST_F(PlayTime, TheRestScreenOpensOnAnyScreenTheChildIsOn) {
    for (const char* board : {"kata-apel", "hewan2", "kuis", "belajar"}) {
        SCOPED_TRACE(board);
        Playing p({{"batas_main", 15}, {"waktu_main", 890}, {"tanggal_main", kToday}});
        p.open(board);
        p.seconds(12);
        EXPECT_EQ(p.scene.world.sceneName(), "istirahat");
    }
}

TEST_F(PlayTime, TheGrownUpsScreensStopTheClockAndAMenuOpenedAgainCountsOnce) {
    Playing p({{"batas_main", 30}, {"tanggal_main", kToday}});
    p.seconds(60);
    EXPECT_EQ(p.played(), 60);
    for (const char* grownUps : {"orangtua", "gerbang", "istirahat"}) {
        SCOPED_TRACE(grownUps);
        p.open(grownUps);
        p.seconds(120);
        EXPECT_EQ(p.played(), 60) << "counted on a grown-up's screen";
    }
    // The menu opened again and again keeps one clock.
    for (int i = 0; i < 3; ++i) {
        p.open("main");
        p.open("belajar");
    }
    p.open("main");
    p.seconds(60);
    EXPECT_EQ(p.played(), 120);
}

TEST_F(PlayTime, ANewDayStartsTheCountAfresh) {
    // Yesterday's time was up: today the child plays again.
    Playing p({{"batas_main", 15}, {"waktu_main", 900}, {"tanggal_main", 20250313}});
    p.seconds(5);
    EXPECT_EQ(p.scene.world.sceneName(), "main");
    EXPECT_EQ(p.scene.world.store().getInt("tanggal_main"), kToday);
    p.seconds(30);
    EXPECT_EQ(p.played(), 30);
    // Played past midnight: the new date's count starts at nothing.
    p.scene.world.store().setInt("waktu_main", 880);
    p.seconds(10);
    fixToday(20250315);
    p.seconds(30);
    EXPECT_EQ(p.scene.world.sceneName(), "main") << "yesterday's minutes counted today";
    EXPECT_EQ(p.scene.world.store().getInt("tanggal_main"), 20250315);
    EXPECT_EQ(p.played(), 30);
}

// A new start of the game on the same day goes on from the count it kept: two runs of the
// game on one data folder, the second a new World as a restart makes.
TEST_F(PlayTime, ARestartGoesOnFromTheKeptCount) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pelita-play-time-test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto play = [&](double seconds) {
        MusicSlotAccess::empty();
        World world(WorldConfig{test::assetsDir(), folder});
        world.setAdvert(std::make_unique<advert::ScriptedService>());
        SceneLibrary library(test::assetsDir());
        library.attach(world);
        if (!world.store().hasKey("batas_main")) world.store().setInt("batas_main", 15);
        world.loadScene("main");
        std::optional<double> rest;
        const auto frames = static_cast<std::uint64_t>(seconds * 10);
        for (std::uint64_t f = 0; f < frames && !rest; ++f) {
            world.frame(f == 0 ? 0 : secondsToTicks(0.1));
            if (world.sceneName() == "istirahat") rest = static_cast<double>(world.now()) / kTicksPerSecond;
        }
        MusicSlotAccess::empty();
        return rest;
    };
    EXPECT_FALSE(play(600));
    const std::int32_t kept = PersistentStore(folder, nullptr).getInt("waktu_main");
    EXPECT_GE(kept, 570) << "more than half a minute lost";
    const std::optional<double> rest = play(600);
    ASSERT_TRUE(rest) << "the restart began the day afresh";
    EXPECT_NEAR(*rest, 900 - kept, 1.5);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace pelita
