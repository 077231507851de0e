#include "app/turn_hint.h"

#include <algorithm>
#include <cmath>

#include "app/renderer.h"

namespace pelita {

std::optional<PlacedPicture> turnHint(TextureCache& cache, const CanvasFit& fit) {
    if (fit.height <= fit.width) return std::nullopt;
    static const PictureInfo picture{"turn-device", "pictures/ui/turn-device.svg", true};
    const float band = fit.offsetY;
    const float side = std::min(band * 0.8f, static_cast<float>(fit.width) * 0.6f);
    if (side < 24) return std::nullopt;  // too little room to say anything
    const int px = static_cast<int>(std::lround(side));
    const Texture t = cache.picture(picture, px, px);
    if (!t) return std::nullopt;
    return PlacedPicture{t, SDL_FRect{(static_cast<float>(fit.width) - side) / 2, (band - side) / 2, side, side}};
}

}  // namespace pelita
