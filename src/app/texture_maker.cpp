#include "app/texture_maker.h"

namespace pelita {

TextureMaker::TextureMaker(SDL_Renderer* renderer) : renderer_(renderer) {
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info_) == 0)
        software_ = (info_.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (SDL_Window* window = renderer_ ? SDL_RenderGetWindow(renderer_) : nullptr)
        setOutputFormat(SDL_GetWindowPixelFormat(window));
}

void TextureMaker::setOutputFormat(Uint32 format) {
    output_ = format;
    opaqueFormat_ = textureFormat(false);
    alphaFormat_ = textureFormat(true);
}

namespace {

/// True when every pixel of the picture is opaque (a backdrop, most photographs).
bool opaque(SDL_Surface* s) {
    if (!s->format->Amask) return true;
    if (s->format->BytesPerPixel != 4) return false;
    const Uint32 mask = s->format->Amask;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    bool all = true;
    for (int y = 0; all && y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & mask) != mask) {
                all = false;
                break;
            }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return all;
}

}  // namespace

Uint32 TextureMaker::textureFormat(bool alpha) const {
    if (output_ == SDL_PIXELFORMAT_UNKNOWN || SDL_BYTESPERPIXEL(output_) != 4 || !SDL_ISPIXELFORMAT_PACKED(output_))
        return SDL_PIXELFORMAT_UNKNOWN;
    int bpp = 0;
    Uint32 r = 0, g = 0, b = 0, a = 0;
    if (!SDL_PixelFormatEnumToMasks(output_, &bpp, &r, &g, &b, &a)) return SDL_PIXELFORMAT_UNKNOWN;
    // The output's own format for an opaque picture; for one with alpha, the format that puts
    // the colours where the output has them and alpha in the byte it leaves over.
    Uint32 withAlpha = SDL_PIXELFORMAT_UNKNOWN;
    for (Uint32 i = 0; i < info_.num_texture_formats; ++i) {
        const Uint32 f = info_.texture_formats[i];
        if (!alpha && f == output_) return f;
        int fb = 0;
        Uint32 fr = 0, fg = 0, fbm = 0, fa = 0;
        if (SDL_BYTESPERPIXEL(f) != 4 || !SDL_PixelFormatEnumToMasks(f, &fb, &fr, &fg, &fbm, &fa)) continue;
        if (fr == r && fg == g && fbm == b && fa != 0 && !withAlpha) withAlpha = f;
    }
    return withAlpha;
}

SDL_Texture* TextureMaker::streamed(SDL_Surface* surface, Uint32 format) {
    // The software renderer keeps a texture as a picture in memory: one made for writing takes
    // the converted pixels straight, with no copy of the picture in between, and it is never
    // run-length encoded beside itself.
    SDL_Surface* plain = surface;
    if (surface->format->BytesPerPixel != 4 || surface->format->palette) {
        plain = SDL_ConvertSurfaceFormat(surface, format, 0);
        if (!plain) return nullptr;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
    void* pixels = nullptr;
    int pitch = 0;
    bool ok = t && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0;
    if (ok) {
        if (SDL_MUSTLOCK(plain)) SDL_LockSurface(plain);
        ok = SDL_ConvertPixels(plain->w, plain->h, plain->format->format, plain->pixels, plain->pitch, format, pixels,
                               pitch) == 0;
        if (SDL_MUSTLOCK(plain)) SDL_UnlockSurface(plain);
        SDL_UnlockTexture(t);
    }
    if (plain != surface) SDL_FreeSurface(plain);
    if (!ok && t) {
        SDL_DestroyTexture(t);
        t = nullptr;
    }
    return t;
}

Texture TextureMaker::upload(SDL_Surface* surface) {
    Texture t;
    // Only where the two formats differ is it worth looking at every pixel.
    const Uint32 format = opaqueFormat_ == alphaFormat_ ? alphaFormat_ : opaque(surface) ? opaqueFormat_ : alphaFormat_;
    if (format != SDL_PIXELFORMAT_UNKNOWN && software_) {
        t.texture = streamed(surface, format);
    } else if (format != SDL_PIXELFORMAT_UNKNOWN && format != surface->format->format) {
        if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, format, 0)) {
            t.texture = SDL_CreateTextureFromSurface(renderer_, converted);
            SDL_FreeSurface(converted);
        }
    } else {
        t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    }
    if (t.texture) {
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        t.width = surface->w;
        t.height = surface->h;
        t.serial = ++created_;
    }
    return t;
}

}  // namespace pelita
