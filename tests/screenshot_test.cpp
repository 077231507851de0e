// What the renderer draws: the headless screenshots of a board, the backdrop out to the edges
// of any screen shape, repeatable particles, a soft card for a missing picture, and the sums
// behind it (canvas placement, animation poses, SVG shapes).

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>

#include "app/headless.h"
#include "app/renderer.h"
#include "app/svg_header.h"
#include "software_canvas.h"
#include "support.h"

namespace pelita {
namespace {

namespace fs = std::filesystem;

/// A picture read back as RGBA bytes.
struct Picture {
    // A failed load leaves the size at 0 by 0 and `px` empty. Otherwise `px` holds `h` rows of `w
    // * 4` bytes with no padding between them, which is what the index sums in at() count on.
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A file that
    // cannot be read therefore fails the test but still comes back as an empty picture, so check
    // the size before indexing it.
    static Picture load(const fs::path& file) {
        Picture p;
        SDL_Surface* raw = IMG_Load(file.string().c_str());
        EXPECT_NE(raw, nullptr) << file << ": " << IMG_GetError();
        if (!raw) return p;
        // Whatever pixel format the file decodes to, RGBA32 puts the bytes in memory as R, G, B, A
        // on any byte order, so channels 0 to 2 are always the colours.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        p.w = s->w;
        p.h = s->h;
        p.px.resize(static_cast<std::size_t>(p.w * p.h * 4));
        // Copied row by row because a surface's pitch may be larger than `w * 4`; one big copy
        // would carry any padding along and skew the picture.
        for (int y = 0; y < p.h; ++y)
            std::memcpy(&p.px[static_cast<std::size_t>(y * p.w * 4)],
                        static_cast<std::uint8_t*>(s->pixels) + y * s->pitch, static_cast<std::size_t>(p.w * 4));
        SDL_FreeSurface(s);
        return p;
    }
    // There is no bounds check: x must lie in 0..w-1 and y in 0..h-1. The pointer is into `px`, so
    // it lasts only as long as the picture.
    const std::uint8_t* at(int x, int y) const { return &px[static_cast<std::size_t>((y * w + x) * 4)]; }
    /// Mean absolute difference per channel between the rectangle of `a` centred on (ax, ay)
    /// and the one of `b` centred on (bx, by), both `size` across.
    static double difference(const Picture& a, int ax, int ay, const Picture& b, int bx, int by, int size) {
        double sum = 0;
        // Keep `size` even so that the samples match the divisor below: 150 runs from -75 to 74,
        // which is 150 steps. Both rectangles must lie wholly inside their pictures. Alpha is left
        // out, and the result ranges from 0 to 255.
        for (int dy = -size / 2; dy < size / 2; ++dy)
            for (int dx = -size / 2; dx < size / 2; ++dx)
                for (int c = 0; c < 3; ++c) sum += std::abs(a.at(ax + dx, ay + dy)[c] - b.at(bx + dx, by + dy)[c]);
        return sum / (3.0 * size * size);
    }
    std::size_t colours() const {
        std::set<std::uint32_t> seen;
        // Packs each pixel into one 0xRRGGBB key and skips alpha, so pixels that differ only in
        // opacity count as one colour.
        for (std::size_t i = 0; i < px.size(); i += 4)
            seen.insert(static_cast<std::uint32_t>(px[i] << 16 | px[i + 1] << 8 | px[i + 2]));
        return seen.size();
    }
};

class ScreenshotTest : public ::testing::Test {
protected:
    // Runs once, before the suite's first test, because SDL reads these variables when its
    // subsystems start. The final 1 overrides whatever the environment already had.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    /// Runs the headless game on `scene` and returns its last frame as a picture.
    Picture shoot(const std::string& scene, std::uint64_t frames, const std::string& replayLines = "", int w = 1280,
                  int h = 720) {
        const fs::path dir = fs::path(::testing::TempDir()) / "pelita-shots";
        fs::create_directories(dir);
        // The counter keeps shots with equal arguments apart: the particle test's first two would
        // otherwise both write "hewan2-55-1280x720" and the second would replace the first.
        const std::string name = scene + "-" + std::to_string(frames) + "-" + std::to_string(w) + "x" +
                                 std::to_string(h) + "-" + std::to_string(++shots_);
        Options o;
        o.mode = Options::Mode::Headless;
        o.scene = scene;
        o.frames = frames;
        // A fixed seed, so that two runs of the same scene and replay can be compared byte for
        // byte.
        o.seed = 3;
        o.width = w;
        o.height = h;
        o.screenshot = (dir / (name + ".png")).string();
        if (!replayLines.empty()) {
            o.replay = (dir / (name + ".jsonl")).string();
            // The unnamed stream is destroyed at the end of this statement, which flushes and
            // closes the file before the game opens it.
            std::ofstream(o.replay) << replayLines;
        }
        std::ostringstream err;
        EXPECT_EQ(runHeadless(o, test::assetsDir().string(), err), 0) << err.str();
        return Picture::load(o.screenshot);
    }
    // GoogleTest builds a new fixture for every test, so this restarts at 0 each time and only
    // tells apart the shots within one test.
    int shots_ = 0;
};

// hewan2: the bear waits at (1030, 560) and its shadow slot stands at (250, 250).
constexpr const char* kPlaceBear =
    R"({"frame": 5, "type": "drag", "from": "Board/beruang", "to": "Board/beruangitem"})";

TEST_F(ScreenshotTest, BoardShowsItsAnimalsAndAPlacedAnimalMovesOntoItsSlot) {
    const Picture before = shoot("hewan2", 30);
    // Stops here on a wrong size, since the rectangles below are indexed unchecked: around (1030,
    // 560) they reach x 955 to 1104 and y 485 to 634.
    ASSERT_EQ(before.w, 1280);
    ASSERT_EQ(before.h, 720);
    EXPECT_GT(before.colours(), 500u) << "a board is a picture, not a flat fill";

    // Long enough after the drop that the bear's sparkles have faded.
    const Picture after = shoot("hewan2", 90, kPlaceBear);
    constexpr int kInner = 150;  // inside the bear picture, away from its shadow's rim
    // Three comparisons are needed together. The first alone would also pass if the slot had
    // looked like the bear from the start; the second rules that out, and the third shows that the
    // bear moved rather than being copied.
    const double bearThenSlotNow = Picture::difference(before, 1030, 560, after, 250, 250, kInner);
    const double slotThenSlotNow = Picture::difference(before, 250, 250, after, 250, 250, kInner);
    const double bearSpotThenNow = Picture::difference(before, 1030, 560, after, 1030, 560, kInner);
    EXPECT_LT(bearThenSlotNow, 12) << "the slot now shows the bear as it stood at the start";
    EXPECT_GT(slotThenSlotNow, 40) << "the shadow is covered";
    EXPECT_GT(bearSpotThenNow, 40) << "the bear left its start";
}

TEST_F(ScreenshotTest, BackdropReachesTheEdgesOfEveryScreenShape) {
    struct Case {
        int w, h;
    };
    // 1024x768 leaves room above and below the 16:9 canvas, 1560x720 leaves it at the sides,
    // 1280x720 leaves none, and 720x1280 is a portrait screen with the most to fill.
    for (const Case& c : {Case{1024, 768}, Case{1560, 720}, Case{1280, 720}, Case{720, 1280}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const Picture p = shoot("hewan2", 2, "", c.w, c.h);
        ASSERT_EQ(p.w, c.w);
        ASSERT_EQ(p.h, c.h);
        for (auto [x, y] :
             {std::pair{0, 0}, {c.w - 1, 0}, {0, c.h - 1}, {c.w - 1, c.h - 1}, {c.w / 2, 0}, {0, c.h / 2}}) {
            const std::uint8_t* px = p.at(x, y);
            // The bytes are promoted to int before adding, so the sum can pass 255. More than 300
            // means the three channels average above 100.
            EXPECT_GT(px[0] + px[1] + px[2], 3 * 100) << "no dark band at " << x << "," << y;
        }
    }
}

TEST_F(ScreenshotTest, ParticlesInFlightDrawTheSameEveryTime) {
    // All three animals placed; the last drop is at frame 42 and the board's big burst (1.4 s)
    // is in the air a few frames later and gone by frame 150.
    std::ifstream in(fs::path(PELITA_TEST_DIR) / "replays" / "hewan.jsonl");
    // The extra parentheses round the first iterator matter: without them the line would declare a
    // function instead of a string.
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Picture a = shoot("hewan2", 55, all);
    const Picture b = shoot("hewan2", 55, all);
    const Picture settled = shoot("hewan2", 150, all);
    // Exact equality over every byte, alpha included. It would hold just as well with no particles
    // at all, which is why the next check wants the burst visible against the settled board.
    EXPECT_EQ(a.px, b.px);
    EXPECT_GT(Picture::difference(a, 640, 330, settled, 640, 330, 240), 4.0) << "the burst shows";
}

/// Draws a small world with the software renderer, as the screenshots do.
struct Canvas {
    // The default 640x360 is half the logical canvas, so logical (640, 360) is output pixel (320,
    // 180). The cache has to exist before the renderer, which is built on it.
    explicit Canvas(int w = 640, int h = 360) : canvas(w, h) {
        cache = std::make_unique<TextureCache>(sdl, test::assetsDir(), harness.world.log());
        renderer = std::make_unique<Renderer>(sdl, *cache);
    }
    void draw() {
        renderer->draw(harness.world);
        // SDL may queue drawing commands; at() reads the surface's memory directly, so the queue
        // must be carried out first.
        SDL_RenderFlush(sdl);
    }
    /// The pixel at a logical point.
    std::array<std::uint8_t, 3> at(float x, float y) const {
        const Vec2 p = renderer->fit().toOutput({x, y});
        // `pitch` counts bytes, hence the byte pointer. Fractions of an output pixel are cut off,
        // not rounded.
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + static_cast<int>(p.y) * surface->pitch;
        const std::uint8_t* px = row + static_cast<int>(p.x) * 4;
        return {px[0], px[1], px[2]};
    }
    // The order of the members matters. `surface` and `sdl` are copied out of `canvas` and so come
    // after it, and destruction runs backwards: renderer and cache go before the canvas and the
    // world whose log the cache was given.
    test::Harness harness;
    test::SoftwareCanvas canvas;
    SDL_Surface* const surface = canvas.surface;
    SDL_Renderer* const sdl = canvas.sdl;
    std::unique_ptr<TextureCache> cache;
    std::unique_ptr<Renderer> renderer;
};

TEST(RendererTest, AMissingPictureIsASoftCardLoggedOnce) {
    Canvas c;
    SceneObject o = c.harness.make("hilang", {640, 360});
    dataOf(o).size = {400, 300};
    dataOf(o).image = ImageData{.picture = c.harness.world.assets().picture("pictures/tidak-ada.svg")};
    c.harness.frames(1);
    c.draw();
    // The second draw asks for the same missing picture again, to show that it adds no second log
    // line.
    c.draw();
    int lines = 0;
    for (const auto& l : c.harness.log()) lines += l.find("pictures/tidak-ada.svg") != std::string::npos;
    EXPECT_EQ(lines, 1);
    // The 400x300 card covers x 440 to 840 and y 210 to 510, so (640, 360) is its middle and (100,
    // 100) is bare paper.
    const auto card = c.at(640, 360), paper = c.at(100, 100);
    EXPECT_NE(card, paper) << "the card shows where the picture should be";
    EXPECT_GT(card[0], 150) << "and it is soft, not black";
}

TEST(RendererTest, ChildrenFollowTheirParentsAnimationAndHiddenParentsHideThem) {
    Canvas c;
    SceneObject panel = c.harness.make("panel", {400, 360});
    SceneObject dot = c.harness.make("dot", {0, 0}, panel);
    dataOf(dot).size = {60, 60};
    dataOf(dot).image = ImageData{.color = {1, 0, 0, 1}};
    AnimationState slide{.name = "slide", .length = 1, .x = {{0, 0}, {1, 400}}};
    dataOf(panel).animation = AnimationData{.states = {slide}};
    c.harness.frames(6);  // 0.5 s into the slide: 200 px to the right
    c.draw();
    // The panel's 400 plus the slide's 200 puts the dot's centre at 600. It is 60 across, covering
    // 570 to 630, so its unanimated spot at 400 must be clear of red.
    EXPECT_EQ(c.at(600, 360), (std::array<std::uint8_t, 3>{255, 0, 0}));
    EXPECT_NE(c.at(400, 360), (std::array<std::uint8_t, 3>{255, 0, 0}));
    // Only the parent is hidden, and no frame passes before the next draw, so the dot would still
    // be at 600 if it ignored its parent.
    panel.hide();
    c.draw();
    EXPECT_NE(c.at(600, 360), (std::array<std::uint8_t, 3>{255, 0, 0}));
}

TEST(RendererTest, PreserveAspectFitsThePictureInsideItsBox) {
    // The bear is square; in a wide box it keeps its shape, centred, with paper either side.
    Canvas c;
    SceneObject o = c.harness.make("beruang", {640, 360});
    // The box covers x 340 to 940 and y 260 to 460. A square fitted into it is 200 across, from x
    // 540 to 740, so x 380 is inside the box but beside the picture.
    dataOf(o).size = {600, 200};
    dataOf(o).image = ImageData{.picture = c.harness.world.assets().picture("pictures/animals/bear.svg")};
    c.harness.frames(1);
    c.draw();
    const auto paper = c.at(20, 20);
    EXPECT_EQ(c.at(380, 360), paper);
    EXPECT_NE(c.at(640, 380), paper);
    dataOf(o).image->preserveAspect = false;
    c.draw();
    EXPECT_NE(c.at(380, 360), paper) << "stretched, it fills the box";
}

TEST(CanvasFitTest, ScalesToFitAndCentres) {
    struct Case {
        int w, h;
        float scale, x, y;
    };
    // The smaller of the two ratios sets the scale and the leftover is split in half. For 1024x768
    // that is 0.8 by width against about 1.07 by height; 720 * 0.8 = 576, and (768 - 576) / 2 =
    // 96.
    for (const Case& c : {Case{1280, 720, 1, 0, 0}, Case{2560, 1440, 2, 0, 0}, Case{1024, 768, 0.8f, 0, 96},
                          Case{1560, 720, 1, 140, 0}, Case{640, 720, 0.5f, 0, 180}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const CanvasFit f = CanvasFit::of(c.w, c.h);
        EXPECT_FLOAT_EQ(f.scale, c.scale);
        EXPECT_FLOAT_EQ(f.offsetX, c.x);
        EXPECT_FLOAT_EQ(f.offsetY, c.y);
        // Converts there and back at every shape; the tolerance below allows for float rounding.
        const Vec2 back = f.toLogical(f.toOutput({250, 560}).x, f.toOutput({250, 560}).y);
        EXPECT_NEAR(back.x, 250, 1e-3);
        EXPECT_NEAR(back.y, 560, 1e-3);
    }
}

TEST(AnimationPoseTest, KeyframesInterpolateHoldAndLoop) {
    const std::vector<Keyframe> keys{{0.5, 0}, {1.0, 10}, {2.0, 30}};
    struct Case {
        double t;
        float value;
    };
    // Before the first key its value holds, not the fallback of -1. At 0.75 the time is halfway
    // from 0.5 to 1.0, giving 5; at 1.5 halfway from 10 to 30, giving 20; after the last key 30
    // stays.
    for (const Case& c : {Case{0, 0}, Case{0.5, 0}, Case{0.75, 5}, Case{1.5, 20}, Case{2.0, 30}, Case{9, 30}})
        EXPECT_FLOAT_EQ(sampleKeyframes(keys, c.t, -1), c.value) << c.t;
    EXPECT_FLOAT_EQ(sampleKeyframes({}, 1, 0.25f), 0.25f);

    AnimationState pulse{.name = "pulse", .length = 2, .loop = true, .scale = {{0, 1}, {1, 2}, {2, 1}}};
    AnimationState once = pulse;
    once.loop = false;
    AnimationData a{.states = {pulse, once}, .current = 0, .stateStart = secondsToTicks(10)};
    EXPECT_FLOAT_EQ(samplePose(a, secondsToTicks(10.5)).scale, 1.5f);
    // 3.5 s have passed since the start at 10 s. Wrapped at length 2 that is 1.5 s, halfway back
    // from 2 to 1; unwrapped, the scale would be 1.
    EXPECT_FLOAT_EQ(samplePose(a, secondsToTicks(13.5)).scale, 1.5f) << "wraps when looping";
    EXPECT_FLOAT_EQ(samplePose(a, secondsToTicks(10.5)).alpha, 1) << "no alpha keys: fully shown";
    a.current = 1;
    EXPECT_FLOAT_EQ(samplePose(a, secondsToTicks(13.5)).scale, 1) << "held at its end otherwise";
}

TEST(AnimationPoseTest, AlongMovesTheWayItsReachLeadsOnTopOfItsOwnOffsets) {
    AnimationState show{.name = "show", .length = 2, .loop = true, .y = {{0, -10}}, .along = {{0, 0}, {1, 1}}};
    AnimationData a{.states = {show}, .current = 0, .stateStart = 0, .reach = {200, -100}};
    // At 0.5 s `along` is 0.5, so x is 200 * 0.5 = 100. The single y key holds -10 throughout, and
    // -100 * 0.5 is added to it, giving -60.
    const AnimationPose half = samplePose(a, secondsToTicks(0.5));
    EXPECT_FLOAT_EQ(half.x, 100);
    EXPECT_FLOAT_EQ(half.y, -60);
    a.reach = {};
    EXPECT_FLOAT_EQ(samplePose(a, secondsToTicks(0.5)).x, 0) << "no reach: it stays";
}

TEST(SvgAspectTest, ReadsTheShapeFromTheHeader) {
    struct Case {
        const char* svg;
        float aspect;
    };
    // The viewBox wins over width and height: 36 / 18 gives 2 although the first case's size is
    // square. Commas, a "px" suffix and single quotes are accepted; a percentage or a text without
    // an svg tag gives 0, meaning no shape known.
    for (const Case& c :
         {Case{R"(<svg width="256" height="256" viewBox="0 0 36 18">)", 2},
          Case{R"(<?xml version="1.0"?><svg xmlns="x" viewBox="0,0,1280,720">)", 1280.0f / 720},
          Case{R"(<svg width="300px" height='100px'>)", 3}, Case{R"(<svg width="100%">)", 0}, Case{"<html>", 0}})
        EXPECT_FLOAT_EQ(svgAspect(c.svg), c.aspect) << c.svg;
}

}  // namespace
}  // namespace pelita
