#pragma once

#include <SDL.h>

#include <optional>

#include "app/texture_cache.h"

namespace pelita {

struct CanvasFit;

/// Where a picture lands on the output.
struct PlacedPicture {
    Texture texture;
    SDL_FRect box{};
};

/// On a screen held upright the canvas is a strip across the middle; the empty band above it
/// shows a picture of the device being turned sideways, so a child who cannot read knows what
/// to do. The game below stays playable. Nothing is shown on a wide screen.
std::optional<PlacedPicture> turnHint(TextureCache& cache, const CanvasFit& fit);

}  // namespace pelita
