// A burst's sparkles: where each is at a moment of the burst, and the two shapes they are drawn
// with.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/particle_motion.h"
#include "app/particle_shapes.h"

namespace pelita {
namespace {

const BurstShape kBurst{24, 0.9, 260, 14, 77, 3};

std::vector<Sparkle> at(const BurstShape& burst, float t) {
    std::vector<Sparkle> out;
    sparklesAt(burst, t, out);
    return out;
}

TEST(SparkleMotion, TheSameBurstAtTheSameMomentLooksTheSameAndAnotherSeedOtherwise) {
    const std::vector<Sparkle> once = at(kBurst, 0.3f), again = at(kBurst, 0.3f);
    ASSERT_EQ(once.size(), again.size());
    for (std::size_t i = 0; i < once.size(); ++i) {
        EXPECT_EQ(once[i].x, again[i].x);
        EXPECT_EQ(once[i].y, again[i].y);
        EXPECT_EQ(once[i].angle, again[i].angle);
        EXPECT_EQ(once[i].colour, again[i].colour);
    }
    BurstShape other = kBurst;
    other.seed = 78;
    const std::vector<Sparkle> elsewhere = at(other, 0.3f);
    ASSERT_FALSE(elsewhere.empty());
    EXPECT_NE(elsewhere[0].x, once[0].x);
}

TEST(SparkleMotion, AllStartAtTheCentreWholeAndDieOutWithinTheLifetime) {
    const std::vector<Sparkle> start = at(kBurst, 0);
    ASSERT_EQ(start.size(), 24u);
    for (std::size_t i = 0; i < start.size(); ++i) {
        EXPECT_EQ(start[i].x, 0);
        EXPECT_EQ(start[i].y, 0);
        EXPECT_EQ(start[i].fade, 1);
        EXPECT_GE(start[i].size, 0.6f * 14);
        EXPECT_LE(start[i].size, 1.4f * 14);
        EXPECT_LT(start[i].colour, 3u);
        EXPECT_EQ(start[i].round, i % 3 == 2) << "every third is a dot, the rest stars";
    }
    // Fewer live as time goes on, each fainter than at its start, and none past the lifetime.
    std::size_t before = start.size();
    for (const float t : {0.2f, 0.5f, 0.7f, 0.85f}) {
        const std::vector<Sparkle> now = at(kBurst, t);
        EXPECT_LE(now.size(), before) << t;
        for (const Sparkle& s : now) EXPECT_LT(s.fade, 1) << t;
        before = now.size();
    }
    EXPECT_LT(at(kBurst, 0.85f).size(), start.size()) << "the shorter-lived are gone";
    EXPECT_TRUE(at(kBurst, 0.91f).empty());
}

float meanHeight(const std::vector<Sparkle>& sparkles) {
    float sum = 0;
    for (const Sparkle& s : sparkles) sum += s.y;
    return sparkles.empty() ? 0 : sum / static_cast<float>(sparkles.size());
}

TEST(SparkleMotion, ABurstOpensUpwardsThenFalls) {
    // Screen y grows downwards: first the lift carries them up, later gravity brings them down.
    const float early = meanHeight(at(kBurst, 0.1f)), late = meanHeight(at(kBurst, 0.5f));
    EXPECT_LT(early, 0);
    EXPECT_GT(late, early);
    EXPECT_GT(late, 0);
}

TEST(SparkleMotion, ABurstWithNoColoursOrNoSparklesShowsNone) {
    BurstShape none = kBurst;
    none.colours = 0;
    EXPECT_TRUE(at(none, 0.1f).empty());
    none = kBurst;
    none.count = 0;
    EXPECT_TRUE(at(none, 0.1f).empty());
}

struct Shape {
    explicit Shape(SparkleShape kind) : surface(sparkleShape(kind), SDL_FreeSurface) {}
    Uint8 alpha(int x, int y) const {
        const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        return p[3];
    }
    bool white(int x, int y) const {
        const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        return p[0] == 255 && p[1] == 255 && p[2] == 255;
    }
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface;
};

TEST(SparkleShapes, AreWhiteOnClearAndTheirOwnShape) {
    const Shape dot(SparkleShape::Dot), star(SparkleShape::Star);
    for (const Shape* s : {&dot, &star}) {
        ASSERT_TRUE(s->surface);
        EXPECT_EQ(s->surface->w, kSparkleShapeSize);
        EXPECT_EQ(s->surface->h, kSparkleShapeSize);
        EXPECT_EQ(s->surface->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
        EXPECT_EQ(s->alpha(32, 32), 255) << "solid at the centre";
        EXPECT_EQ(s->alpha(0, 0), 0) << "clear in the corner";
        EXPECT_TRUE(s->white(32, 32));
    }
    // The dot is round: the same at its top and bottom, left and right.
    EXPECT_EQ(dot.alpha(32, 5), dot.alpha(32, 58));
    EXPECT_EQ(dot.alpha(5, 32), dot.alpha(58, 32));
    EXPECT_EQ(dot.alpha(32, 58), 255);
    // The star points up: solid near its top point, clear below its centre between two points.
    EXPECT_GT(star.alpha(32, 6), 200);
    EXPECT_EQ(star.alpha(32, 58), 0);
    // Its edges are soft: some pixels are neither clear nor solid.
    int soft = 0;
    for (int y = 0; y < kSparkleShapeSize; ++y)
        for (int x = 0; x < kSparkleShapeSize; ++x) soft += star.alpha(x, y) > 0 && star.alpha(x, y) < 255;
    EXPECT_GT(soft, 20);
}

}  // namespace
}  // namespace pelita
