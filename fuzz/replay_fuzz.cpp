// Any bytes as a replay: every bad line is an error naming it, and what is accepted is fed to
// a World frame by frame without a crash.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "platform/engine/world.h"
#include "platform/record/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> errors;
    pelita::Replay replay = pelita::Replay::parse(in, errors, "fuzz.jsonl");
    if (replay.empty()) return 0;
    pelita::World world(pelita::WorldConfig{{}, std::nullopt});
    world.createObject("Board", {});
    // Frames up to the last action, bounded so one input stays quick.
    const std::uint64_t last = std::min<std::uint64_t>(replay.lastFrame(), 300);
    for (std::uint64_t f = 0; f <= last; ++f) {
        replay.feed(world, f);
        world.frame(pelita::kTicksPerSecond / 60);
    }
    return 0;
}
