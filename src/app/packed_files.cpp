#include "app/packed_files.h"

#include <SDL.h>

#include <cstdint>

#include "app/asset_index.h"

namespace pelita {

namespace {

/// A file opened through SDL, closed when it goes.
struct Opened {
    SDL_RWops* rw;
    explicit Opened(const std::string& name) : rw(SDL_RWFromFile(name.c_str(), "rb")) {}
    ~Opened() {
        if (rw) SDL_RWclose(rw);
    }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
};

/// Up to `limit` + 1 bytes of `rw`, so that a file over the limit shows as such also where its
/// size cannot be told beforehand.
bool readAll(SDL_RWops* rw, std::size_t limit, std::string& bytes, std::string& why) {
    const Sint64 size = SDL_RWsize(rw);
    if (size > 0 && static_cast<std::uint64_t>(size) > limit) {
        why = tooLargeRefusal(limit);
        return false;
    }
    bytes.clear();
    std::string chunk(size > 0 ? static_cast<std::size_t>(size) + 1 : 64u << 10, '\0');
    for (;;) {
        const std::size_t got = SDL_RWread(rw, chunk.data(), 1, chunk.size());
        if (got == 0) break;
        bytes.append(chunk.data(), got);
        if (bytes.size() > limit) {
            why = tooLargeRefusal(limit);
            return false;
        }
    }
    return true;
}

}  // namespace

std::shared_ptr<const PackedFiles> PackedFiles::open(const std::string& prefix, std::string& why) {
    const std::string index = prefix + kAssetIndex;
    Opened file(index);
    std::string text;
    if (!file.rw) {
        why = "assets/" + std::string(kAssetIndex) + ": cannot be opened (" + SDL_GetError() + "); run " +
              kAssetIndexCommand;
        return nullptr;
    }
    if (!readAll(file.rw, kMaxAssetIndexBytes, text, why)) {
        why = "assets/" + std::string(kAssetIndex) + ": " + why;
        return nullptr;
    }
    std::vector<std::string> refused;
    std::set<std::string> listed = parseAssetIndex(text, refused);
    // A name that would leave the package is never asked for; the desktop's check reports it.
    return std::make_shared<PackedFiles>(prefix, std::move(listed));
}

PackedFiles::PackedFiles(std::string prefix, std::set<std::string> listed)
    : prefix_(std::move(prefix)), listed_(std::move(listed)) {
    for (const std::string& name : listed_)
        for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
            folders_.insert(name.substr(0, slash));
}

bool PackedFiles::opens(const std::string& name) const { return Opened(prefix_ + name).rw != nullptr; }

FileKind PackedFiles::kind(const std::string& name) const {
    if (!safeRelative(name)) return FileKind::Outside;
    // Asked first: on the desktop a folder opens as if it were a file.
    if (folders_.count(name)) return FileKind::Folder;
    return opens(name) ? FileKind::File : FileKind::Missing;
}

bool PackedFiles::read(const std::string& name, std::size_t limit, std::string& bytes, std::string& why) const {
    if (!safeRelative(name) || folders_.count(name)) {
        why = refusalFor(safeRelative(name) ? FileKind::Folder : FileKind::Outside);
        return false;
    }
    Opened file(prefix_ + name);
    if (!file.rw) {
        why = std::string(kNoSuchFile);
        return false;
    }
    return readAll(file.rw, limit, bytes, why);
}

std::vector<std::string> PackedFiles::list(const std::string& folder) const {
    std::vector<std::string> names;
    if (!safeRelative(folder)) return names;
    const std::string start = folder + "/";
    for (auto it = listed_.lower_bound(start); it != listed_.end() && it->compare(0, start.size(), start) == 0; ++it) {
        const std::string rest = it->substr(start.size());
        if (rest.find('/') == std::string::npos && opens(*it)) names.push_back(rest);
    }
    return names;
}

std::optional<GameFiles> gameFilesFor(const Options& options, const std::string& assets, std::string& why) {
#ifdef __ANDROID__
    // The app's files are at the top of its package's assets, where SDL opens relative names.
    (void)options;
    (void)assets;
    const std::string prefix;
#else
    if (!options.packed) return GameFiles(std::filesystem::path(assets));
    const std::string prefix = assets.empty() || assets.back() == '/' ? assets : assets + "/";
#endif
    auto packed = PackedFiles::open(prefix, why);
    if (!packed) return std::nullopt;
    return GameFiles(std::move(packed));
}

}  // namespace pelita
