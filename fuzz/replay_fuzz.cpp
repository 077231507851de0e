// Any bytes as a replay: every bad line is an error naming it, and what is accepted is played on
// a shipped scene, loaded from the assets folder as `pelita --headless` loads it, so the input
// reaches the scene's real bindings (drags onto slots, clicks on answers, keys) and whatever
// scene they lead to, without a crash.
//
// The input may start with a line naming the scene, one of kScenes; otherwise it is all replay
// and plays the first of them.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/engine/fixed_clock.h"
#include "platform/engine/world.h"
#include "platform/record/replay.h"
#include "platform/record/trace.h"
#include "platform/scene/scene_library.h"

namespace {

// An animal board, word boards of three and of seven letters, the pairs, the quiz and the main
// menu, from which the input can go on to any other scene.
constexpr std::array<std::string_view, 6> kScenes = {"hewan1", "kata-bus", "kata-kambing", "pasangan", "kuis", "main"};

/// Read once: a scene's file is expanded the first time it is loaded and kept.
pelita::SceneLibrary& library() {
    static pelita::SceneLibrary shipped{std::filesystem::path(PELITA_SOURCE_ASSETS)};
    return shipped;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view scene = kScenes[0];
    if (const std::size_t eol = input.find('\n'); eol != std::string_view::npos) {
        const std::string_view first = input.substr(0, eol);
        if (std::find(kScenes.begin(), kScenes.end(), first) != kScenes.end()) {
            scene = first;
            input.remove_prefix(eol + 1);
        }
    }
    std::istringstream in{std::string(input)};
    std::vector<std::string> errors;
    pelita::Replay replay = pelita::Replay::parse(in, errors, "fuzz.jsonl");
    if (replay.empty()) return 0;
    pelita::World world(pelita::WorldConfig{std::filesystem::path(PELITA_SOURCE_ASSETS), std::nullopt});
    library().attach(world);
    // The same input plays the same way every time, as a replay does.
    world.random().seed(1);
    std::ostringstream trace;
    pelita::TraceWriter writer(world, trace);
    world.loadScene(std::string(scene));
    // Frames up to the last action and a second after it, for what the input started (a snap,
    // praise, a scene change), bounded so one input stays quick.
    const std::uint64_t last = std::min<std::uint64_t>(replay.lastFrame() + 60, 400);
    const pelita::FixedClock clock(60);
    for (std::uint64_t f = 0; f <= last; ++f) {
        replay.feed(world, f);
        world.frame(clock.step(f));
    }
    world.log().flush();
    return 0;
}
