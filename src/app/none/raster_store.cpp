// The raster store of builds that keep no rasters between runs (the browser's: no zstd, and
// its storage is for the score): nothing is found and nothing is kept, so every picture is
// drawn from its file, as on a first start.
#include "app/raster_store.h"

namespace pelita {

RasterStore::RasterStore(std::filesystem::path folder, Log& log, std::uintmax_t limitBytes)
    : folder_(std::move(folder)), log_(log), limit_(limitBytes) {}

RasterStore::~RasterStore() = default;

SDL_Surface* RasterStore::load(const RasterKey&) { return nullptr; }

void RasterStore::keep(const RasterKey&, SDL_Surface* surface) { SDL_FreeSurface(surface); }

void RasterStore::flush() {}

}  // namespace pelita
