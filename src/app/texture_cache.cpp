#include "app/texture_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace pelita {

namespace {

constexpr int kMaxRaster = 4096;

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

TextureCache::TextureCache(SDL_Renderer* renderer, std::filesystem::path assets, Log& log)
    : renderer_(renderer), assets_(std::move(assets)), log_(log) {}

TextureCache::~TextureCache() {
    clear();
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    if (ttfStarted_) TTF_Quit();
}

void TextureCache::clear() {
    for (auto& [path, f] : files_) {
        for (Raster& r : f.rasters) SDL_DestroyTexture(r.tex.texture);
        f.rasters.clear();
    }
    for (auto& [key, r] : texts_) SDL_DestroyTexture(r.tex.texture);
    texts_.clear();
    SDL_DestroyTexture(dot_.texture);
    SDL_DestroyTexture(star_.texture);
    dot_ = star_ = {};
}

std::size_t TextureCache::pictureCount() const {
    std::size_t n = 0;
    for (const auto& [path, f] : files_) n += f.rasters.size();
    return n;
}

void TextureCache::fail(const PictureInfo& info, PictureFile& f, const std::string& why) {
    if (!f.failed) log_.error("picture '" + info.path + "' cannot be drawn: " + why);
    f.failed = true;
}

TextureCache::PictureFile& TextureCache::file(const PictureInfo& info) {
    PictureFile& f = files_[info.path];
    if (f.read) return f;
    f.read = true;
    const std::string ext = std::filesystem::path(info.path).extension().string();
    f.vector = ext == ".svg" || ext == ".SVG";
    if (!info.exists) {
        fail(info, f, info.refusal.empty() ? "no such file" : info.refusal);
        return f;
    }
    if (f.vector) {
        // Only the header is needed for the shape; the raster comes when it is drawn.
        std::size_t size = 0;
        void* bytes = SDL_LoadFile(resolveAsset(assets_, info.path).path.string().c_str(), &size);
        if (!bytes) {
            fail(info, f, SDL_GetError());
            return f;
        }
        const float a = svgAspect(std::string(static_cast<const char*>(bytes), std::min<std::size_t>(size, 4096)));
        SDL_free(bytes);
        f.aspect = a > 0 ? a : 1;
    }
    return f;
}

float TextureCache::aspect(const PictureInfo& info) {
    PictureFile& f = file(info);
    if (!f.vector && !f.failed && f.rasters.empty()) picture(info, 0, 0);  // a PNG's shape is its size
    return f.aspect;
}

Texture TextureCache::upload(SDL_Surface* surface) {
    Texture t;
    t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (t.texture) {
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        t.width = surface->w;
        t.height = surface->h;
    }
    SDL_FreeSurface(surface);
    return t;
}

Texture TextureCache::picture(const PictureInfo& info, int width, int height) {
    PictureFile& f = file(info);
    if (f.failed) return none();
    if (!f.vector) {
        if (f.rasters.empty()) {
            SDL_Surface* s = IMG_Load(resolveAsset(assets_, info.path).path.string().c_str());
            if (!s) {
                fail(info, f, IMG_GetError());
                return none();
            }
            f.aspect = s->h > 0 ? static_cast<float>(s->w) / static_cast<float>(s->h) : 1;
            Texture t = upload(s);
            if (!t) {
                fail(info, f, SDL_GetError());
                return none();
            }
            f.rasters.push_back({t, frame_});
        }
        f.rasters.front().used = frame_;
        return f.rasters.front().tex;
    }
    width = std::clamp(width, 1, kMaxRaster);
    height = std::clamp(height, 1, kMaxRaster);
    for (Raster& r : f.rasters) {
        // Within a quarter either way the scaled raster still looks sharp.
        const bool fits = r.tex.width * 4 >= width * 3 && r.tex.width * 3 <= width * 4 &&
                          r.tex.height * 4 >= height * 3 && r.tex.height * 3 <= height * 4;
        if (fits) {
            r.used = frame_;
            return r.tex;
        }
    }
    SDL_RWops* rw = SDL_RWFromFile(resolveAsset(assets_, info.path).path.string().c_str(), "rb");
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!s) {
        fail(info, f, rw ? IMG_GetError() : SDL_GetError());
        return none();
    }
    Texture t = upload(s);
    if (!t) {
        fail(info, f, SDL_GetError());
        return none();
    }
    f.rasters.push_back({t, frame_});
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
    const AssetFile file = resolveAsset(assets_, path);
    TTF_Font* f = file ? TTF_OpenFont(file.path.string().c_str(), pixels) : nullptr;
    if (!f) {
        badFonts_.insert(path);
        log_.error("font '" + path + "' cannot be opened: " + (file ? TTF_GetError() : file.refusal));
        return nullptr;
    }
    TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
    fonts_.emplace(key, f);
    return f;
}

Texture TextureCache::text(const std::string& fontPath, int pixels, const std::string& text, int wrapWidth) {
    if (text.empty() || pixels <= 0) return none();
    pixels = std::min(pixels, 1024);
    const TextKey key{fontPath, pixels, text, std::max(0, wrapWidth)};
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.used = frame_;
        return it->second.tex;
    }
    TTF_Font* f = font(fontPath, pixels);
    if (!f) return none();
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(std::max(0, wrapWidth)));
    if (!s) return none();
    Texture t = upload(s);
    if (t) texts_.emplace(key, Raster{t, frame_});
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
    return slot;
}

Texture TextureCache::dot() { return shape(dot_, false); }
Texture TextureCache::star() { return shape(star_, true); }

void TextureCache::endFrame(std::uint64_t keepFrames) {
    ++frame_;
    if (frame_ % 60 != 0) return;  // a look now and then is enough
    for (auto& [path, f] : files_)
        std::erase_if(f.rasters, [&](const Raster& r) {
            if (frame_ - r.used <= keepFrames) return false;
            SDL_DestroyTexture(r.tex.texture);
            return true;
        });
    std::erase_if(texts_, [&](const auto& entry) {
        if (frame_ - entry.second.used <= keepFrames) return false;
        SDL_DestroyTexture(entry.second.tex.texture);
        return true;
    });
}

}  // namespace pelita
