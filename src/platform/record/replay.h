#pragma once

#include "platform/engine/internal.h"

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "platform/engine/world.h"

namespace pelita {

/// Recorded input for a headless run: one JSON object a line, each with the frame at which it
/// happens. Low-level lines are pointer down, move and up and key presses; "drag", "tap" and
/// "click" lines expand into them, and positions may name an object, so a replay written by
/// hand survives a change of layout. The format is described in docs/replay-and-trace.md.
class Replay {
public:
    /// The latest frame a line may name, and the most moves a drag may take: far beyond any
    /// session, and small enough that no frame number or step count can overflow.
    static constexpr std::uint64_t kMaxFrame = 100'000'000;
    static constexpr int kMaxSteps = 10'000;
    static constexpr int kMaxPointer = 64;
    /// The most moves all drags together may take, so a short file cannot ask for gigabytes.
    static constexpr std::uint64_t kMaxTotalSteps = 1'000'000;
    /// How long one line may be.
    static constexpr std::size_t kMaxLineBytes = 64 * 1024;

    /// Reads the lines; a bad line is a clear error naming `source` (the file, when given) and
    /// its line number. Every field is checked here, so feeding cannot fail on a bad value.
    static Replay parse(std::istream& in, std::vector<std::string>& errors, const std::string& source = {});

    /// Feeds the world the input of `frame` (call before World::frame).
    void feed(World& world, std::uint64_t frame);

    std::uint64_t lastFrame() const;
    bool empty() const { return actions_.empty(); }

    /// A place on the canvas: a point, or the path of an object read at the frame it is used.
    struct Place {
        std::string path;  // empty: `point`
        Vec2 point{};
    };
    enum class Type { Down, Move, Up, Key, Drag, Tap };
    /// One checked line.
    struct Action {
        std::uint64_t frame = 0;
        Type type = Type::Tap;
        int line = 0;
        int pointer = 1;
        Place at, from, to;
        int steps = 6;
        Vec2 offset{};
        Key key = Key::Space;
    };

private:
    struct Step {
        std::uint64_t frame;
        Type type;  // Down, Move, Up or Key
        int pointer;
        Vec2 at;
        Key key;
    };
    void expand(World& world, const Action& a);

    std::vector<Action> actions_;  // sorted by frame
    std::vector<Step> steps_;      // expanded, not yet fed
    std::size_t next_ = 0;
    std::string source_;
};

}  // namespace pelita
