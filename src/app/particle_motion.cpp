#include "app/particle_motion.h"

#include <cmath>

namespace pelita {

namespace {

/// A well-mixed 32-bit hash: particles take their directions, speeds and colours from it, so a
/// burst looks the same every time it is drawn at the same moment.
std::uint32_t mix(std::uint32_t seed, std::uint32_t a, std::uint32_t b) {
    std::uint32_t h = seed ^ (a * 0x9E3779B9u) ^ (b * 0x85EBCA6Bu);
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}
float unit(std::uint32_t h) { return static_cast<float>(h >> 8) / static_cast<float>(1u << 24); }

// How a burst moves: out fast, slowed by the air, pulled down, fading at the end of its life.
constexpr float kGravity = 520;  // logical px / s^2
constexpr float kDrag = 1.8f;    // 1 / s

}  // namespace

void sparklesAt(const BurstShape& p, float t, std::vector<Sparkle>& out) {
    out.clear();
    if (p.colours == 0) return;
    const float travel = (1 - std::exp(-kDrag * t)) / kDrag;  // distance per unit of start speed
    for (int i = 0; i < p.count; ++i) {
        const auto n = static_cast<std::uint32_t>(i);
        const float life = static_cast<float>(p.lifetime) * (0.6f + 0.4f * unit(mix(p.seed, n, 1)));
        if (t > life) continue;
        const float angle = 2 * static_cast<float>(M_PI) * unit(mix(p.seed, n, 2));
        const float speed = p.speed * (0.35f + 0.65f * unit(mix(p.seed, n, 3)));
        // A little lift, so a burst opens upwards before it falls.
        const float vx = std::cos(angle) * speed, vy = std::sin(angle) * speed - 0.35f * p.speed;
        const float u = t / life;
        Sparkle s;
        s.x = vx * travel;
        s.y = vy * travel + 0.5f * kGravity * t * t;
        s.fade = 1 - u * u * u;
        s.size = p.size * (0.6f + 0.8f * unit(mix(p.seed, n, 4))) * (1 - 0.35f * u);
        s.colour = mix(p.seed, n, 5) % p.colours;
        s.round = i % 3 == 2;
        s.angle = (unit(mix(p.seed, n, 6)) - 0.5) * 720.0 * t;
        out.push_back(s);
    }
}

}  // namespace pelita
