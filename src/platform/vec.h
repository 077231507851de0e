#pragma once

#include <cmath>

namespace pelita {

/// A point or offset on the logical canvas, in screen pixels.
struct Vec2 {
    float x = 0, y = 0;
    // A constructor rather than an aggregate: clang 14 has no Vec2(x, y) for aggregates yet.
    Vec2() = default;
    Vec2(float x_, float y_) : x(x_), y(y_) {}
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

/// A position in screen pixels; z only orders nothing but still counts in distances.
struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3() = default;
    Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Dropping z and adding z = 0 are the conversions the boards rely on.
    explicit Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
    Vec2 xy() const { return {x, y}; }
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

/// Euclidean distance over all three coordinates, in float like the snap test.
inline float distance(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

inline float distance(const Vec2& a, const Vec2& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace pelita
