#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/assets.h"
#include "platform/log.h"

namespace pelita {

/// A texture ready to draw, with its size in pixels.
struct Texture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    explicit operator bool() const { return texture != nullptr; }
};

/// Pictures and text turned into textures of one SDL_Renderer, made when first drawn and kept
/// across scenes (a picture used by two boards is rasterised once).
///
/// SVGs are rasterised at the size they are drawn, in physical pixels, so they are sharp on
/// any screen; a raster is reused while the drawn size stays within a quarter of it, and a new
/// one is made when the size changes more than that. PNGs are loaded once at their own size.
/// A picture that is missing or cannot be read gives no texture and one log line.
class TextureCache {
public:
    TextureCache(SDL_Renderer* renderer, std::filesystem::path assets, Log& log);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The picture for a drawn size of `width` x `height` physical pixels; none when it cannot
    /// be loaded (logged once per file).
    Texture picture(const PictureInfo& info, int width, int height);
    /// The picture's width over its height, read from the file's header (1 when unknown).
    float aspect(const PictureInfo& info);

    /// `text` in white (tint it with the colour modulation) at `pixels` physical pixels, wrapped
    /// at `wrapWidth` pixels when that is above 0 (lines break at newlines in any case).
    Texture text(const std::string& font, int pixels, const std::string& text, int wrapWidth);

    /// Soft white shapes for particles: a round dot and a five-pointed star, 64 px across.
    Texture dot();
    Texture star();

    /// Forgets every texture, e.g. when the graphics device was reset and they are lost; they
    /// are made again as they are drawn.
    void clear();

    /// Frees what has not been drawn for `frames` calls of `endFrame`.
    void endFrame(std::uint64_t keepFrames = 600);

    /// Rasters and text textures held now, for tests and benchmarks.
    std::size_t pictureCount() const;
    std::size_t textCount() const { return texts_.size(); }

private:
    struct Raster {
        Texture tex;
        std::uint64_t used = 0;
    };
    struct PictureFile {
        bool read = false;
        bool failed = false;
        bool vector = false;
        float aspect = 1;
        std::vector<Raster> rasters;  // SVG: one per drawn size band; PNG: one
    };
    PictureFile& file(const PictureInfo& info);
    void fail(const PictureInfo& info, PictureFile& f, const std::string& why);
    Texture upload(SDL_Surface* surface);
    TTF_Font* font(const std::string& path, int pixels);
    Texture shape(Texture& slot, bool starShape);

    SDL_Renderer* renderer_;
    std::filesystem::path assets_;
    Log& log_;
    std::uint64_t frame_ = 0;
    std::map<std::string, PictureFile> files_;
    using TextKey = std::tuple<std::string, int, std::string, int>;
    std::map<TextKey, Raster> texts_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::set<std::string> badFonts_;
    Texture dot_, star_;
    bool ttfStarted_ = false;
};

/// Width over height from an SVG's header: the viewBox, else the width and height attributes.
/// None (0) when neither is there.
float svgAspect(const std::string& svg);

}  // namespace pelita
