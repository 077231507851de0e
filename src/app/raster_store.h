#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/log.h"

namespace pelita {

/// Which raster of a picture: its content (a hash of the file's bytes, so an edited file is a
/// new picture), the size asked for in pixels and whether it was stretched to that size.
struct RasterKey {
    std::uint64_t content = 0;
    int width = 0, height = 0;
    bool stretched = false;
    std::string fileName() const;
};

/// Rasters of vector pictures kept on disk between runs, so that a start (and a scene change)
/// does not rasterise a full-screen picture again: one zstd-packed file per raster in the
/// player's cache folder. A full-screen backdrop packs to some tens of KB and unpacks in a
/// fraction of a millisecond, where drawing it from the SVG takes tens of milliseconds.
///
/// A raster to keep is packed at once (its pixels are not held) and written by `flush`, which
/// the player calls once the frame is on screen, so writing never delays a picture. The folder is kept under
/// `limitBytes` by removing the files used longest ago, and only files this cache wrote (its
/// header's first bytes); a link is never followed, and a folder that is a link is not used.
/// A damaged file (a checksum of the pixels in its header tells a changed byte) is logged,
/// removed and drawn afresh; a file of an older format is stale and quietly made again. A link
/// under a raster's name is removed (never what it leads to), and so is an empty folder; a
/// folder with anything in it (or whatever else cannot be removed) is left as it is, said once,
/// and that raster alone is drawn afresh and not kept, while every other raster still is. Two
/// players may cache into one folder at once: each writes under temp names of its own.
class RasterStore {
public:
    static constexpr std::uintmax_t kDefaultLimit = 32u << 20;

    RasterStore(std::filesystem::path folder, Log& log, std::uintmax_t limitBytes = kDefaultLimit);
    ~RasterStore();
    RasterStore(const RasterStore&) = delete;
    RasterStore& operator=(const RasterStore&) = delete;

    /// The stored raster (RGBA32, the caller frees it), or null when there is none.
    SDL_Surface* load(const RasterKey& key);
    /// Takes `surface` (RGBA32; it is freed) to be written by the next `flush`.
    void keep(const RasterKey& key, SDL_Surface* surface);
    /// Writes what was queued.
    void flush();
    bool pending() const { return !queue_.empty(); }

    const std::filesystem::path& folder() const { return folder_; }

private:
    struct Queued {
        RasterKey key;
        std::vector<char> bytes;  // the whole file
    };
    static std::vector<char> pack(const RasterKey& key, const SDL_Surface* surface);
    bool write(const RasterKey& key, const std::vector<char>& bytes);
    void trim();
    /// Whether the folder is a link, said once: then the cache is not used at all.
    bool folderIsLink();
    void damaged(const std::filesystem::path& file, const std::string& why);
    /// Whether something that is not a file of the cache's own (a folder, ...) holds the
    /// name `file`; the first time a name is found so, it is said and remembered.
    bool nameTaken(const std::filesystem::path& file);

    std::filesystem::path folder_;
    Log& log_;
    std::uintmax_t limit_;
    std::vector<Queued> queue_;
    std::set<std::string> taken_;  // raster names held by what the cache may not remove: never kept
    bool broken_ = false;          // the folder cannot be written: say so once, then draw without it
    bool linked_ = false;          // the folder is a link: said once, then nothing is read or written
};

}  // namespace pelita
