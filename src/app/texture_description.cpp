#include "app/texture_cache.h"

// What a texture shows, told from the key it was made for: the benchmark's bare program reads
// it to make the same textures with SDL alone.

namespace pelita {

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
