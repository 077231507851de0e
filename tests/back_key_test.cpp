// The phone's back key and Escape on every shipped scene do what the screen's home button does:
// the same scene is asked for. The first screens and the rest screen, where there is no home to
// go back to, ask the platform to close the game instead, as apps do on their first screen.

#include <gtest/gtest.h>

#include <set>

#include "shipped_scene.h"

namespace pelita {
namespace {

using nlohmann::json;

constexpr int kPressAt = 3;  // built, started and showing its first panel
constexpr int kAfter = 30;

/// The screens with no home to go back to: back closes the game. The rest screen is left only
/// through the parents' gate.
const std::set<std::string> kFirstScreens = {"splash", "main", "istirahat"};
/// The intro film has no home button: back moves it on to the first menu, as a tap does.
const std::set<std::string> kWithoutHome = {"intro"};

/// The home button showing on the scene: a button carrying the house.
std::vector<std::string> homeButtons(World& world) {
    std::vector<std::string> out;
    world.visit([&](const SceneObject& o, int) {
        if (!world.get(o.id())->button || !o.activeInHierarchy()) return;
        for (const SceneObject& c : o.children())
            if (c.name() == "rumah") out.push_back(o.path());
    });
    return out;
}

struct Outcome {
    std::vector<std::string> loads;  // the scenes asked for after the press, in order
    bool quit = false;
};

Outcome press(const std::string& scene, const json& input) {
    test::ShippedScene play(scene, 1, input.dump() + "\n");
    play.frames(kPressAt + kAfter);
    Outcome out;
    for (const json& l : play.lines())
        if (l["event"] == "load_requested" && l["frame"].get<int>() >= kPressAt) out.loads.push_back(l["scene"]);
    out.quit = play.world.quitRequested();
    return out;
}

json key(const char* name) { return {{"frame", kPressAt}, {"type", "key"}, {"key", name}}; }

class BackKey : public ::testing::TestWithParam<std::string> {};

TEST_P(BackKey, DoesWhatTheHomeButtonDoes) {
    const std::string& scene = GetParam();
    std::vector<std::string> homes;
    {
        test::ShippedScene probe(scene);
        probe.frames(kPressAt);
        homes = homeButtons(probe.world);
    }
    if (kFirstScreens.count(scene)) {
        EXPECT_TRUE(homes.empty()) << scene << " has a home button: its back key should do what it does";
        for (const char* k : {"back", "escape"}) {
            SCOPED_TRACE(k);
            const Outcome back = press(scene, key(k));
            EXPECT_TRUE(back.loads.empty()) << scene << " opened " << back.loads.front();
            EXPECT_TRUE(back.quit);
        }
        return;
    }
    if (kWithoutHome.count(scene)) {
        EXPECT_TRUE(homes.empty()) << scene << " has a home button: its back key should do what it does";
        const Outcome tap = press(scene, {{"frame", kPressAt}, {"type", "tap"}, {"at", {640, 360}}});
        ASSERT_FALSE(tap.loads.empty()) << "a tap on " << scene << " opens nothing";
        for (const char* k : {"back", "escape"}) {
            SCOPED_TRACE(k);
            const Outcome back = press(scene, key(k));
            EXPECT_EQ(back.loads, tap.loads);
            EXPECT_FALSE(back.quit);
        }
        return;
    }
    ASSERT_EQ(homes.size(), 1u) << scene << " shows " << homes.size() << " home buttons";
    const Outcome home = press(scene, {{"frame", kPressAt}, {"type", "click"}, {"at", homes[0]}});
    ASSERT_FALSE(home.loads.empty()) << "the home button " << homes[0] << " opens nothing";
    EXPECT_FALSE(home.quit);
    for (const char* k : {"back", "escape"}) {
        SCOPED_TRACE(k);
        const Outcome back = press(scene, key(k));
        EXPECT_EQ(back.loads, home.loads);
        EXPECT_FALSE(back.quit);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, BackKey, ::testing::ValuesIn(test::shippedScenes()),
                         [](const auto& p) { return test::testName(p.param); });

}  // namespace
}  // namespace pelita
