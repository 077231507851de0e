#include "app/turn_hint.h"

#include <algorithm>
#include <cmath>

#include "app/canvas_fit.h"
#include "screens/device_facts.h"

namespace pelita {

bool waitsForTurn(const CanvasFit& fit) { return fit.height > fit.width && device::has("touch"); }

std::optional<PlacedPicture> turnHint(TextureCache& cache, const CanvasFit& fit) {
    if (fit.height <= fit.width) return std::nullopt;
    static const PictureInfo picture{"turn-device", "pictures/ui/turn-device.svg", true};
    const float width = static_cast<float>(fit.width), height = static_cast<float>(fit.height);
    // Alone, it takes half the screen's width; above the strip, what the band leaves.
    const bool alone = waitsForTurn(fit);
    const float band = alone ? height : fit.offsetY;
    const float side = alone ? width * 0.5f : std::min(band * 0.8f, width * 0.6f);
    if (side < 24) return std::nullopt;  // too little room to say anything
    const int px = static_cast<int>(std::lround(side));
    const Texture t = cache.picture(picture, px, px);
    if (!t) return std::nullopt;
    return PlacedPicture{t, SDL_FRect{(width - side) / 2, (band - side) / 2, side, side}};
}

}  // namespace pelita
