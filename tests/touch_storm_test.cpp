// Touch storms over every shipped scene: many fingers at once, moves and releases far outside
// the window, the mouse in between, and taps while a scene load is pending. Afterwards no
// finger or press is left hanging and the log holds no error.

#include <SDL.h>
#include <gtest/gtest.h>

#include <random>

#include "app/input_mapper.h"
#include "support.h"

namespace pelita {
namespace {

constexpr int kFingers = 10;

class TouchStorm : public ::testing::TestWithParam<std::string> {
protected:
    SDL_Event finger(Uint32 type, int finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = 5000 + finger * 31;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    SDL_Event mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
};

TEST_P(TouchStorm, LeavesNothingStuckAndNoError) {
    SceneLibrary library(test::assetsDir());
    World world{WorldConfig{test::assetsDir(), std::nullopt}};
    library.attach(world);
    world.random().seed(5);
    test::Recorder rec(world);
    InputMapper mapper(world);
    mapper.setWindowSize(1280, 720);
    const std::vector<std::string> scenes = library.sceneNames();
    world.loadScene(GetParam());
    world.frame(0);

    std::mt19937 random(static_cast<std::uint32_t>(std::hash<std::string>{}(GetParam())));
    std::uniform_real_distribution<float> place(-0.4f, 1.4f);  // a fifth of it outside the window
    std::uniform_int_distribution<int> pick(0, 99);
    bool down[kFingers] = {};
    bool mouseDown = false;
    for (int f = 0; f < 240; ++f) {
        // Now and then a load is asked for, and the storm goes on before it is applied.
        if (pick(random) < 4) world.loadScene(pick(random) < 50 ? GetParam() : scenes[pick(random) % scenes.size()]);
        for (int n = pick(random) % 12; n > 0; --n) {
            const int i = pick(random) % kFingers;
            const int what = pick(random);
            if (!down[i] || what < 20) {
                mapper.handle(finger(down[i] ? SDL_FINGERUP : SDL_FINGERDOWN, i, place(random), place(random)));
                down[i] = !down[i];
            } else {
                mapper.handle(finger(SDL_FINGERMOTION, i, place(random), place(random)));
            }
        }
        if (pick(random) < 10) {
            const int x = static_cast<int>(place(random) * 1280), y = static_cast<int>(place(random) * 720);
            const Uint32 type = pick(random) < 50 ? SDL_MOUSEMOTION
                                : mouseDown       ? SDL_MOUSEBUTTONUP
                                                  : SDL_MOUSEBUTTONDOWN;
            mapper.handle(mouse(type, x, y));
            if (type != SDL_MOUSEMOTION) mouseDown = type == SDL_MOUSEBUTTONDOWN;
        }
        world.frame(kTicksPerSecond / 60);
    }
    // Every finger lets go, most of them outside the window; the mouse too.
    for (int i = 0; i < kFingers; ++i)
        if (down[i]) mapper.handle(finger(SDL_FINGERUP, i, i % 2 ? -0.5f : 1.5f, 1.2f));
    mapper.handle(mouse(SDL_MOUSEBUTTONUP, 1500, -40));
    for (int f = 0; f < 120; ++f) world.frame(kTicksPerSecond / 60);

    EXPECT_GE(rec.count(EventType::LoadDone), 3) << "loads came in the middle of the storm";
    EXPECT_EQ(mapper.fingers(), 0u);
    EXPECT_FALSE(world.input().busy()) << "a press or a drag was left hanging";
    EXPECT_FALSE(world.input().pending());
    EXPECT_FALSE(world.sceneName().empty());
    EXPECT_EQ(world.log().errorCount(), 0);
    for (const auto& line : world.log().lines()) EXPECT_EQ(line.find("error"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(EveryShippedScene, TouchStorm, ::testing::ValuesIn(test::shippedScenes()),
                         test::sceneTestName);

}  // namespace
}  // namespace pelita
