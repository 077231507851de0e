#include "app/raster_store.h"

#include <SDL_image.h>
#include <zstd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/engine/replace_file.h"

namespace pelita {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[4] = {'P', 'L', 'R', 'S'};
constexpr std::uint32_t kFormat = 1;
constexpr const char* kExtension = ".raster";

/// The file's first bytes. A raster made by another SDL_image may look different: such a file
/// is stale, not damaged.
struct Header {
    char magic[4];
    std::uint32_t format;
    std::uint32_t rasteriser;
    std::uint32_t askedWidth, askedHeight;  // what the name says
    std::uint32_t stretched;
    std::uint64_t content;
    std::uint32_t width, height;  // the pixels that follow (a kept shape may be a pixel narrower)
};

std::uint32_t rasteriserVersion() {
    const SDL_version* v = IMG_Linked_Version();
    return static_cast<std::uint32_t>(v->major) << 16 | static_cast<std::uint32_t>(v->minor) << 8 | v->patch;
}

Header headerOf(const RasterKey& key) {
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = kFormat;
    h.rasteriser = rasteriserVersion();
    h.askedWidth = static_cast<std::uint32_t>(key.width);
    h.askedHeight = static_cast<std::uint32_t>(key.height);
    h.stretched = key.stretched ? 1 : 0;
    h.content = key.content;
    return h;
}

}  // namespace

std::string RasterKey::fileName() const {
    char name[64];
    std::snprintf(name, sizeof name, "%016llx-%dx%d%s%s", static_cast<unsigned long long>(content), width, height,
                  stretched ? "s" : "", kExtension);
    return name;
}

RasterStore::RasterStore(fs::path folder, Log& log, std::uintmax_t limitBytes)
    : folder_(std::move(folder)), log_(log), limit_(limitBytes) {}

RasterStore::~RasterStore() { flush(); }

void RasterStore::damaged(const fs::path& file, const std::string& why) {
    log_.error("raster cache file '" + file.string() + "' " + why + "; the picture is drawn afresh");
    std::error_code ec;
    fs::remove(file, ec);
}

SDL_Surface* RasterStore::load(const RasterKey& key) {
    const fs::path file = folder_ / key.fileName();
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(file, ec);
    if (ec || !fs::exists(status)) return nullptr;
    if (!fs::is_regular_file(status)) {
        // A link or a folder under a raster's name is nothing this cache wrote.
        damaged(file, "is not a file of its own");
        return nullptr;
    }
    // A raster packs to no more than its pixels and a little: anything larger is not one, and
    // is not read into memory.
    const std::size_t mostPixels = (static_cast<std::size_t>(std::max(key.width, 0)) + 1) *
                                   (static_cast<std::size_t>(std::max(key.height, 0)) + 1) * 4;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > sizeof(Header) + ZSTD_compressBound(mostPixels)) {
        damaged(file, "is larger than a raster of its size");
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    Header h{};
    if (bytes.size() < sizeof h || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        damaged(file, "is not a raster");
        return nullptr;
    }
    std::memcpy(&h, bytes.data(), sizeof h);
    const Header want = headerOf(key);
    if (h.format != want.format || h.rasteriser != want.rasteriser) {
        fs::remove(file, ec);  // left by another version of the game: quietly made again
        return nullptr;
    }
    if (h.askedWidth != want.askedWidth || h.askedHeight != want.askedHeight || h.stretched != want.stretched ||
        h.content != want.content) {
        damaged(file, "holds another picture than its name says");
        return nullptr;
    }
    const int w = static_cast<int>(h.width), hh = static_cast<int>(h.height);
    if (w <= 0 || hh <= 0 || w > key.width + 1 || hh > key.height + 1) {
        damaged(file, "has a size that does not fit its name");
        return nullptr;
    }
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(hh) * 4;
    const char* packed = bytes.data() + sizeof h;
    const std::size_t packedSize = bytes.size() - sizeof h;
    if (ZSTD_getFrameContentSize(packed, packedSize) != pixels) {
        damaged(file, "is cut short or packed wrongly");
        return nullptr;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, hh, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    if (s->pitch != w * 4) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    const std::size_t got = ZSTD_decompress(s->pixels, pixels, packed, packedSize);
    if (ZSTD_isError(got) || got != pixels) {
        SDL_FreeSurface(s);
        damaged(file,
                std::string("cannot be unpacked (") + (ZSTD_isError(got) ? ZSTD_getErrorName(got) : "short") + ")");
        return nullptr;
    }
    // Used now: the folder's trim removes what was used longest ago.
    fs::last_write_time(file, fs::file_time_type::clock::now(), ec);
    return s;
}

void RasterStore::keep(const RasterKey& key, SDL_Surface* surface) {
    if (!broken_ && surface && surface->format->format == SDL_PIXELFORMAT_RGBA32 && surface->w > 0 && surface->h > 0)
        queue_.push_back({key, pack(key, surface)});
    SDL_FreeSurface(surface);
}

std::vector<char> RasterStore::pack(const RasterKey& key, const SDL_Surface* surface) {
    Header h = headerOf(key);
    h.width = static_cast<std::uint32_t>(surface->w);
    h.height = static_cast<std::uint32_t>(surface->h);
    std::vector<char> out(sizeof h);
    std::memcpy(out.data(), &h, sizeof h);
    // Packed a row at a time into a small buffer: a full-screen raster packs to some tens of KB,
    // and no second copy of its pixels is ever made.
    ZSTD_CCtx* cctx = ZSTD_createCCtx();
    if (!cctx) return {};
    const std::size_t rowBytes = static_cast<std::size_t>(surface->w) * 4;
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, 1);
    ZSTD_CCtx_setPledgedSrcSize(cctx, rowBytes * static_cast<std::size_t>(surface->h));
    std::vector<char> chunk(ZSTD_CStreamOutSize());
    bool ok = true;
    for (int y = 0; y < surface->h && ok; ++y) {
        const bool last = y + 1 == surface->h;
        ZSTD_inBuffer in{static_cast<const char*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                         rowBytes, 0};
        for (bool done = false; !done && ok;) {
            ZSTD_outBuffer o{chunk.data(), chunk.size(), 0};
            const std::size_t left = ZSTD_compressStream2(cctx, &o, &in, last ? ZSTD_e_end : ZSTD_e_continue);
            ok = !ZSTD_isError(left);
            out.insert(out.end(), chunk.data(), chunk.data() + o.pos);
            done = last ? left == 0 : in.pos == in.size;
        }
    }
    ZSTD_freeCCtx(cctx);
    if (!ok) return {};
    return out;
}

bool RasterStore::write(const RasterKey& key, const std::vector<char>& bytes) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    const fs::path file = folder_ / key.fileName();
    // Renamed into place, so a run that stops half-way never leaves half a raster under its
    // name, and written as a new file, never through a link left in the temp file's place.
    const std::string why = replaceFile(file, std::string_view(bytes.data(), bytes.size()), Durability::Cache);
    if (!why.empty()) {
        log_.error("raster cache folder '" + folder_.string() + "' cannot be written (" + why +
                   "); pictures are drawn afresh");
        return false;
    }
    return true;
}

void RasterStore::flush() {
    if (queue_.empty()) return;
    for (const Queued& q : queue_)
        if (!broken_ && !q.bytes.empty() && !write(q.key, q.bytes)) broken_ = true;
    queue_.clear();
    trim();
}

void RasterStore::trim() {
    struct File {
        fs::path path;
        std::uintmax_t size;
        fs::file_time_type used;
    };
    std::vector<File> files;
    std::uintmax_t total = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        if (entry.path().extension() != kExtension) continue;
        std::error_code e1, e2;
        const std::uintmax_t size = entry.file_size(e1);
        const fs::file_time_type used = entry.last_write_time(e2);
        if (e1 || e2) continue;
        files.push_back({entry.path(), size, used});
        total += size;
    }
    if (total <= limit_) return;
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.used < b.used; });
    for (const File& f : files) {
        if (total <= limit_) break;
        if (fs::remove(f.path, ec)) total -= f.size;
    }
}

}  // namespace pelita
