/*
 * Draws a dot or a five-pointed star into a new white surface whose alpha alone carries the shape;
 * the caller frees it, and gets null when SDL cannot create it.
 */
#include "app/particle_shapes.h"

#include <cmath>

namespace pelita {

SDL_Surface* sparkleShape(SparkleShape shape) {
    constexpr int kSize = kSparkleShapeSize, kSamples = 4;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    const bool starShape = shape == SparkleShape::Star;
    // Corners of the star, outer and inner alternately, point up.
    float px[10], py[10];
    // Corners lie 36 degrees apart; corner 0 lands at (32, 3), the top, since y grows downwards.
    for (int i = 0; i < 10; ++i) {
        const float r = (i % 2 == 0 ? 30.0f : 13.0f);
        const float a = static_cast<float>(M_PI) * (-0.5f + static_cast<float>(i) / 5.0f);
        px[i] = 32 + r * std::cos(a);
        py[i] = 33 + r * std::sin(a);
    }
    auto inside = [&](float x, float y) {
        if (!starShape) return (x - 32) * (x - 32) + (y - 32) * (y - 32) <= 29.0f * 29.0f;
        // Each edge crossed to the right of the point flips the answer, so an odd count means
        // inside. A level edge fails the first test, which keeps the division from meeting zero.
        bool in = false;
        for (int i = 0, j = 9; i < 10; j = i++)
            if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]) in = !in;
        return in;
    };
    // Each pixel's alpha is the share of its 4 x 4 samples inside the shape: soft edges.
    SDL_LockSurface(s);
    for (int y = 0; y < kSize; ++y) {
        // Rows are stepped by pitch, which may be wider than the pixels.
        auto* row = reinterpret_cast<Uint8*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kSize; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += inside(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples,
                                   static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples);
            row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
            // 8 hits of 16 give 127, all 16 give 255.
            row[x * 4 + 3] = static_cast<Uint8>(hits * 255 / (kSamples * kSamples));
        }
    }
    SDL_UnlockSurface(s);
    return s;
}

}  // namespace pelita
