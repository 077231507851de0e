// The World's own costs: one frame of an animal board, and loading a board scene.
// Run: ./build/world_bench (figures go to the issue notes, not to unit tests).

#include <benchmark/benchmark.h>

#include <filesystem>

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
