#include "app/raster_store.h"

#include <SDL_image.h>
#include <zstd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/files/replace_file.h"

namespace pelita {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[4] = {'P', 'L', 'R', 'S'};
// 1: no checksum. 2: the header carries a checksum of the pixels. A file of another format
// is stale, not damaged: it is removed quietly and the picture kept again in this format.
constexpr std::uint32_t kFormat = 2;
constexpr const char* kExtension = ".raster";
// A temp file of a write that never finished (its program stopped) is this old at least.
constexpr auto kLeftoverAge = std::chrono::hours(1);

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
    std::uint64_t pixelSum;       // PixelSum of the unpacked pixels
};

/// A checksum of pixels as they are added, in pieces of any size: four lanes of 64 bits, each
/// taking every fourth word with one multiplication, so that it keeps up with unpacking. Each
/// step maps a lane's value one to one, so a lane that differs once differs to the end: one
/// changed word always changes the sum, and more changes leave it alike only by a 1 in 2^64
/// chance.
class PixelSum {
public:
    void add(const void* data, std::size_t size) {
        auto bytes = static_cast<const unsigned char*>(data);
        total_ += size;
        if (held_ > 0) {
            const std::size_t take = std::min(size, sizeof block_ - held_);
            std::memcpy(block_ + held_, bytes, take);
            held_ += take;
            bytes += take;
            size -= take;
            if (held_ < sizeof block_) return;
            round(block_);
            held_ = 0;
        }
        for (; size >= sizeof block_; bytes += sizeof block_, size -= sizeof block_) round(bytes);
        std::memcpy(block_, bytes, size);
        held_ = size;
    }
    std::uint64_t done() const {
        std::uint64_t h = total_ * kPrime1;
        for (const std::uint64_t lane : lanes_) h = rotl(h ^ mix(lane), 27) * kPrime1 + kPrime2;
        for (std::size_t i = 0; i < held_; ++i) h = rotl(h ^ (block_[i] * kPrime2), 11) * kPrime1;
        h ^= h >> 33;
        h *= kPrime2;
        h ^= h >> 29;
        return h;
    }

private:
    static constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull, kPrime2 = 0xC2B2AE3D27D4EB4Full;
    static std::uint64_t rotl(std::uint64_t v, int n) { return v << n | v >> (64 - n); }
    static std::uint64_t mix(std::uint64_t v) { return rotl(v * kPrime2, 31) * kPrime1; }
    void round(const unsigned char* at) {
        for (int i = 0; i < 4; ++i) {
            std::uint64_t word;
            std::memcpy(&word, at + 8 * i, sizeof word);
            lanes_[i] = rotl((lanes_[i] ^ word) * kPrime1, 31);
        }
    }
    std::uint64_t lanes_[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
    unsigned char block_[32]{};
    std::size_t held_ = 0;
    std::uint64_t total_ = 0;
};

/// Whether the file at `path` begins as this cache's files begin (its magic and one of its
/// formats): only such files are this cache's to remove. Read without following a link.
bool writtenByTheCache(const fs::path& path) {
#ifndef _WIN32
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    char head[8]{};
    const bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::read(fd, head, sizeof head) == sizeof head;
    ::close(fd);
    std::uint32_t format = 0;
    std::memcpy(&format, head + 4, sizeof format);
    return ours && std::memcmp(head, kMagic, sizeof kMagic) == 0 && format >= 1 && format <= kFormat;
#else
    (void)path;
    return false;
#endif
}

/// Whether `name` is the name of a raster: "<16 hex digits>-<width>x<height>[s].raster".
bool isRasterName(const std::string& name) {
    std::size_t i = 0;
    const auto run = [&](bool hex) {
        const std::size_t from = i;
        for (; i < name.size(); ++i) {
            const char c = name[i];
            if (!((c >= '0' && c <= '9') || (hex && c >= 'a' && c <= 'f'))) break;
        }
        return i - from;
    };
    const auto next = [&](char c) { return i < name.size() && name[i++] == c; };
    if (run(true) != 16 || !next('-') || run(false) == 0 || !next('x') || run(false) == 0) return false;
    if (i < name.size() && name[i] == 's') ++i;
    return name.compare(i, std::string::npos, kExtension) == 0;
}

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
    // A link goes, never what it leads to; a folder goes only when it is empty, since what it
    // holds is not the cache's to delete. What is left holds the name for the whole run.
    std::error_code ec;
    fs::remove(file, ec);
    const fs::file_status left = fs::symlink_status(file, ec);
    if (fs::exists(left) && !fs::is_regular_file(left) && !fs::is_symlink(left))
        taken_.insert(file.filename().string());
}

bool RasterStore::nameTaken(const fs::path& file) {
    const std::string name = file.filename().string();
    if (taken_.count(name) != 0) return true;
    // A file or a link is replaced by the rename; a folder (or a pipe, a device) under the name
    // is not the cache's, and it is left there.
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(file, ec);
    if (!fs::exists(st) || fs::is_regular_file(st) || fs::is_symlink(st)) return false;
    log_.error("raster cache file '" + file.string() +
               "' is not a file of its own and is left as it is; the picture is drawn afresh");
    taken_.insert(name);
    return true;
}

bool RasterStore::folderIsLink() {
    if (linked_) return true;
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(folder_, ec))) return false;
    // What a link leads to is not the cache's: nothing there is read, written or removed.
    log_.error("raster cache folder '" + folder_.string() +
               "' is a link, which the cache does not follow; pictures are drawn afresh");
    linked_ = broken_ = true;
    queue_.clear();
    return true;
}

SDL_Surface* RasterStore::load(const RasterKey& key) {
    if (folderIsLink() || taken_.count(key.fileName()) != 0) return nullptr;
    const fs::path file = folder_ / key.fileName();
    // A raster packs to no more than its pixels and a little: anything larger is not one, and
    // is not read into memory.
    const std::size_t mostPixels = (static_cast<std::size_t>(std::max(key.width, 0)) + 1) *
                                   (static_cast<std::size_t>(std::max(key.height, 0)) + 1) * 4;
    std::string bytes, why;
    switch (readOwnFile(file, sizeof(Header) + ZSTD_compressBound(mostPixels), bytes, why)) {
        case OwnFile::Read:
            break;
        case OwnFile::Link:
        case OwnFile::NotAFile:
            // A link or a folder under a raster's name is nothing this cache wrote.
            damaged(file, "is not a file of its own");
            return nullptr;
        case OwnFile::TooLarge:
            damaged(file, "is larger than a raster of its size");
            return nullptr;
        case OwnFile::Missing:
        case OwnFile::Failed:
            return nullptr;
    }
    std::error_code ec;
    std::uint32_t format = 0;
    if (bytes.size() < sizeof kMagic + sizeof format || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        damaged(file, "is not a raster");
        return nullptr;
    }
    std::memcpy(&format, bytes.data() + sizeof kMagic, sizeof format);
    if (format != kFormat) {
        fs::remove(file, ec);  // left by another version of the game: quietly made again
        return nullptr;
    }
    Header h{};
    if (bytes.size() < sizeof h) {
        damaged(file, "is not a raster");
        return nullptr;
    }
    std::memcpy(&h, bytes.data(), sizeof h);
    const Header want = headerOf(key);
    if (h.rasteriser != want.rasteriser) {
        fs::remove(file, ec);  // made by another SDL_image: quietly made again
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
    // A changed byte in the packed pixels may still unpack, to other colours: the sum of what
    // was kept tells.
    PixelSum sum;
    sum.add(s->pixels, pixels);
    if (sum.done() != h.pixelSum) {
        SDL_FreeSurface(s);
        damaged(file, "holds pixels that do not match their checksum");
        return nullptr;
    }
    // Used now: the folder's trim removes what was used longest ago.
    fs::last_write_time(file, fs::file_time_type::clock::now(), ec);
    return s;
}

void RasterStore::keep(const RasterKey& key, SDL_Surface* surface) {
    // A name held by a folder that is not the cache's costs that raster alone.
    if (!broken_ && taken_.count(key.fileName()) == 0 && surface && surface->format->format == SDL_PIXELFORMAT_RGBA32 &&
        surface->w > 0 && surface->h > 0)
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
    PixelSum sum;
    bool ok = true;
    for (int y = 0; y < surface->h && ok; ++y) {
        const bool last = y + 1 == surface->h;
        const char* row = static_cast<const char*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        sum.add(row, rowBytes);
        ZSTD_inBuffer in{row, rowBytes, 0};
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
    h.pixelSum = sum.done();
    std::memcpy(out.data(), &h, sizeof h);
    return out;
}

bool RasterStore::write(const RasterKey& key, const std::vector<char>& bytes) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    const fs::path file = folder_ / key.fileName();
    if (nameTaken(file)) return true;
    // Renamed into place, so a run that stops half-way never leaves half a raster under its
    // name, and written as a new file under this process's own temp name, never through a link
    // left there: two players caching into one folder never meet in a temp file.
    const std::string why = replaceFile(file, std::string_view(bytes.data(), bytes.size()), Durability::Cache);
    // A folder put under the name since it was looked at is that raster's trouble alone, not
    // the folder's: the rest are still kept.
    if (!why.empty() && !nameTaken(file)) {
        log_.error("raster cache folder '" + folder_.string() + "' cannot be written (" + why +
                   "); pictures are drawn afresh");
        return false;
    }
    return true;
}

void RasterStore::flush() {
    if (queue_.empty() || folderIsLink()) return;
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
    if (folderIsLink()) return;
    const auto leftoverBefore = fs::file_time_type::clock::now() - kLeftoverAge;
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        // Only files of their own: a link is never followed (nor counted), a folder never entered.
        std::error_code e0, e1, e2;
        if (!fs::is_regular_file(entry.symlink_status(e0)) || e0) continue;
        const std::string name = entry.path().filename().string();
        const std::size_t tmp = name.rfind(std::string(kExtension) + ".tmp");
        const bool leftover =
            tmp != std::string::npos && isTempNameOf(name, name.substr(0, tmp + std::strlen(kExtension)));
        if (!isRasterName(name) && !leftover) continue;
        const std::uintmax_t size = entry.file_size(e1);
        const fs::file_time_type used = entry.last_write_time(e2);
        if (e1 || e2) continue;
        if (leftover) {
            // A write of a player that stopped half-way; one still writing is younger.
            if (used < leftoverBefore && writtenByTheCache(entry.path())) fs::remove(entry.path(), ec);
            continue;
        }
        files.push_back({entry.path(), size, used});
        total += size;
    }
    if (total <= limit_) return;
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.used < b.used; });
    for (const File& f : files) {
        if (total <= limit_) break;
        // A file under a raster's name that this cache did not write is not its to remove, and
        // does not count against the folder's limit.
        if (!writtenByTheCache(f.path) || fs::remove(f.path, ec)) total -= f.size;
    }
}

}  // namespace pelita
