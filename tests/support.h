#pragma once

// Small helpers shared by the test files: a World with a hand-stepped clock, an observer that
// keeps every event, and ways to wire scripts by field name.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/access.h"
#include "platform/engine/world.h"
#include "platform/registry.h"
#include "platform/scene/scene_library.h"

namespace pelita::test {

inline std::filesystem::path assetsDir() { return std::filesystem::path(PELITA_TEST_DIR).parent_path() / "assets"; }
inline std::filesystem::path fixturesDir() { return std::filesystem::path(PELITA_TEST_DIR) / "fixtures"; }

/// Every scene the game ships.
inline std::vector<std::string> shippedScenes() { return SceneLibrary(assetsDir()).sceneNames(); }

/// A scene's name as a test's name: letters and digits, the rest '_'.
inline std::string sceneTestName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

/// Keeps every event of a World.
struct Recorder : WorldObserver {
    explicit Recorder(World& w) : world(w) { world.addObserver(this); }
    ~Recorder() override { world.removeObserver(this); }
    void onEvent(const WorldEvent& e) override {
        events.push_back(e);
        paths.push_back(world.pathOf(e.object));
    }
    /// How many events of `type` concern the object at `path`.
    int count(EventType type, const std::string& path) const {
        int n = 0;
        for (std::size_t i = 0; i < events.size(); ++i) n += events[i].type == type && paths[i] == path;
        return n;
    }
    int count(EventType type) const {
        int n = 0;
        for (const auto& e : events) n += e.type == type;
        return n;
    }
    World& world;
    std::vector<WorldEvent> events;
    std::vector<std::string> paths;
};

/// A World stepped by hand at 0.1 s a frame, with its log kept.
struct Harness {
    World world{WorldConfig{assetsDir(), std::nullopt}};
    static constexpr Ticks kStep = kTicksPerSecond / 10;

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) world.frame(kStep);
    }
    std::vector<std::string> log() const { return const_cast<World&>(world).log().lines(); }
    bool logged(const std::string& line) const {
        for (const auto& l : log())
            if (l == line) return true;
        return false;
    }
    SceneObject make(const std::string& name, Vec3 at = {}, const SceneObject& parent = {}) {
        SceneObject o = world.createObject(name, parent);
        dataOf(o).local = at;
        return o;
    }
    /// Adds the registered script `name` to `object`.
    Script* add(const SceneObject& object, const std::string& name) {
        const ScriptInfo* info = ScriptRegistry::global().find(name);
        EXPECT_NE(info, nullptr) << name;
        return world.addScript(object, *info);
    }
    /// Builds a scene written inline (already expanded) and expects it to be sound.
    void build(const nlohmann::json& doc) {
        SceneReport report;
        SceneLibrary::buildDocument(world, doc, report);
        for (const auto& p : report.problems) ADD_FAILURE() << p;
    }
};

inline void wire(World& world, Script& s, const std::string& field, const WireValue& v) {
    const FieldInfo* f = s.info().field(field);
    ASSERT_NE(f, nullptr) << field;
    world.wire(s, *f, v);
}
/// Binds `object`'s event to `handler` of the script called `script` on `target`.
inline void bind(const SceneObject& object, EventKind kind, const SceneObject& target, const std::string& script,
                 const std::string& handler) {
    Binding b;
    b.target = target;
    b.script = script;
    b.handler = handler;
    b.info = ScriptRegistry::global().find(script)->handler(handler);
    ASSERT_NE(b.info, nullptr) << handler;
    dataOf(object).events[static_cast<int>(kind)].push_back(b);
}

/// Drags with a finger from `from` to `to` in small moves and releases there.
inline void dragWithFinger(World& world, Vec2 from, Vec2 to, int finger = 1) {
    world.input().pointerDown(finger, from);
    for (int i = 1; i <= 4; ++i) {
        const float t = static_cast<float>(i) / 4;
        world.input().pointerMove(finger, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    world.input().pointerUp(finger, to);
}

/// A parameterised test's name from words: letters, digits and underscores only, so test
/// lists read the same in every build.
inline std::string testName(std::string words) {
    for (char& c : words)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return words.empty() ? std::string("none") : words;
}
/// Names a test after a string parameter.
struct NameOfString {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& info) const {
        return testName(std::string(info.param));
    }
};
/// Names a test after the order in which letters are placed, e.g. "order_2_1".
inline std::string orderName(const std::vector<int>& order) {
    std::string name = "order";
    for (int k : order) name += "_" + std::to_string(k);
    return name;
}

inline WireValue obj(const SceneObject& o) { return WireValue{.object = o}; }
inline WireValue clips(std::vector<SoundClip> c) { return WireValue{.clips = std::move(c)}; }
inline WireValue clip(const SoundClip& c) { return WireValue{.clip = c}; }

}  // namespace pelita::test
