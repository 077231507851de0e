// Drawing only what changed: a frame the software renderer draws in part, over the pixels the
// frame before left, shows exactly what the same frame drawn whole shows; and a frame in which
// only a small thing moved leaves the rest of the output alone. Textures made in the output's
// own channel order blend as those made in the pictures' order did.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

#include "app/renderer.h"
#include "app/texture_cache.h"
#include "platform/record/replay.h"
#include "platform/scene/scene_library.h"
#include "software_canvas.h"
#include "support.h"

namespace pelita {
namespace {

constexpr Ticks kStep = kTicksPerSecond / 60;

/// A software renderer on a picture in memory, with a cache of its own.
struct Output {
    Output(Log& log, Uint32 format, bool ownOrder) : canvas(1280, 720, format) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        cache = std::make_unique<TextureCache>(sdl, test::assetsDir(), log);
        if (ownOrder) cache->setOutputFormat(format);
        renderer = std::make_unique<Renderer>(sdl, *cache);
    }
    bool draw(const World& world, bool onlyIfChanged) {
        const bool drew = renderer->draw(world, onlyIfChanged);
        SDL_RenderFlush(sdl);
        return drew;
    }
    Uint32& pixel(int x, int y) const {
        return *reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 4);
    }
    /// The colour channels of every pixel, in R, G, B order whatever the format.
    std::vector<Uint8> colours() const {
        std::vector<Uint8> out;
        out.reserve(static_cast<std::size_t>(surface->w * surface->h * 3));
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x) {
                Uint8 r = 0, g = 0, b = 0;
                SDL_GetRGB(pixel(x, y), surface->format, &r, &g, &b);
                out.insert(out.end(), {r, g, b});
            }
        return out;
    }
    test::SoftwareCanvas canvas;
    SDL_Surface* const surface = canvas.surface;
    SDL_Renderer* const sdl = canvas.sdl;
    std::unique_ptr<TextureCache> cache;
    std::unique_ptr<Renderer> renderer;
};

/// A shipped scene played at 60 frames a second with a replay's input.
struct Play {
    explicit Play(const std::string& scene, const std::string& replayText = "") {
        library.attach(world);
        world.random().seed(7);
        std::istringstream in(replayText);
        std::vector<std::string> problems;
        replay = Replay::parse(in, problems);
        EXPECT_TRUE(problems.empty());
        world.loadScene(scene);
    }
    void step() {
        replay.feed(world, frame);
        world.frame(frame++ == 0 ? 0 : kStep);
    }
    World world{WorldConfig{test::assetsDir(), std::nullopt}};
    SceneLibrary library{test::assetsDir()};
    Replay replay;
    std::uint64_t frame = 0;
};

struct Case {
    const char* name;
    const char* scene;
    const char* replay;
    int frames;
};

// kata-a: the question mark bobs on whole pixels. kata-bola: two hands bob and the rings on
// the empty places pulse (scaled every frame). hewan2: a bear held (lifted, larger, with its
// shadow), let go away from its place (it glides back over the board), then put on its shadow
// (a burst of turned stars); kata-apel: two letters placed, the feedback panel comes up with
// its pulsing star and the word.
const Case kCases[] = {
    {"BobbingQuestionMark", "kata-a", "", 90},
    {"HandsAndPulsingRings", "kata-bola", "", 90},
    {"HeldGlidingAndPlacedBear", "hewan2",
     R"({"frame": 5, "type": "down", "pointer": 1, "at": [1030, 560]})"
     "\n"
     R"({"frame": 12, "type": "move", "pointer": 1, "at": [800, 420]})"
     "\n"
     R"({"frame": 20, "type": "up", "pointer": 1, "at": [800, 420]})"
     "\n"
     R"({"frame": 60, "type": "drag", "from": "Board/beruang", "to": "Board/beruangitem"})"
     "\n",
     130},
    {"FinishedWord", "kata-apel",
     R"({"frame": 10, "type": "drag", "from": "Board/huruf1", "to": "Board/huruf1item"})"
     "\n"
     R"({"frame": 30, "type": "drag", "from": "Board/huruf2", "to": "Board/huruf2item"})"
     "\n",
     120},
};

class PartialRedraw : public ::testing::TestWithParam<Case> {};

TEST_P(PartialRedraw, AFrameDrawnWhereItChangedHasThePixelsOfOneDrawnWhole) {
    const Case& c = GetParam();
    Play play(c.scene, c.replay);
    Output part(play.world.log(), SDL_PIXELFORMAT_RGB888, true), whole(play.world.log(), SDL_PIXELFORMAT_RGB888, true);
    int inPart = 0, drawn = 0;
    for (int f = 0; f < c.frames; ++f) {
        play.step();
        const bool drew = part.draw(play.world, true);
        whole.draw(play.world, false);
        drawn += drew;
        inPart += drew && part.renderer->drewPart();
        if (std::memcmp(part.surface->pixels, whole.surface->pixels,
                        static_cast<std::size_t>(part.surface->pitch * part.surface->h)) != 0) {
            ADD_FAILURE() << "frame " << f << " differs from the frame drawn whole";
            break;
        }
    }
    EXPECT_GT(inPart, 5) << "of " << drawn << " frames drawn";
}

INSTANTIATE_TEST_SUITE_P(Shipped, PartialRedraw, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// kata-a's question mark bobs at the top of the board: a frame in which only it moved draws
// again only around it, and a mark made on the output far from it stays.
TEST(PartialRedrawTest, AFrameWhereOnlyTheQuestionMarkMovedLeavesTheRestOfTheOutputAlone) {
    Play play("kata-a");
    Output out(play.world.log(), SDL_PIXELFORMAT_RGB888, true);
    play.step();
    ASSERT_TRUE(out.draw(play.world, true));
    const Uint32 mark = SDL_MapRGB(out.surface->format, 255, 0, 255);
    out.pixel(640, 700) = mark;
    out.pixel(5, 360) = mark;
    int drew = 0;
    for (int f = 0; f < 30; ++f) {
        play.step();
        drew += out.draw(play.world, true);
    }
    ASSERT_GT(drew, 3) << "the question mark moved";
    EXPECT_EQ(out.pixel(640, 700), mark) << "the bottom of the board was not drawn again";
    EXPECT_EQ(out.pixel(5, 360), mark) << "nor its left edge";
    long area = 0;
    for (const SDL_Rect& r : out.renderer->drawnRegions()) area += static_cast<long>(r.w) * r.h;
    EXPECT_LT(area, 1280L * 720 / 10) << "the question mark is a small part of the board";
    // Drawn whole, the frame overwrites everything.
    out.draw(play.world, false);
    EXPECT_NE(out.pixel(640, 700), mark);
}

// The window asks for its picture again (shown, resized): the frame is drawn whole even when
// it is the one drawn last.
TEST(PartialRedrawTest, AFrameAskedForWholeIsDrawnWholeAndTheOutputSaysSo) {
    Play play("kata-a");
    Output out(play.world.log(), SDL_PIXELFORMAT_RGB888, true);
    play.step();
    out.draw(play.world, true);
    ASSERT_EQ(out.renderer->drawnRegions().size(), 1u);
    EXPECT_FALSE(out.renderer->drewPart());
    const SDL_Rect all = out.renderer->drawnRegions().front();
    EXPECT_EQ(all.w * all.h, 1280 * 720);
    EXPECT_FALSE(out.draw(play.world, true)) << "nothing changed";
    EXPECT_TRUE(out.draw(play.world, false));
    EXPECT_FALSE(out.renderer->drewPart());
    out.renderer->invalidate();
    EXPECT_TRUE(out.draw(play.world, true));
    EXPECT_FALSE(out.renderer->drewPart()) << "the output lost its picture";
}

// Pictures and texts made in the output's own channel order (alpha kept where the picture has
// it) draw the finished word board as those made in the pictures' order: within a level or two
// of rounding per channel, blended panel, pulsing star and tinted word included.
TEST(TextureFormatTest, TexturesInTheOutputsOrderDrawTheBoardAsBefore) {
    Play play("kata-apel", kCases[3].replay);
    Output own(play.world.log(), SDL_PIXELFORMAT_RGB888, true), given(play.world.log(), SDL_PIXELFORMAT_RGB888, false);
    for (int f = 0; f < 120; ++f) play.step();
    own.draw(play.world, false);
    given.draw(play.world, false);
    int alpha = 0, opaque = 0;
    for (const DrawOp& op : own.renderer->lastFrame()) {
        if (op.kind != DrawOp::Kind::Copy) continue;
        Uint32 format = 0;
        SDL_QueryTexture(op.texture, &format, nullptr, nullptr, nullptr);
        EXPECT_TRUE(format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888)
            << SDL_GetPixelFormatName(format);
        alpha += format == SDL_PIXELFORMAT_ARGB8888;
        opaque += format == SDL_PIXELFORMAT_RGB888;
    }
    EXPECT_GT(alpha, 10) << "pictures and texts keep their alpha";
    EXPECT_GE(opaque, 1) << "the backdrop has none to keep";
    const std::vector<Uint8> a = own.colours(), b = given.colours();
    ASSERT_EQ(a.size(), b.size());
    int worst = 0;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int d = std::abs(a[i] - b[i]);
        worst = std::max(worst, d);
        sum += d;
    }
    // SDL's blend for pictures in the output's order divides by 256 where the other divides
    // by 255: a few levels at most, on the edges of what is blended.
    EXPECT_LE(worst, 4);
    EXPECT_LT(sum / static_cast<double>(a.size()), 0.05) << "worst " << worst;
}

}  // namespace
}  // namespace pelita
