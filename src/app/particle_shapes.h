#pragma once

#include <SDL.h>

namespace pelita {

/// The shapes a burst's sparkles are drawn with.
enum class SparkleShape { Dot, Star };

/// A soft white `shape` on a clear ground, `kSparkleShapeSize` pixels across, in RGBA; tinted
/// with the colour modulation when drawn. Null when the picture cannot be made. The caller
/// frees it.
inline constexpr int kSparkleShapeSize = 64;
SDL_Surface* sparkleShape(SparkleShape shape);

}  // namespace pelita
