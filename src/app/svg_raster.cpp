#include "app/svg_raster.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace pelita {

SDL_Surface* rasteriseSvg(const std::string& svg, float aspect, int width, int height, PictureFit fit) {
    int w = width, h = height;
    if (fit == PictureFit::Stretch) {
        // SDL_image keeps the file's shape: draw that shape over the whole size, then squeeze it
        // to the size once (sharper than spreading a smaller one).
        const float a = aspect;
        if (static_cast<float>(width) / a >= static_cast<float>(height))
            h = static_cast<int>(std::ceil(static_cast<float>(width) / a));
        else
            w = static_cast<int>(std::ceil(static_cast<float>(height) * a));
        w = std::clamp(w, 1, kMaxRasterSide);
        h = std::clamp(h, 1, kMaxRasterSide);
    }
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* raster = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!raster || fit == PictureFit::Keep || (raster->w == width && raster->h == height)) return raster;
    SDL_Surface* exact = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, raster->format->format);
    if (exact && SDL_SoftStretchLinear(raster, nullptr, exact, nullptr) != 0) {
        SDL_FreeSurface(exact);
        exact = nullptr;
    }
    SDL_FreeSurface(raster);
    return exact;
}

}  // namespace pelita
