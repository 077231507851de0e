#include "app/turn_hint.h"

#include <algorithm>
#include <cmath>

#include "app/renderer.h"

namespace pelita {

void drawTurnHint(SDL_Renderer* renderer, TextureCache& cache, const CanvasFit& fit) {
    if (fit.height <= fit.width) return;
    static const PictureInfo picture{"turn-device", "pictures/ui/turn-device.svg", true};
    const float band = fit.offsetY;
    const float side = std::min(band * 0.8f, static_cast<float>(fit.width) * 0.6f);
    if (side < 24) return;  // too little room to say anything
    const int px = static_cast<int>(std::lround(side));
    const Texture t = cache.picture(picture, px, px);
    if (!t) return;
    SDL_SetTextureColorMod(t.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(t.texture, 255);
    const SDL_FRect box{(static_cast<float>(fit.width) - side) / 2, (band - side) / 2, side, side};
    SDL_RenderCopyF(renderer, t.texture, nullptr, &box);
}

}  // namespace pelita
