#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>

namespace pelita {

/// One drawing call of a frame. A frame is written down first and drawn after, so that a frame
/// that would look exactly like the one on screen need not be drawn or shown at all.
struct DrawOp {
    enum class Kind : std::uint8_t {
        Clear,    // the whole output in `colour`
        Copy,     // `texture` into the rectangle
        Turned,   // the same, turned by `angle` degrees about its centre
        Fill,     // the rectangle in `colour`
        Outline,  // its edge in `colour`
    };
    Kind kind = Kind::Copy;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    std::array<std::uint8_t, 4> colour{255, 255, 255, 255};  // a copy's colour and alpha modulation
    SDL_Texture* texture = nullptr;
    std::uint64_t serial = 0;  // which texture, even one made where a freed one stood
    float x = 0, y = 0, w = 0, h = 0;
    double angle = 0;

    bool operator==(const DrawOp&) const = default;
};

}  // namespace pelita
