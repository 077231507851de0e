// The intro as the game shows it: once, at the first start, between the splash and the main
// menu; skipped at later starts and where the intro's file is not shipped; left at a tap; and
// drawn by the headless screenshots in the middle of it.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "app/headless.h"
#include "replay_run.h"
#include "video_fixture.h"

namespace pelita::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<std::string> loads(const ReplayRun& run) {
    std::vector<std::string> out;
    for (const auto& l : run.trace)
        if (l["event"] == "load_done") out.push_back(l["scene"]);
    return out;
}

/// The first trace line of `event` (about `object`, when given).
const json* first(const ReplayRun& run, const std::string& event, const std::string& object = "") {
    for (const auto& l : run.trace)
        if (l["event"] == event && (object.empty() || l.value("object", "") == object)) return &l;
    return nullptr;
}

int errors(const ReplayRun& run) {
    int n = 0;
    for (const auto& l : run.trace) n += l["event"] == "log" && l["level"] == "error";
    return n;
}

TEST(IntroScene, TheFirstStartShowsTheIntroOnceAndThenTheMenu) {
    const ReplayRun run = runReplay("splash", "", 400);
    EXPECT_EQ(loads(run), (std::vector<std::string>{"splash", "intro", "main"}));
    EXPECT_EQ(run.count("video_prepare", "Video"), 1) << "the splash gets it ready";
    const json* entered = first(run, "load_done");
    for (const auto& l : run.trace)
        if (l["event"] == "load_done" && l["scene"] == "intro") entered = &l;
    const json* started = first(run, "video_started", "Layar");
    const json* ended = first(run, "video_ended", "Layar");
    ASSERT_TRUE(started && ended);
    EXPECT_EQ((*started)["frame"], (*entered)["frame"]) << "the picture is there as the intro's scene comes";
    const double length = (*ended)["t"].get<double>() - (*started)["t"].get<double>();
    EXPECT_GE(length, 3.9);
    EXPECT_LE(length, 4.1);
    const json* seen = first(run, "store_written");
    ASSERT_TRUE(seen);
    EXPECT_EQ((*seen)["key"], "intro_seen");
    EXPECT_EQ((*seen)["frame"], (*entered)["frame"]);
    // The music waits while the jingle plays and starts again as the menu comes.
    const json* held = first(run, "stopped", "Musik");
    ASSERT_TRUE(held);
    EXPECT_EQ((*held)["frame"], (*entered)["frame"]);
    EXPECT_EQ(run.count("played", "Musik"), 2);
    EXPECT_EQ(errors(run), 0);
}

TEST(IntroScene, ItPlaysWhatTheSplashGotReady) {
    World world{WorldConfig{assetsDir(), std::nullopt}};
    SceneLibrary library(assetsDir());
    library.attach(world);
    world.loadScene("splash");
    world.frame(0);
    const SceneObject splashVideo = world.find("Video");
    ASSERT_TRUE(splashVideo.video().isPrepared());
    const video::VideoDecoder* ready = dataOf(splashVideo).video->decoder.get();
    const Ticks step = kTicksPerSecond / 60;
    while (world.sceneName() != "intro" && world.now() < 3 * kTicksPerSecond) world.frame(step);
    const SceneObject intro = world.find("Layar");
    ASSERT_TRUE(intro.alive());
    EXPECT_EQ(dataOf(intro).video->decoder.get(), ready) << "not opened again";
    EXPECT_TRUE(intro.video().isPlaying());
}

TEST(IntroScene, LaterStartsGoStraightToTheMenuAndGetNothingReady) {
    ScratchFolder data;
    auto start = [&] {
        Options o;
        o.mode = Options::Mode::Headless;
        o.scene = "splash";
        o.frames = 200;
        o.dataDir = data.path.string();
        o.trace = (data / "trace.jsonl").string();
        std::ostringstream err;
        EXPECT_EQ(runHeadless(o, assetsDir().string(), err), 0) << err.str();
        ReplayRun run;
        std::ifstream in(o.trace);
        for (std::string line; std::getline(in, line);) run.trace.push_back(json::parse(line));
        return run;
    };
    const ReplayRun firstStart = start();
    EXPECT_EQ(loads(firstStart), (std::vector<std::string>{"splash", "intro"}));
    for (int later = 0; later < 2; ++later) {
        const ReplayRun run = start();
        EXPECT_EQ(loads(run), (std::vector<std::string>{"splash", "main"}));
        EXPECT_EQ(run.count("video_prepare", "Video"), 0);
        EXPECT_EQ(run.count("hidden", "Video"), 1);
        EXPECT_EQ(errors(run), 0);
    }
}

TEST(IntroScene, ATapLeavesTheIntroForTheMenuAtOnce) {
    const ReplayRun run = runReplay("splash", R"({"frame": 200, "type": "tap", "at": [640, 360]})", 210);
    EXPECT_EQ(loads(run), (std::vector<std::string>{"splash", "intro", "main"}));
    const json* asked = nullptr;
    for (const auto& l : run.trace)
        if (l["event"] == "load_requested" && l["scene"] == "main") asked = &l;
    ASSERT_TRUE(asked);
    EXPECT_EQ((*asked)["frame"], 200);
    EXPECT_EQ(run.count("video_ended", "Layar"), 0) << "left before its end";
    EXPECT_EQ(run.count("played", "Musik"), 2) << "the music is back";
}

// The browser build ships without the intro's file: the splash then goes on to the menu, as
// it did before there was an intro, and says so once.
TEST(IntroScene, WithoutTheIntroFileTheSplashGoesOnToTheMenu) {
    ScratchFolder assets;
    for (const auto& entry : fs::directory_iterator(assetsDir()))
        if (entry.path().filename() != "video")  // copied: links that lead out of the folder are refused
            fs::copy(entry.path(), assets / entry.path().filename().string(), fs::copy_options::recursive);
    World world{WorldConfig{assets.path, std::nullopt}};
    SceneLibrary library(assets.path);
    library.attach(world);
    Recorder rec(world);
    world.loadScene("splash");
    for (int f = 0; f < 130; ++f) world.frame(f == 0 ? 0 : kTicksPerSecond / 60);
    EXPECT_EQ(world.sceneName(), "main");
    EXPECT_EQ(rec.count(EventType::VideoPrepare), 0);
    EXPECT_EQ(rec.count(EventType::StoreWritten), 0);
    int lines = 0;
    for (const auto& l : world.log().lines())
        lines += l == "intro: no video file to show; the splash goes on to the menu";
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(world.log().errorCount(), 0);
}

// --- the screenshot --------------------------------------------------------------------------

/// Pixels within a few levels of the name's purple (#7A4FB0), which only the intro's title has.
int purplePixels(const fs::path& png) {
    SDL_Surface* raw = IMG_Load(png.string().c_str());
    EXPECT_NE(raw, nullptr) << png << ": " << IMG_GetError();
    if (!raw) return -1;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    int count = 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const std::uint8_t* p = row + x * 4;
            count += std::abs(p[0] - 0x7A) < 16 && std::abs(p[1] - 0x4F) < 16 && std::abs(p[2] - 0xB0) < 16;
        }
    }
    SDL_FreeSurface(s);
    return count;
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(IntroScene, AScreenshotMidIntroShowsTheIntrosPictureTheSameOnEveryRun) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ScratchFolder shots;
    auto shoot = [&](std::uint64_t frames, const std::string& name) {
        Options o;
        o.mode = Options::Mode::Headless;
        o.scene = "intro";
        o.frames = frames;
        o.screenshot = (shots / name).string();
        std::ostringstream err;
        EXPECT_EQ(runHeadless(o, assetsDir().string(), err), 0) << err.str();
        EXPECT_EQ(err.str(), "");
        return shots / name;
    };
    // At 60 frames a second: a quarter of a second in, the name has not come; at 2.5 s it is up.
    EXPECT_EQ(purplePixels(shoot(15, "early.png")), 0);
    const fs::path middle = shoot(150, "middle.png");
    EXPECT_GT(purplePixels(middle), 5000) << "the intro's title, drawn over the whole canvas";
    EXPECT_EQ(bytesOf(shoot(150, "again.png")), bytesOf(middle)) << "the same frame at the same game time";
}

}  // namespace
}  // namespace pelita::test
