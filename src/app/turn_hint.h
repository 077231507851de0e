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

/// True while the game waits for the screen to be turned sideways: a touch screen (a phone or
/// tablet, as the front end says: `device::has("touch")`) held upright. The board, fitted into
/// such a screen, is a strip a few centimetres high with buttons too small for a child's
/// finger, so it is neither drawn nor touched until the screen is turned. A desktop window
/// made taller than wide still plays in its strip.
bool waitsForTurn(const CanvasFit& fit);

/// On a screen held upright, a picture of the device being turned sideways, so a child who
/// cannot read knows what to do: alone in the middle of the screen while the game waits for
/// the turn, else in the empty band above the strip the board lies in. Nothing on a wide screen.
std::optional<PlacedPicture> turnHint(TextureCache& cache, const CanvasFit& fit);

}  // namespace pelita
