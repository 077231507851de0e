/*
 * Serves textures from a map keyed by what was asked for, making one only on a miss. A request
 * first looks up its key, which stamps the entry with the current frame number; a miss decodes,
 * rasterises or renders a surface, and that is uploaded and entered after older textures have made
 * room. The frame stamps drive both the freeing for the budget and the clearing at a scene change,
 * so the caller must mark the end of its frames. What is known of each file is held apart from the
 * textures and outlives them.
 */
#include "app/texture_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string_view>

#include "app/particle_shapes.h"
#include "app/svg_header.h"

namespace pelita {

namespace {

// What a picture file may weigh; the game's largest are a few hundred KB.
constexpr std::size_t kMaxPictureBytes = 32u << 20;

Texture none() { return {}; }

}  // namespace

// The font shelf is built from the member gameFiles_, since `files` has been moved from by then;
// this relies on gameFiles_ and log_ being declared before fonts_.
TextureCache::TextureCache(SDL_Renderer* renderer, GameFiles files, Log& log, std::size_t budgetBytes,
                           RasterStore* store)
    : maker_(renderer),
      gameFiles_(std::move(files)),
      log_(log),
      budget_(budgetBytes),
      store_(store),
      fonts_(gameFiles_, log_) {}

TextureCache::~TextureCache() { clear(); }

// Only textures go: files_ stays, so SVG texts need no second read and a failed file stays failed.
void TextureCache::clear() {
    for (auto& [key, e] : entries_) SDL_DestroyTexture(e.tex.texture);
    entries_.clear();
    SDL_DestroyTexture(dot_.texture);
    SDL_DestroyTexture(star_.texture);
    dot_ = star_ = {};
    bytes_ = 0;
}

void TextureCache::fail(const PictureInfo& info, Source& s, const std::string& why) {
    if (!s.failed) log_.error("picture '" + info.path + "' cannot be drawn: " + why);
    s.failed = true;
}

TextureCache::Source& TextureCache::source(const PictureInfo& info) {
    // The first request creates the record. References to map elements survive later insertions,
    // so callers can hold this one while other files are added.
    Source& s = files_[info.path];
    if (s.read) return s;
    s.read = true;
    const std::string ext = std::filesystem::path(info.path).extension().string();
    s.vector = ext == ".svg" || ext == ".SVG";
    if (!info.exists) {
        fail(info, s, info.refusal.empty() ? "no such file" : info.refusal);
        return s;
    }
    if (s.vector) {
        // Read once: the header gives the shape now, the whole text every raster later.
        std::string why;
        if (!readAsset(*gameFiles_, info.path, kMaxPictureBytes, s.bytes, why)) {
            fail(info, s, why);
            return s;
        }
        // Only the first 4096 bytes are searched for the shape; when none is found there, the
        // picture counts as square.
        const float a = svgAspect(s.bytes.substr(0, 4096));
        s.aspect = a > 0 ? a : 1;
        // Hashing the contents rather than the path ties a stored raster to the text it was drawn
        // from.
        s.content = std::hash<std::string_view>{}(s.bytes);
    }
    return s;
}

float TextureCache::aspect(const PictureInfo& info) {
    Source& s = source(info);
    if (!s.vector && !s.failed) picture(info, 0, 0);  // a PNG's shape is its size
    return s.aspect;
}

Texture TextureCache::found(const Key& key) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return {};
    it->second.used = frame_;
    return it->second.tex;
}

void TextureCache::drop(std::map<Key, Entry>::iterator it) {
    SDL_DestroyTexture(it->second.tex.texture);
    bytes_ -= it->second.bytes;
    entries_.erase(it);
}

void TextureCache::makeRoom(std::size_t bytes) {
    while (bytes_ + bytes > budget_) {
        // The one drawn longest ago goes first; what this frame draws stays.
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->second.used < frame_ && (oldest == entries_.end() || it->second.used < oldest->second.used))
                oldest = it;
        // Everything left was used in this frame, so nothing may be freed. The new texture is
        // still made, over budget, and the log line is not repeated until a scene change ends.
        if (oldest == entries_.end()) {
            if (!overBudgetSaid_)
                log_.error("the pictures of one frame need more than the texture budget of " +
                           std::to_string(budget_ >> 20) + " MB");
            overBudgetSaid_ = true;
            return;
        }
        drop(oldest);
    }
}

Texture TextureCache::keep(Key key, SDL_Surface* surface) {
    // Counted at four bytes a pixel whatever the surface's format: 1280 x 720 is 3,686,400 bytes.
    const std::size_t bytes = static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 4;
    // Room is made before the upload, so that old and new textures need not be held together.
    makeRoom(bytes);
    const Texture t = maker_.upload(surface);
    if (!t) return t;
    entries_[std::move(key)] = Entry{t, bytes, frame_};
    bytes_ += bytes;
    peak_ = std::max(peak_, bytes_);
    return t;
}

Texture TextureCache::picture(const PictureInfo& info, int width, int height, PictureFit fit) {
    Source& s = source(info);
    if (s.failed) return none();
    if (!s.vector) {
        // The asked size and fit stay out of a PNG's key, so one texture serves every size.
        Key key{Kind::Picture, info.path, {}, 0, 0, PictureFit::Keep};
        if (Texture t = found(key); t || lookupOnly_) return t;
        // Decoded once into its texture: the file's bytes are not kept.
        std::string bytes, why;
        if (!readAsset(*gameFiles_, info.path, kMaxPictureBytes, bytes, why)) {
            fail(info, s, why);
            return none();
        }
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        // The 1 makes SDL_image close the stream, even when loading fails.
        SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
        if (!surface) {
            fail(info, s, IMG_GetError());
            return none();
        }
        s.aspect = surface->h > 0 ? static_cast<float>(surface->w) / static_cast<float>(surface->h) : 1;
        const Texture t = keep(std::move(key), surface);
        SDL_FreeSurface(surface);
        if (!t) fail(info, s, SDL_GetError());
        return t;
    }
    // Clamped before the key is built, so widths of 5000 and 4096 find the same raster.
    width = std::clamp(width, 1, kMaxRasterSide);
    height = std::clamp(height, 1, kMaxRasterSide);
    Key key{Kind::Picture, info.path, {}, width, height, fit};
    if (Texture t = found(key); t || lookupOnly_) return t;
    const RasterKey stored{s.content, width, height, fit == PictureFit::Stretch};
    SDL_Surface* surface = store_ ? store_->load(stored) : nullptr;
    const bool fromStore = surface != nullptr;
    if (!surface) surface = rasteriseSvg(s.bytes, s.aspect, width, height, fit);
    if (!surface) {
        fail(info, s, IMG_GetError());
        return none();
    }
    const Texture t = keep(std::move(key), surface);
    if (!t) {
        SDL_FreeSurface(surface);
        fail(info, s, SDL_GetError());
        return none();
    }
    // A freshly drawn raster is handed to the store and not freed here; one that came from the
    // store is not written back.
    if (store_ && !fromStore)
        store_->keep(stored, surface);
    else
        SDL_FreeSurface(surface);
    return t;
}

Texture TextureCache::text(const std::string& fontPath, int pixels, const std::string& text, int wrapWidth) {
    if (text.empty() || pixels <= 0) return none();
    pixels = std::min(pixels, 1024);
    // A text's key carries the pixel size as width and the wrap as height; negative wraps become 0
    // and share one entry.
    Key key{Kind::Text, fontPath, text, pixels, std::max(0, wrapWidth), PictureFit::Keep};
    if (Texture t = found(key); t || lookupOnly_) return t;
    TTF_Font* f = fonts_.font(fontPath, pixels);
    if (!f) return none();
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(std::max(0, wrapWidth)));
    if (!s) return none();
    const Texture t = keep(std::move(key), s);
    SDL_FreeSurface(s);
    return t;
}

// `slot` is the member itself, so the upload is remembered there. These bytes count towards the
// budget, but the shapes are not in entries_ and makeRoom cannot free them.
Texture TextureCache::shape(Texture& slot, bool starShape) {
    if (slot) return slot;
    SDL_Surface* s = sparkleShape(starShape ? SparkleShape::Star : SparkleShape::Dot);
    if (!s) return none();
    slot = maker_.upload(s);
    SDL_FreeSurface(s);
    // Kept for good: two of them, 16 KB each.
    if (slot) bytes_ += static_cast<std::size_t>(kSparkleShapeSize) * kSparkleShapeSize * 4;
    peak_ = std::max(peak_, bytes_);
    return slot;
}

Texture TextureCache::dot() { return shape(dot_, false); }
Texture TextureCache::star() { return shape(star_, true); }

void TextureCache::endFrame() { ++frame_; }

void TextureCache::beginSceneChange() {
    ++frame_;  // what the new scene asks for is marked apart from what the old one drew
    lookupOnly_ = true;
}

// If the old scene last drew in frame 41, beginSceneChange moves to 42 and each lookup that hits
// stamps 42; whatever still has 41 or less is dropped here. An endFrame between the two calls
// would make the fresh stamps look old too.
void TextureCache::endSceneChange() {
    // What the new scene's first frame did not ask for belongs to scenes gone.
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Taken before the drop, which erases the entry and invalidates its iterator.
        const auto next = std::next(it);
        if (it->second.used < frame_) drop(it);
        it = next;
    }
    lookupOnly_ = false;
    overBudgetSaid_ = false;
}

}  // namespace pelita
