// Any bytes as a kept raster's file: read back it gives the picture its header says, or nothing
// and the file is removed so the picture is drawn afresh; never a crash, a wrapped size or an
// allocation its name does not allow. A raster that reads back is kept again and must read back
// the same.
//
// The key the file is asked under comes from the input's own header where that names a size a
// screen could ask for (1 to 1024 on each side), so the fuzzer reaches past the header's checks
// to the packed pixels and their checksum; otherwise it is a fixed key.

#include <SDL.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/raster_store.h"
#include "platform/log.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kMostSide = 1024;

/// The fields of the file's header that the key must match: its asked size, whether it was
/// stretched and the picture's content hash, where the writer puts them.
pelita::RasterKey keyOf(const std::uint8_t* data, std::size_t size) {
    pelita::RasterKey key{0x0123456789abcdefull, 64, 40, false};
    if (size < 32) return key;
    std::uint32_t width, height, stretched;
    std::uint64_t content;
    std::memcpy(&width, data + 12, sizeof width);
    std::memcpy(&height, data + 16, sizeof height);
    std::memcpy(&stretched, data + 20, sizeof stretched);
    std::memcpy(&content, data + 24, sizeof content);
    if (width < 1 || width > kMostSide || height < 1 || height > kMostSide) return key;
    return {content, static_cast<int>(width), static_cast<int>(height), stretched == 1};
}

std::vector<std::uint8_t> pixelsOf(const SDL_Surface* s) {
    const auto* p = static_cast<const std::uint8_t*>(s->pixels);
    return {p, p + static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h)};
}

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "raster store: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& dir = pelita::fuzz::emptyScratch("raster");
    const pelita::RasterKey key = keyOf(data, size);
    const fs::path file = dir / key.fileName();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    pelita::Log log;
    SDL_Surface* got = nullptr;
    {
        pelita::RasterStore store(dir, log);
        got = store.load(key);
        if (!got) {
            // Whatever did not read back is made again: the file under its name is gone.
            std::error_code ec;
            if (fs::exists(fs::symlink_status(file, ec))) fault("a file that did not read back was left");
            return 0;
        }
        if (got->format->format != SDL_PIXELFORMAT_RGBA32 || got->w < 1 || got->h < 1 || got->w > key.width + 1 ||
            got->h > key.height + 1)
            fault("a raster of another size or format than its key allows");
        const std::vector<std::uint8_t> pixels = pixelsOf(got);
        const int w = got->w, h = got->h;
        // Kept again, as the player keeps what it drew: the next store reads it back alike.
        store.keep(key, got);
        store.flush();
        pelita::RasterStore again(dir, log);
        SDL_Surface* back = again.load(key);
        if (!back) fault("a raster kept again did not read back");
        if (back->w != w || back->h != h || pixelsOf(back) != pixels) fault("a raster kept again read back otherwise");
        SDL_FreeSurface(back);
    }
    return 0;
}
