/*
 * Turns a text of recorded input into pointer and key calls on a World. parse() checks each line
 * into an Action and sorts the actions by frame; feed() then expands those that are due into
 * low-level steps and hands over the steps of the frame. Expansion waits until the action's frame
 * because a place may be an object's path, whose position is only known then. feed() consumes as
 * it goes, through next_ and steps_, so frames must be fed in rising order and a Replay plays
 * once.
 */
#include "platform/record/replay.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/files/json_file.h"

namespace pelita {

using nlohmann::json;

namespace {

/// Far beyond the 1280x720 canvas, and well within a float.
constexpr double kMaxCoordinate = 1e6;

/// One line's reader: every read names the key, and the first problem is the line's error.
struct LineReader {
    // A reference: the parsed JSON must outlive the reader.
    const json& j;
    std::string problem;

    // Returns false so that a check can return its result directly. Later problems do not replace
    // the first; an empty key leaves out the quoted prefix.
    bool fail(const std::string& key, const std::string& what) {
        if (problem.empty()) problem = (key.empty() ? "" : "\"" + key + "\": ") + what;
        return false;
    }

    bool coordinate(const json& v, const std::string& key, float& out) {
        // Written as !(... <= ...) so that a NaN would fail too.
        if (!v.is_number() || !(std::fabs(v.get<double>()) <= kMaxCoordinate))
            return fail(key, "expected a number from -1000000 to 1000000");
        out = static_cast<float>(v.get<double>());
        return true;
    }

    bool point(const json& v, const std::string& key, Vec2& out) {
        if (!v.is_array() || v.size() != 2) return fail(key, "expected [x, y] or an object path");
        return coordinate(v[0], key, out.x) && coordinate(v[1], key, out.y);
    }

    // Takes a string as an object path and anything else as [x, y]. The key must be present, since
    // indexing a const JSON object does not add a missing one; callers test contains() first. An
    // empty path is refused because Place uses it to mean "use the point".
    bool place(const std::string& key, Replay::Place& out) {
        const json& v = j[key];
        if (v.is_string()) {
            out.path = v.get<std::string>();
            if (out.path.empty()) return fail(key, "an object path cannot be empty");
            return true;
        }
        return point(v, key, out.point);
    }

    // Reads the number as a double, so 6.0 is accepted as 6 and 6.5 is refused. The range is
    // tested before the cast, which keeps the cast to int defined. The key must be present here
    // too.
    bool whole(const std::string& key, int& out, int min, int max) {
        const json& v = j[key];
        const double n = v.is_number() ? v.get<double>() : 0;
        if (!v.is_number() || !(n >= min && n <= max) || n != std::floor(n))
            return fail(key, "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max));
        out = static_cast<int>(n);
        return true;
    }
};

// "click" is another name for Tap, so nothing after this point tells the two apart.
std::optional<Replay::Type> typeNamed(const std::string& name) {
    static const std::pair<const char*, Replay::Type> kTypes[] = {
        {"down", Replay::Type::Down}, {"move", Replay::Type::Move}, {"up", Replay::Type::Up},
        {"key", Replay::Type::Key},   {"drag", Replay::Type::Drag}, {"tap", Replay::Type::Tap},
        {"click", Replay::Type::Tap}};
    for (const auto& [n, t] : kTypes)
        if (name == n) return t;
    return std::nullopt;
}

std::optional<Key> keyNamed(const std::string& name) {
    if (name == "space") return Key::Space;
    if (name == "escape") return Key::Escape;
    if (name == "back") return Key::Back;
    return std::nullopt;
}

/// The checked action of one line, or none with `r.problem` saying why.
std::optional<Replay::Action> readAction(LineReader& r) {
    const json& j = r.j;
    Replay::Action a;
    if (!j.is_object()) return r.fail("", "expected a JSON object"), std::nullopt;
    // Unlike whole(), this wants an unsigned integer in the JSON itself: -1 and 5.0 are both
    // refused. The tests run left to right, so the value is only read once it is known to be one.
    if (!j.contains("frame") || !j["frame"].is_number_unsigned() || j["frame"].get<std::uint64_t>() > Replay::kMaxFrame)
        return r.fail("frame", "needs a whole number from 0 to " + std::to_string(Replay::kMaxFrame)), std::nullopt;
    a.frame = j["frame"].get<std::uint64_t>();
    const auto type =
        j.contains("type") && j["type"].is_string() ? typeNamed(j["type"].get<std::string>()) : std::nullopt;
    if (!type) {
        const std::string given = j.contains("type") ? " '" + j["type"].dump() + "'" : "";
        return r.fail("type", "unknown type" + given + " (down, move, up, tap, click, drag or key)"), std::nullopt;
    }
    a.type = *type;
    if (j.contains("pointer") && !r.whole("pointer", a.pointer, 0, Replay::kMaxPointer)) return std::nullopt;
    switch (a.type) {
        case Replay::Type::Key: {
            a.key = Key::Space;
            // A key line without "key" presses space.
            if (!j.contains("key")) break;
            const auto key = j["key"].is_string() ? keyNamed(j["key"].get<std::string>()) : std::nullopt;
            if (!key) return r.fail("key", "expected \"space\", \"escape\" or \"back\""), std::nullopt;
            a.key = *key;
            break;
        }
        case Replay::Type::Drag:
            if (!j.contains("from") || !j.contains("to"))
                return r.fail("", "'drag' needs \"from\" and \"to\""), std::nullopt;
            // Both ends are required, and each may be a point or a path. Without "steps" or
            // "offset" the defaults of Action stand: 6 moves and no shift.
            if (!r.place("from", a.from) || !r.place("to", a.to)) return std::nullopt;
            if (j.contains("steps") && !r.whole("steps", a.steps, 1, Replay::kMaxSteps)) return std::nullopt;
            if (j.contains("offset") && !r.point(j["offset"], "offset", a.offset)) return std::nullopt;
            break;
        // Down, Move, Up and Tap all need one place. "at" wins when "x" and "y" are given as well,
        // and the separate coordinates can only name a point.
        default:
            if (j.contains("at")) {
                if (!r.place("at", a.at)) return std::nullopt;
            } else if (j.contains("x") || j.contains("y")) {
                if (!j.contains("x") || !j.contains("y")) return r.fail("", "needs both \"x\" and \"y\""), std::nullopt;
                if (!r.coordinate(j["x"], "x", a.at.point.x) || !r.coordinate(j["y"], "y", a.at.point.y))
                    return std::nullopt;
            } else {
                // Shows the type as the line wrote it, so a "click" is not reported as a "tap". It
                // is known to be a string, since typeNamed() accepted it.
                return r.fail("", "'" + j["type"].get<std::string>() + "' needs \"at\" ([x, y] or an object path)"),
                       std::nullopt;
            }
    }
    return a;
}

// Gives a point as it is and asks the world where a named object is now. False means that no
// living object has that path, and `out` is then left unchanged.
bool positionOf(World& world, const Replay::Place& p, Vec2& out) {
    if (p.path.empty()) {
        out = p.point;
        return true;
    }
    const SceneObject o = world.find(p.path);
    if (!o.alive()) return false;
    out = o.position().xy();
    return true;
}

std::string shownPlace(const Replay::Place& p) {
    return p.path.empty() ? "[" + std::to_string(p.point.x) + ", " + std::to_string(p.point.y) + "]" : p.path;
}

}  // namespace

// A bad line adds one error and is skipped while the rest are still read, so the caller must look
// at `errors` to know whether the replay is whole. Blank lines are passed over but counted, which
// keeps the reported numbers equal to those in the file.
Replay Replay::parse(std::istream& in, std::vector<std::string>& errors, const std::string& source) {
    Replay r;
    r.source_ = source;
    const std::string file = source.empty() ? "" : source + ": ";
    std::string line;
    std::uint64_t totalSteps = 0;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const std::string where = file + "replay line " + std::to_string(number) + ": ";
        if (line.size() > kMaxLineBytes) {
            errors.push_back(where + "longer than " + std::to_string(kMaxLineBytes) + " bytes");
            continue;
        }
        std::string why;
        const auto j = parseJson(line, why);
        if (!j) {
            errors.push_back(where + "not valid JSON: " + why);
            continue;
        }
        LineReader reader{*j, {}};
        auto action = readAction(reader);
        if (!action) {
            errors.push_back(where + reader.problem);
            continue;
        }
        if (action->type == Type::Drag) {
            // Summed over the whole file, as each drag may be within kMaxSteps and the total still
            // be huge: 100 drags of 10000 steps reach the limit exactly, and one more is refused.
            totalSteps += static_cast<std::uint64_t>(action->steps);
            if (totalSteps > kMaxTotalSteps) {
                errors.push_back(where + "\"steps\": the drags take more than " + std::to_string(kMaxTotalSteps) +
                                 " moves in all");
                continue;
            }
        }
        action->line = number;
        r.actions_.push_back(std::move(*action));
    }
    // Stable, so lines of the same frame keep their order in the file, such as a down before its
    // up. feed() relies on the sorting, since it stops at the first action that is not yet due.
    std::stable_sort(r.actions_.begin(), r.actions_.end(),
                     [](const Action& a, const Action& b) { return a.frame < b.frame; });
    return r;
}

// Looks at all actions, because the last one to start need not be the last to end: a drag at frame
// 100 with 50 steps ends at 151, after a tap at 120. An empty replay gives 0.
std::uint64_t Replay::lastFrame() const {
    std::uint64_t last = 0;
    for (const Action& a : actions_)
        last = std::max(last, a.frame + (a.type == Type::Drag ? static_cast<std::uint64_t>(a.steps) + 1 : 0));
    return last;
}

void Replay::expand(World& world, const Action& a) {
    const std::string where = (source_.empty() ? "" : source_ + ": ") + "replay line " + std::to_string(a.line) + ": ";
    switch (a.type) {
        case Type::Key:
            steps_.push_back({a.frame, Type::Key, 0, {}, a.key});
            return;
        case Type::Drag: {
            Vec2 from{}, to{};
            // Both ends are read when the drag starts, so an object that moves later does not bend
            // its path. If either is gone, nothing is queued and no pointer is left down.
            if (!positionOf(world, a.from, from) || !positionOf(world, a.to, to)) {
                world.log().error(where + "drag ends do not exist ('" + shownPlace(a.from) + "', '" + shownPlace(a.to) +
                                  "')");
                return;
            }
            // The offset shifts only the end: a target at (300, 200) with offset [10, -5] is
            // dropped at (310, 195).
            to.x += a.offset.x;
            to.y += a.offset.y;
            steps_.push_back({a.frame, Type::Down, a.pointer, from, Key::Other});
            // One move a frame along a straight line, with the release a frame after the last
            // move. At frame 100 with 6 steps, the press is at 100, the moves at 101 to 106 and
            // the release at 107. Since i starts at 1, no move repeats the press, and the last has
            // t = 1.
            for (int i = 1; i <= a.steps; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(a.steps);
                steps_.push_back({a.frame + static_cast<std::uint64_t>(i),
                                  Type::Move,
                                  a.pointer,
                                  {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t},
                                  Key::Other});
            }
            steps_.push_back({a.frame + static_cast<std::uint64_t>(a.steps) + 1, Type::Up, a.pointer, to, Key::Other});
            return;
        }
        default:
            break;
    }
    Vec2 pos{};
    if (!positionOf(world, a.at, pos)) {
        world.log().error(where + "no object at '" + shownPlace(a.at) + "'");
        return;
    }
    // Press and release fall in the same frame, and the stable sort in feed() keeps them in this
    // order.
    if (a.type == Type::Tap) {
        steps_.push_back({a.frame, Type::Down, a.pointer, pos, Key::Other});
        steps_.push_back({a.frame, Type::Up, a.pointer, pos, Key::Other});
    } else {
        steps_.push_back({a.frame, a.type, a.pointer, pos, Key::Other});
    }
}

void Replay::feed(World& world, std::uint64_t frame) {
    // Expand this frame's actions now, so object positions are read as they are at this frame.
    while (next_ < actions_.size() && actions_[next_].frame <= frame) expand(world, actions_[next_++]);
    // A running drag has steps waiting for later frames, so new steps must be merged among them.
    // Among steps of one frame, those expanded first go first.
    std::stable_sort(steps_.begin(), steps_.end(), [](const Step& a, const Step& b) { return a.frame < b.frame; });
    std::size_t used = 0;
    for (const Step& s : steps_) {
        if (s.frame > frame) break;
        ++used;
        switch (s.type) {
            case Type::Down:
                world.input().pointerDown(s.pointer, s.at);
                break;
            case Type::Move:
                world.input().pointerMove(s.pointer, s.at);
                break;
            case Type::Up:
                world.input().pointerUp(s.pointer, s.at);
                break;
            default:
                world.input().pressKey(s.key);
        }
    }
    // Removes just the steps handed over; the rest of a drag stays for the coming frames.
    steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(used));
}

}  // namespace pelita
