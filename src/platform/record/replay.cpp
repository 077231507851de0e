#include "platform/record/replay.h"

#include <algorithm>

namespace pelita {

using nlohmann::json;

namespace {

bool positionOf(World& world, const json& v, Vec2& out) {
    if (v.is_string()) {
        const SceneObject o = world.find(v.get<std::string>());
        if (!o.alive()) return false;
        out = o.position().xy();
        return true;
    }
    if (v.is_array() && v.size() >= 2 && v[0].is_number() && v[1].is_number()) {
        out = {v[0].get<float>(), v[1].get<float>()};
        return true;
    }
    return false;
}

Key keyNamed(const std::string& name) {
    if (name == "space") return Key::Space;
    if (name == "escape") return Key::Escape;
    if (name == "back") return Key::Back;
    return Key::Other;
}

}  // namespace

Replay Replay::parse(std::istream& in, std::vector<std::string>& errors) {
    Replay r;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const std::string where = "replay line " + std::to_string(number) + ": ";
        json j;
        try {
            j = json::parse(line);
        } catch (const json::parse_error& e) {
            errors.push_back(where + "not valid JSON: " + e.what());
            continue;
        }
        if (!j.is_object() || !j.contains("frame") || !j["frame"].is_number_unsigned() || !j.contains("type") ||
            !j["type"].is_string()) {
            errors.push_back(where + "needs \"frame\" (a whole number from 0) and \"type\"");
            continue;
        }
        static const char* kTypes[] = {"down", "move", "up", "key", "drag", "tap", "click"};
        const std::string type = j["type"].get<std::string>();
        if (std::none_of(std::begin(kTypes), std::end(kTypes), [&](const char* t) { return type == t; })) {
            errors.push_back(where + "unknown type '" + type + "'");
            continue;
        }
        const bool needsAt = type == "down" || type == "move" || type == "up" || type == "tap" || type == "click";
        if (needsAt && !j.contains("at") && !(j.contains("x") && j.contains("y"))) {
            errors.push_back(where + "'" + type + "' needs \"at\" ([x, y] or an object path)");
            continue;
        }
        if (type == "drag" && (!j.contains("from") || !j.contains("to"))) {
            errors.push_back(where + "'drag' needs \"from\" and \"to\"");
            continue;
        }
        j["line"] = number;
        r.actions_.push_back(std::move(j));
    }
    std::stable_sort(r.actions_.begin(), r.actions_.end(), [](const json& a, const json& b) {
        return a["frame"].get<std::uint64_t>() < b["frame"].get<std::uint64_t>();
    });
    return r;
}

std::uint64_t Replay::lastFrame() const {
    std::uint64_t last = 0;
    for (const json& a : actions_) {
        std::uint64_t end = a["frame"].get<std::uint64_t>();
        if (a["type"] == "drag") end += static_cast<std::uint64_t>(a.value("steps", 6)) + 1;
        last = std::max(last, end);
    }
    return last;
}

void Replay::feed(World& world, std::uint64_t frame) {
    // Expand this frame's actions now, so object positions are read as they are at this frame.
    while (next_ < actions_.size() && actions_[next_]["frame"].get<std::uint64_t>() <= frame) {
        const json& a = actions_[next_++];
        const std::string type = a["type"].get<std::string>();
        const int pointer = a.value("pointer", 1);
        const std::uint64_t at = a["frame"].get<std::uint64_t>();
        Vec2 pos{};
        if (a.contains("at")) {
            if (!positionOf(world, a["at"], pos)) {
                world.log().error("replay line " + std::to_string(a["line"].get<int>()) + ": no object at '" +
                                  a["at"].dump() + "'");
                continue;
            }
        } else if (a.contains("x")) {
            pos = {a["x"].get<float>(), a["y"].get<float>()};
        }
        if (type == "key") {
            steps_.push_back({at, "key", 0, {}, keyNamed(a.value("key", std::string("space")))});
        } else if (type == "tap" || type == "click") {
            steps_.push_back({at, "down", pointer, pos, Key::Other});
            steps_.push_back({at, "up", pointer, pos, Key::Other});
        } else if (type == "drag") {
            Vec2 from{}, to{};
            if (!positionOf(world, a["from"], from) || !positionOf(world, a["to"], to)) {
                world.log().error("replay line " + std::to_string(a["line"].get<int>()) + ": drag ends do not exist");
                continue;
            }
            if (a.contains("offset") && a["offset"].is_array() && a["offset"].size() == 2) {
                to.x += a["offset"][0].get<float>();
                to.y += a["offset"][1].get<float>();
            }
            const int steps = std::max(1, a.value("steps", 6));
            steps_.push_back({at, "down", pointer, from, Key::Other});
            for (int i = 1; i <= steps; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(steps);
                steps_.push_back({at + static_cast<std::uint64_t>(i),
                                  "move",
                                  pointer,
                                  {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t},
                                  Key::Other});
            }
            steps_.push_back({at + static_cast<std::uint64_t>(steps) + 1, "up", pointer, to, Key::Other});
        } else {
            steps_.push_back({at, type, pointer, pos, Key::Other});
        }
    }
    std::stable_sort(steps_.begin(), steps_.end(), [](const Step& a, const Step& b) { return a.frame < b.frame; });
    std::size_t used = 0;
    for (const Step& s : steps_) {
        if (s.frame > frame) break;
        ++used;
        if (s.type == "down")
            world.input().pointerDown(s.pointer, s.at);
        else if (s.type == "move")
            world.input().pointerMove(s.pointer, s.at);
        else if (s.type == "up")
            world.input().pointerUp(s.pointer, s.at);
        else if (s.type == "key")
            world.input().pressKey(s.key);
    }
    steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(used));
}

}  // namespace pelita
