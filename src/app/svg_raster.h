#pragma once

#include <SDL.h>

#include <string>

namespace pelita {

/// How a picture fills the size it is asked for.
enum class PictureFit {
    Keep,    // the file's shape inside the size (the raster may be a pixel narrower one way)
    Stretch  // exactly the size, the file's shape stretched to it
};

/// The longest side a picture is rasterised at.
inline constexpr int kMaxRasterSide = 4096;

/// The SVG `svg`, whose width over height is `aspect`, rasterised for `width` x `height`
/// pixels (each from 1 to kMaxRasterSide) as `fit` says; null when it cannot be read (the
/// reason in IMG_GetError). SDL_image keeps the file's shape, so a stretched picture is drawn
/// over the whole size in that shape, then squeezed to the size once: sharper than spreading a
/// smaller one. The caller frees it.
SDL_Surface* rasteriseSvg(const std::string& svg, float aspect, int width, int height, PictureFit fit);

}  // namespace pelita
