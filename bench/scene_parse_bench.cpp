// Reading a scene file whose object list is long: the parse alone, and the whole check
// (`pelita check FILE`: parse, templates, building every object). Both should grow with the
// file's length alone; a parse that looked back over the list at every object took minutes.
// Run: ./build/scene_parse_bench --benchmark_min_time=0.05

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/json_file.h"
#include "platform/scene/scene_library.h"

namespace pelita {
namespace {

namespace fs = std::filesystem;

std::filesystem::path assets() { return std::filesystem::path(PELITA_SOURCE_ASSETS); }

/// A scene of `n` empty objects, as its text.
std::string sceneOf(std::size_t n) {
    std::string text = R"({"objects": [)";
    text.reserve(text.size() + 3 * n + 2);
    for (std::size_t i = 0; i < n; ++i) text += i ? ",{}" : "{}";
    return text + "]}";
}

void BM_ParseSceneOfEmptyObjects(benchmark::State& state) {
    const std::string text = sceneOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string why;
        auto doc = parseJson(text, why);
        if (!doc) state.SkipWithError(why.c_str());
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseSceneOfEmptyObjects)->Arg(10'000)->Arg(100'000)->Arg(300'000)->Unit(benchmark::kMillisecond);

/// `pelita check FILE` on the scene: the objects have no name, so each is one problem line.
void BM_CheckSceneOfEmptyObjects(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const fs::path file = fs::temp_directory_path() /
                          ("pelita-parse-bench-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".json");
    std::ofstream(file, std::ios::binary) << sceneOf(n);
    SceneLibrary library(assets());
    for (auto _ : state) {
        const SceneReport report = library.checkFile(file);
        benchmark::DoNotOptimize(report.problems.data());
    }
    fs::remove(file);
}
BENCHMARK(BM_CheckSceneOfEmptyObjects)->Arg(10'000)->Arg(100'000)->Arg(300'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelita

BENCHMARK_MAIN();
