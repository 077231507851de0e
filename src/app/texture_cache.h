#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/font_shelf.h"
#include "app/raster_store.h"
#include "app/svg_raster.h"
#include "app/texture_maker.h"
#include "platform/assets.h"
#include "platform/log.h"

namespace pelita {

/// Pictures and text turned into textures of one SDL_Renderer, each made once per size it is
/// drawn at and reused every frame after.
///
/// A texture is found by what was asked for (file, size in physical pixels, fit; or font, pixel
/// size, text and wrap width), never by what came back: SDL_image keeps an SVG's shape, so a
/// stretched picture would otherwise never find its raster again. SVGs are rasterised at the
/// size they are drawn, so they are sharp on any screen; a stretched one is drawn over the whole
/// size in the file's shape and squeezed once. PNGs are loaded once at their own size. Each
/// SVG file is read once; its bytes are kept, which also gives the content key of the on-disk
/// raster store, when there is one. Fonts come from a `FontShelf`, opened once per size.
///
/// The textures' bytes stay within a budget: when a new one would go over, those drawn longest
/// ago are freed first (never one drawn in the current frame). When the scene changes, what the
/// new scene's first frame does not draw is freed before its new pictures are made, so two
/// scenes' textures are never held at once. A picture that is missing or cannot be read gives no
/// texture and one log line.
class TextureCache {
public:
    /// 64 MB. The busiest shipped scene draws about 7 MB of textures at 1280x720 and 20 MB at a
    /// phone's 2400x1080 (where the backdrop alone is 13 MB), some 32 MB on a 2560x1600 tablet:
    /// a scene never loses what it shows, a scene's later pictures and texts fit beside it, and
    /// the whole stays a small share of the ~256 MB a low-end phone lets a foreground app keep.
    static constexpr std::size_t kDefaultBudget = 64u << 20;

    TextureCache(SDL_Renderer* renderer, GameFiles files, Log& log, std::size_t budgetBytes = kDefaultBudget,
                 RasterStore* store = nullptr);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The picture for a drawn size of `width` x `height` physical pixels; none when it cannot
    /// be loaded (logged once per file).
    Texture picture(const PictureInfo& info, int width, int height, PictureFit fit = PictureFit::Keep);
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

    /// The end of a drawn frame: what it drew counts as just used.
    void endFrame();
    /// A scene change. Between the two calls `picture` and `text` only find what is made and
    /// make nothing; the second frees every texture not asked for since the first. The renderer
    /// walks the new scene's first frame in between.
    void beginSceneChange();
    void endSceneChange();

    /// The pixel format of what the renderer draws into. Textures are made in its own channel
    /// order (with alpha where the picture has any), so that drawing one is a straight copy or
    /// blend rather than a swap of channels per pixel. A renderer on a window knows it; one on a
    /// surface is told. Unknown (0): textures keep the format their pictures come in.
    void setOutputFormat(Uint32 format) { maker_.setOutputFormat(format); }

    /// For tests and benchmarks: textures held, their bytes, the most they ever were, the budget
    /// and how many textures were ever made.
    std::size_t textureCount() const { return entries_.size(); }
    std::size_t bytes() const { return bytes_; }
    std::size_t peakBytes() const { return peak_; }
    std::size_t budget() const { return budget_; }
    std::uint64_t created() const { return maker_.created(); }
    /// What a texture shows, for the benchmark's bare program: "svg PATH W H", "png PATH" or
    /// "text FONT PIXELS WRAP" (the text itself is `describedText`); empty for a particle.
    std::string describe(std::uint64_t serial) const;
    std::string describedText(std::uint64_t serial) const;

private:
    enum class Kind { Picture, Text };
    struct Key {
        Kind kind;
        std::string source;  // picture path or font path
        std::string text;
        int width, height;  // picture: asked size (0 x 0 for a PNG); text: pixel size and wrap
        PictureFit fit;
        // Written out: the browser build's C++ library cannot compare std::string three ways yet.
        bool operator<(const Key& o) const {
            return std::tie(kind, source, text, width, height, fit) <
                   std::tie(o.kind, o.source, o.text, o.width, o.height, o.fit);
        }
    };
    struct Entry {
        Texture tex;
        std::size_t bytes = 0;
        std::uint64_t used = 0;
    };
    struct Source {
        bool read = false;
        bool failed = false;
        bool vector = false;
        float aspect = 1;
        std::string bytes;  // an SVG's text, kept: it is rasterised again at other sizes
        std::uint64_t content = 0;
    };
    Source& source(const PictureInfo& info);
    void fail(const PictureInfo& info, Source& s, const std::string& why);
    Texture found(const Key& key);
    Texture keep(Key key, SDL_Surface* surface);
    void makeRoom(std::size_t bytes);
    void drop(std::map<Key, Entry>::iterator it);
    Texture shape(Texture& slot, bool starShape);

    TextureMaker maker_;
    GameFiles gameFiles_;
    Log& log_;
    std::size_t budget_;
    RasterStore* store_;
    std::uint64_t frame_ = 1;
    std::map<std::string, Source> files_;
    std::map<Key, Entry> entries_;
    std::size_t bytes_ = 0, peak_ = 0;
    bool lookupOnly_ = false;
    bool overBudgetSaid_ = false;
    FontShelf fonts_;
    Texture dot_, star_;
};

}  // namespace pelita
