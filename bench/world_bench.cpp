// The World's own costs: one frame of an animal board, a frame of a large scene where nothing
// moves, and loading a board scene.
// Run: ./build/world_bench (docs/performance.md keeps the figures; no unit test times them).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "many_objects.h"
#include "platform/engine/world.h"
#include "platform/scene/scene_library.h"

namespace pelita {
namespace {

std::filesystem::path assets() { return std::filesystem::path(PELITA_SOURCE_ASSETS); }

/// One frame of a board while a finger drags the bear: input dispatch, the drag handler,
/// routines and the frame hooks.
void BM_AnimalBoardFrameWhileDragging(benchmark::State& state) {
    SceneLibrary library(assets());
    World world(WorldConfig{assets(), std::nullopt});
    library.attach(world);
    world.loadScene("hewan1");  // Manager: its routine waits meanwhile
    world.frame(0);
    const Vec2 bear = world.find("Board/beruang").position().xy();
    world.input().pointerDown(1, bear);
    world.input().pointerMove(1, {bear.x + 20, bear.y});
    world.frame(1000);
    float x = 0;
    for (auto _ : state) {
        x = x > 400 ? 0 : x + 3;
        world.input().pointerMove(1, {bear.x + 20 + x, bear.y - x / 2});
        world.frame(16667);
    }
    benchmark::DoNotOptimize(world.find("Board/beruang").position());
}
BENCHMARK(BM_AnimalBoardFrameWhileDragging);

/// A frame of a board nobody touches.
void BM_AnimalBoardFrameIdle(benchmark::State& state) {
    SceneLibrary library(assets());
    World world(WorldConfig{assets(), std::nullopt});
    library.attach(world);
    world.loadScene("hewan2");
    world.frame(0);
    for (auto _ : state) world.frame(16667);
}
BENCHMARK(BM_AnimalBoardFrameIdle);

/// A scene of 10,000 still pictures, laid out in rows, built and settled.
struct StillPictures {
    World world{WorldConfig{assets(), std::nullopt}};
    StillPictures() {
        nlohmann::json objects = nlohmann::json::array();
        for (int i = 0; i < 10'000; ++i)
            objects.push_back({{"name", "gambar" + std::to_string(i)},
                               {"position", {40 + (i % 100) * 12, 40 + (i / 100) * 6}},
                               {"size", {64, 64}},
                               {"image", "pictures/animals/bear.svg"}});
        SceneReport report;
        SceneLibrary::buildDocument(world, {{"objects", objects}}, report);
        world.frame(0);
        world.frame(16667);
    }
};

/// A frame of 10,000 still pictures: nothing moves, so the frame should cost next to nothing.
void BM_StillPicturesFrameIdle(benchmark::State& state) {
    StillPictures scene;
    for (auto _ : state) scene.world.frame(16667);
}
BENCHMARK(BM_StillPicturesFrameIdle);

/// What a player asks after each frame to know whether it may sleep, and until when.
void BM_StillPicturesAskToSleep(benchmark::State& state) {
    StillPictures scene;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.world.moving());
        benchmark::DoNotOptimize(scene.world.nextWakeTicks());
    }
}
BENCHMARK(BM_StillPicturesAskToSleep);

/// Building an expanded scene document into a fresh World: objects, components, scripts,
/// bindings. Arguments: the number of objects, and whether each is a bound button.
void BM_BuildScene(benchmark::State& state) {
    const nlohmann::json doc = bench::sceneOf(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        {
            World world(WorldConfig{assets(), std::nullopt});
            SceneReport report;
            state.ResumeTiming();
            SceneLibrary::buildDocument(world, doc, report);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildScene)->ArgsProduct({{1'000, 10'000}, {0, 1}})->Unit(benchmark::kMillisecond);

/// Reading, expanding and building a board scene from its JSON file, as on the first visit.
void BM_LoadBoardSceneFromJson(benchmark::State& state) {
    World world(WorldConfig{assets(), std::nullopt});
    for (auto _ : state) {
        SceneLibrary library(assets());
        library.attach(world);
        world.loadScene("hewan3");
        world.frame(16667);
    }
}
BENCHMARK(BM_LoadBoardSceneFromJson)->Unit(benchmark::kMicrosecond);

/// Building the same scene again from the parsed file, as on a later visit.
void BM_ReloadBoardScene(benchmark::State& state) {
    World world(WorldConfig{assets(), std::nullopt});
    SceneLibrary library(assets());
    library.attach(world);
    for (auto _ : state) {
        world.loadScene("hewan3");
        world.frame(16667);
    }
}
BENCHMARK(BM_ReloadBoardScene)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pelita

BENCHMARK_MAIN();
