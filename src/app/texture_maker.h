#pragma once

#include <SDL.h>

#include <cstdint>

namespace pelita {

/// A texture ready to draw, with its size in pixels. `serial` tells textures apart for the life
/// of the cache, even one made where a freed one stood.
struct Texture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    std::uint64_t serial = 0;
    explicit operator bool() const { return texture != nullptr; }
};

/// Turns pictures into textures of one SDL_Renderer, in the channel order of what it draws
/// into (with alpha where the picture has any), so that drawing one is a straight copy or blend
/// rather than a swap of channels per pixel. On the software renderer a texture is written
/// straight from the picture, with no copy in between.
class TextureMaker {
public:
    explicit TextureMaker(SDL_Renderer* renderer);

    /// The pixel format of what the renderer draws into. A renderer on a window knows it; one
    /// on a surface is told. Unknown (0): textures keep the format their pictures come in.
    void setOutputFormat(Uint32 format);

    /// A blending texture of `surface`'s pixels with the next serial; none when it cannot be
    /// made. The surface stays the caller's.
    Texture upload(SDL_Surface* surface);
    /// How many textures were ever made.
    std::uint64_t created() const { return created_; }

private:
    SDL_Texture* streamed(SDL_Surface* surface, Uint32 format);
    /// The format a picture with (or without) alpha is made in on this renderer; 0 when it keeps
    /// its own.
    Uint32 textureFormat(bool alpha) const;

    SDL_Renderer* renderer_;
    SDL_RendererInfo info_{};
    bool software_ = false;
    Uint32 output_ = SDL_PIXELFORMAT_UNKNOWN;
    // textureFormat of an opaque picture and of one with alpha, found once per output format.
    Uint32 opaqueFormat_ = SDL_PIXELFORMAT_UNKNOWN, alphaFormat_ = SDL_PIXELFORMAT_UNKNOWN;
    std::uint64_t created_ = 0;
};

}  // namespace pelita
