#pragma once

// A picture in memory and SDL's software renderer drawing on it: how the headless runtime
// draws its screenshots, with no window and no X, pixel for pixel as in a real window.

#include <SDL.h>

#include <stdexcept>
#include <string>

namespace pelita::test {

struct SoftwareCanvas {
    explicit SoftwareCanvas(int w, int h, Uint32 format = SDL_PIXELFORMAT_RGBA32)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)),
          sdl(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr) {
        if (!sdl) {
            const std::string why = SDL_GetError();
            SDL_FreeSurface(surface);
            throw std::runtime_error("no software canvas: " + why);
        }
    }
    ~SoftwareCanvas() {
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    SDL_Surface* const surface;
    SDL_Renderer* const sdl;
};

}  // namespace pelita::test
