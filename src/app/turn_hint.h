#pragma once

#include <SDL.h>

namespace pelita {

class TextureCache;
struct CanvasFit;

/// On a screen held upright the canvas is a strip across the middle; the empty band above it
/// shows a picture of the device being turned sideways, so a child who cannot read knows what
/// to do. The game below stays playable. Nothing is drawn on a wide screen.
void drawTurnHint(SDL_Renderer* renderer, TextureCache& cache, const CanvasFit& fit);

}  // namespace pelita
