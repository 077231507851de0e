#include "app/texture_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string_view>

namespace pelita {

namespace {

constexpr int kMaxRaster = 4096;
// What a picture or a font file may weigh; the game's largest are a few hundred KB.
constexpr std::size_t kMaxPictureBytes = 32u << 20;
constexpr std::size_t kMaxFontBytes = 32u << 20;

/// The value of `name="..."` inside the opening tag `tag`, or empty.
std::string attribute(const std::string& tag, const std::string& name) {
    std::size_t at = 0;
    while ((at = tag.find(name, at)) != std::string::npos) {
        const bool starts = at == 0 || std::isspace(static_cast<unsigned char>(tag[at - 1]));
        std::size_t p = at + name.size();
        while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
        if (starts && p < tag.size() && tag[p] == '=') {
            ++p;
            while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
            if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
                const std::size_t end = tag.find(tag[p], p + 1);
                if (end != std::string::npos) return tag.substr(p + 1, end - p - 1);
            }
        }
        at += name.size();
    }
    return {};
}

/// A length such as "256", "256px" or "12.5"; 0 for percentages and what cannot be read.
float length(const std::string& s) {
    if (s.empty() || s.find('%') != std::string::npos) return 0;
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    return end == s.c_str() ? 0 : v;
}

Texture none() { return {}; }

}  // namespace

float svgAspect(const std::string& svg) {
    const std::size_t open = svg.find("<svg");
    if (open == std::string::npos) return 0;
    const std::size_t close = svg.find('>', open);
    const std::string tag = svg.substr(open, close == std::string::npos ? std::string::npos : close - open);
    const std::string box = attribute(tag, "viewBox");
    if (!box.empty()) {
        float v[4] = {0, 0, 0, 0};
        const char* p = box.c_str();
        for (float& f : v) {
            while (*p == ',' || std::isspace(static_cast<unsigned char>(*p))) ++p;
            char* end = nullptr;
            f = std::strtof(p, &end);
            if (end == p) return 0;
            p = end;
        }
        if (v[2] > 0 && v[3] > 0) return v[2] / v[3];
    }
    const float w = length(attribute(tag, "width")), h = length(attribute(tag, "height"));
    return w > 0 && h > 0 ? w / h : 0;
}

TextureCache::TextureCache(SDL_Renderer* renderer, GameFiles files, Log& log, std::size_t budgetBytes,
                           RasterStore* store)
    : renderer_(renderer), gameFiles_(std::move(files)), log_(log), budget_(budgetBytes), store_(store) {
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info_) == 0)
        software_ = (info_.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (SDL_Window* window = renderer_ ? SDL_RenderGetWindow(renderer_) : nullptr)
        output_ = SDL_GetWindowPixelFormat(window);
}

TextureCache::~TextureCache() {
    clear();
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    if (ttfStarted_) TTF_Quit();
}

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
        const float a = svgAspect(s.bytes.substr(0, 4096));
        s.aspect = a > 0 ? a : 1;
        s.content = std::hash<std::string_view>{}(s.bytes);
    }
    return s;
}

float TextureCache::aspect(const PictureInfo& info) {
    Source& s = source(info);
    if (!s.vector && !s.failed) picture(info, 0, 0);  // a PNG's shape is its size
    return s.aspect;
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

Uint32 TextureCache::textureFormat(bool alpha) const {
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

SDL_Texture* TextureCache::streamed(SDL_Surface* surface, Uint32 format) {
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

Texture TextureCache::upload(SDL_Surface* surface) {
    Texture t;
    const Uint32 format = textureFormat(!opaque(surface));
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
    const std::size_t bytes = static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 4;
    makeRoom(bytes);
    const Texture t = upload(surface);
    if (!t) return t;
    entries_[std::move(key)] = Entry{t, bytes, frame_};
    bytes_ += bytes;
    peak_ = std::max(peak_, bytes_);
    return t;
}

SDL_Surface* TextureCache::rasterise(const Source& s, int width, int height, PictureFit fit) {
    int w = width, h = height;
    if (fit == PictureFit::Stretch) {
        // SDL_image keeps the file's shape: draw that shape over the whole size, then squeeze it
        // to the size once (sharper than spreading a smaller one).
        const float a = s.aspect;
        if (static_cast<float>(width) / a >= static_cast<float>(height))
            h = static_cast<int>(std::ceil(static_cast<float>(width) / a));
        else
            w = static_cast<int>(std::ceil(static_cast<float>(height) * a));
        w = std::clamp(w, 1, kMaxRaster);
        h = std::clamp(h, 1, kMaxRaster);
    }
    SDL_RWops* rw = SDL_RWFromConstMem(s.bytes.data(), static_cast<int>(s.bytes.size()));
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

Texture TextureCache::picture(const PictureInfo& info, int width, int height, PictureFit fit) {
    Source& s = source(info);
    if (s.failed) return none();
    if (!s.vector) {
        Key key{Kind::Picture, info.path, {}, 0, 0, PictureFit::Keep};
        if (Texture t = found(key); t || lookupOnly_) return t;
        // Decoded once into its texture: the file's bytes are not kept.
        std::string bytes, why;
        if (!readAsset(*gameFiles_, info.path, kMaxPictureBytes, bytes, why)) {
            fail(info, s, why);
            return none();
        }
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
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
    width = std::clamp(width, 1, kMaxRaster);
    height = std::clamp(height, 1, kMaxRaster);
    Key key{Kind::Picture, info.path, {}, width, height, fit};
    if (Texture t = found(key); t || lookupOnly_) return t;
    const RasterKey stored{s.content, width, height, fit == PictureFit::Stretch};
    SDL_Surface* surface = store_ ? store_->load(stored) : nullptr;
    const bool fromStore = surface != nullptr;
    if (!surface) surface = rasterise(s, width, height, fit);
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
    if (store_ && !fromStore)
        store_->keep(stored, surface);
    else
        SDL_FreeSurface(surface);
    return t;
}

TTF_Font* TextureCache::font(const std::string& path, int pixels) {
    const auto key = std::make_pair(path, pixels);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (!ttfStarted_) {
        if (TTF_Init() != 0) {
            if (badFonts_.insert("").second) log_.error(std::string("text cannot be drawn: ") + TTF_GetError());
            return nullptr;
        }
        ttfStarted_ = true;
    }
    if (badFonts_.count(path)) return nullptr;  // tried once: not opened again every frame
    SDL_RWops* rw = openFont(path);
    if (!rw) return nullptr;
    TTF_Font* f = TTF_OpenFontRW(rw, 1, pixels);
    if (!f) {
        if (badFonts_.insert(path).second) log_.error("font '" + path + "' cannot be opened: " + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
    fonts_.emplace(key, f);
    return f;
}

SDL_RWops* TextureCache::openFont(const std::string& path) {
    // A font file is some hundreds of KB of which a few words need a few tables and glyphs:
    // FreeType reads those from the file as it needs them, and the rest stays on disk.
    if (const auto bytes = fontBytes_.find(path); bytes != fontBytes_.end())
        return SDL_RWFromConstMem(bytes->second.data(), static_cast<int>(bytes->second.size()));
    const AssetFile file = resolveAsset(*gameFiles_, path);
    if (!file) {
        badFonts_.insert(path);
        log_.error("font '" + path + "' cannot be opened: " + file.refusal);
        return nullptr;
    }
    if (SDL_RWops* rw = SDL_RWFromFile(file.open.c_str(), "rb")) {
        const Sint64 size = SDL_RWsize(rw);
        if (size >= 0 && static_cast<std::uint64_t>(size) <= kMaxFontBytes) return rw;
        SDL_RWclose(rw);
        badFonts_.insert(path);
        log_.error("font '" + path + "' cannot be opened: " + tooLargeRefusal(kMaxFontBytes));
        return nullptr;
    }
    // A source whose names no file opener knows: its bytes, read once, serve every size.
    std::string data, why;
    if (!readAsset(*gameFiles_, path, kMaxFontBytes, data, why)) {
        badFonts_.insert(path);
        log_.error("font '" + path + "' cannot be opened: " + why);
        return nullptr;
    }
    const auto kept = fontBytes_.emplace(path, std::move(data)).first;
    return SDL_RWFromConstMem(kept->second.data(), static_cast<int>(kept->second.size()));
}

Texture TextureCache::text(const std::string& fontPath, int pixels, const std::string& text, int wrapWidth) {
    if (text.empty() || pixels <= 0) return none();
    pixels = std::min(pixels, 1024);
    Key key{Kind::Text, fontPath, text, pixels, std::max(0, wrapWidth), PictureFit::Keep};
    if (Texture t = found(key); t || lookupOnly_) return t;
    TTF_Font* f = font(fontPath, pixels);
    if (!f) return none();
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(std::max(0, wrapWidth)));
    if (!s) return none();
    const Texture t = keep(std::move(key), s);
    SDL_FreeSurface(s);
    return t;
}

Texture TextureCache::shape(Texture& slot, bool starShape) {
    if (slot) return slot;
    constexpr int kSize = 64, kSamples = 4;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return none();
    // Corners of the star, outer and inner alternately, point up.
    float px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        const float r = (i % 2 == 0 ? 30.0f : 13.0f);
        const float a = static_cast<float>(M_PI) * (-0.5f + static_cast<float>(i) / 5.0f);
        px[i] = 32 + r * std::cos(a);
        py[i] = 33 + r * std::sin(a);
    }
    auto inside = [&](float x, float y) {
        if (!starShape) return (x - 32) * (x - 32) + (y - 32) * (y - 32) <= 29.0f * 29.0f;
        bool in = false;
        for (int i = 0, j = 9; i < 10; j = i++)
            if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]) in = !in;
        return in;
    };
    SDL_LockSurface(s);
    for (int y = 0; y < kSize; ++y) {
        auto* row = reinterpret_cast<Uint8*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kSize; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += inside(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples,
                                   static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples);
            row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
            row[x * 4 + 3] = static_cast<Uint8>(hits * 255 / (kSamples * kSamples));
        }
    }
    SDL_UnlockSurface(s);
    slot = upload(s);
    SDL_FreeSurface(s);
    if (slot) bytes_ += kSize * kSize * 4;  // kept for good: two of them, 16 KB each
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

void TextureCache::endSceneChange() {
    // What the new scene's first frame did not ask for belongs to scenes gone.
    for (auto it = entries_.begin(); it != entries_.end();) {
        const auto next = std::next(it);
        if (it->second.used < frame_) drop(it);
        it = next;
    }
    lookupOnly_ = false;
    overBudgetSaid_ = false;
}

std::string TextureCache::describe(std::uint64_t serial) const {
    for (const auto& [key, e] : entries_) {
        if (e.tex.serial != serial) continue;
        if (key.kind == Kind::Text)
            return "text " + key.source + " " + std::to_string(key.width) + " " + std::to_string(key.height);
        if (key.width == 0) return "png " + key.source;
        return "svg " + key.source + " " + std::to_string(key.width) + " " + std::to_string(key.height);
    }
    return {};
}

std::string TextureCache::describedText(std::uint64_t serial) const {
    for (const auto& [key, e] : entries_)
        if (e.tex.serial == serial) return key.text;
    return {};
}

}  // namespace pelita
