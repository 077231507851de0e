#include "app/font_shelf.h"

#include <cstdint>

namespace pelita {

namespace {

// What a font file may weigh; the game's are a few hundred KB.
constexpr std::size_t kMaxFontBytes = 32u << 20;

}  // namespace

FontShelf::~FontShelf() {
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    if (ttfStarted_) TTF_Quit();
}

TTF_Font* FontShelf::font(const std::string& path, int pixels) {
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
    SDL_RWops* rw = open(path);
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

SDL_RWops* FontShelf::open(const std::string& path) {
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

}  // namespace pelita
