#pragma once

#include "platform/engine/internal.h"

#include <istream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/world.h"

namespace pelita {

/// Recorded input for a headless run: one JSON object a line, each with the frame at which it
/// happens. Low-level lines are pointer down, move and up and key presses; "drag", "tap" and
/// "click" lines expand into them, and positions may name an object, so a replay written by
/// hand survives a change of layout. The format is described in docs/replay-and-trace.md.
class Replay {
public:
    /// Reads the lines; a bad line is a clear error naming its line number.
    static Replay parse(std::istream& in, std::vector<std::string>& errors);

    /// Feeds the world the input of `frame` (call before World::frame).
    void feed(World& world, std::uint64_t frame);

    std::uint64_t lastFrame() const;
    bool empty() const { return actions_.empty(); }

private:
    struct Step {
        std::uint64_t frame;
        std::string type;  // down, move, up, key
        int pointer;
        Vec2 at;
        Key key;
    };
    std::vector<nlohmann::json> actions_;  // sorted by frame
    std::vector<Step> steps_;              // expanded, not yet fed
    std::size_t next_ = 0;
};

}  // namespace pelita
