// Rasters kept on disk between runs: what is kept comes back, the texture cache takes it instead
// of rasterising, an edited picture is rasterised afresh, a damaged file is said and replaced,
// and the folder keeps under its limit.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>

#include "app/raster_store.h"
#include "app/texture_cache.h"
#include "support.h"

namespace pelita {
namespace {

namespace fs = std::filesystem;

/// An RGBA32 picture of one colour.
SDL_Surface* plain(int w, int h, Uint32 rgba) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    auto channel = [rgba](int shift) { return static_cast<Uint8>((rgba >> shift) & 255); };
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, channel(24), channel(16), channel(8), channel(0)));
    return s;
}

std::array<Uint8, 4> pixel(SDL_Surface* s, int x, int y) {
    std::array<Uint8, 4> px{};
    SDL_GetRGBA(*reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4), s->format, &px[0],
                &px[1], &px[2], &px[3]);
    return px;
}

class RasterStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        folder = fs::path(::testing::TempDir()) /
                 ("pelita-rasters-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    int errors() const { return log.errorCount(); }

    fs::path folder;
    Log log;
};

TEST_F(RasterStoreTest, AKeptRasterComesBackUnderItsKeyAndOnlyThere) {
    const RasterKey key{0x1234, 64, 40, true};
    {
        RasterStore store(folder, log);
        store.keep(key, plain(64, 40, 0x10203040));
        EXPECT_EQ(store.load(key), nullptr) << "written only by flush";
        store.flush();
        EXPECT_FALSE(store.pending());
    }
    RasterStore again(folder, log);
    SDL_Surface* s = again.load(key);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 64);
    EXPECT_EQ(s->h, 40);
    EXPECT_EQ(pixel(s, 63, 39), (std::array<Uint8, 4>{0x10, 0x20, 0x30, 0x40}));
    SDL_FreeSurface(s);
    for (const RasterKey other :
         {RasterKey{0x1235, 64, 40, true}, RasterKey{0x1234, 65, 40, true}, RasterKey{0x1234, 64, 40, false}})
        EXPECT_EQ(again.load(other), nullptr) << other.fileName();
    EXPECT_EQ(errors(), 0);
}

TEST_F(RasterStoreTest, ADamagedFileIsSaidRemovedAndMissed) {
    const RasterKey key{7, 32, 32, false};
    {
        RasterStore store(folder, log);
        store.keep(key, plain(32, 32, 0xff0000ff));
    }  // written as the store goes
    const fs::path file = folder / key.fileName();
    ASSERT_TRUE(fs::exists(file));
    const std::string good = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    const fs::path outside = folder.string() + "-outside";
    auto writeFile = [](const fs::path& to, const std::string& bytes) {
        std::ofstream(to, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    struct Case {
        const char* what;
        std::function<void()> make;  // puts the damaged file in place
        const char* said;
    };
    const Case cases[] = {
        {"cut in our header", [&] { writeFile(file, good.substr(0, 10)); }, "is not a raster"},
        {"cut in the packing's header", [&] { writeFile(file, good.substr(0, 42)); }, "is cut short or packed wrongly"},
        {"cut in the pixels", [&] { writeFile(file, good.substr(0, good.size() - 5)); }, "cannot be unpacked"},
        {"grown far beyond what its pixels pack to", [&] { writeFile(file, good + std::string(64 << 10, 'x')); },
         "is larger than a raster of its size"},
        {"a folder in its place", [&] { fs::create_directories(file); }, "is not a file of its own"},
        {"a link to a raster elsewhere",
         [&] {
             writeFile(outside, good);
             fs::create_symlink(outside, file);
         },
         "is not a file of its own"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(file);
        c.make();
        RasterStore store(folder, log);
        const int before = errors();
        EXPECT_EQ(store.load(key), nullptr);
        EXPECT_EQ(errors(), before + 1);
        const std::string line = log.lines().back();
        EXPECT_NE(line.find(file.string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.said), std::string::npos) << line;
        EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << "removed, to be written afresh";
        store.keep(key, plain(32, 32, 0xff0000ff));
        store.flush();
        SDL_Surface* again = store.load(key);
        EXPECT_NE(again, nullptr) << "written afresh";
        SDL_FreeSurface(again);
    }
    EXPECT_EQ(fs::file_size(outside), good.size()) << "what a link pointed to is left alone";
    fs::remove(outside);
}

TEST_F(RasterStoreTest, ALinkLeftWhereTheNewFileIsWrittenIsNotFollowed) {
    const RasterKey key{9, 16, 16, false};
    fs::create_directories(folder);
    const fs::path victim = folder.string() + "-victim";
    std::ofstream(victim) << "not the cache's";
    fs::create_symlink(victim, fs::path(folder / key.fileName()).concat(".tmp"));
    {
        RasterStore store(folder, log);
        store.keep(key, plain(16, 16, 0x00ff00ff));
    }
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not the cache's");
    fs::remove(victim);
    RasterStore again(folder, log);
    SDL_Surface* s = again.load(key);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(pixel(s, 8, 8), (std::array<Uint8, 4>{0x00, 0xff, 0x00, 0xff}));
    SDL_FreeSurface(s);
    EXPECT_EQ(errors(), 0);
}

TEST_F(RasterStoreTest, TheFolderKeepsUnderItsLimitByDroppingWhatWasUsedLongestAgo) {
    // Each file packs a plain 256 x 256 raster into well under 1 KB; the limit holds two.
    std::uintmax_t one = 0;
    {
        RasterStore probe(folder, log);
        probe.keep({1, 256, 256, false}, plain(256, 256, 0x11111111));
        probe.flush();
        one = fs::file_size(folder / RasterKey{1, 256, 256, false}.fileName());
    }
    RasterStore store(folder, log, 2 * one + one / 2);
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(folder / RasterKey{1, 256, 256, false}.fileName(), past);
    store.keep({2, 256, 256, false}, plain(256, 256, 0x22222222));
    store.flush();
    SDL_FreeSurface(store.load({1, 256, 256, false}));  // the oldest, but used now
    fs::last_write_time(folder / RasterKey{2, 256, 256, false}.fileName(), past);
    store.keep({3, 256, 256, false}, plain(256, 256, 0x33333333));
    store.flush();
    EXPECT_TRUE(fs::exists(folder / RasterKey{1, 256, 256, false}.fileName()));
    EXPECT_FALSE(fs::exists(folder / RasterKey{2, 256, 256, false}.fileName()));
    EXPECT_TRUE(fs::exists(folder / RasterKey{3, 256, 256, false}.fileName()));
}

TEST_F(RasterStoreTest, AFolderThatCannotBeWrittenIsSaidOnceAndTheGameDrawsOn) {
    fs::create_directories(folder.parent_path());
    std::ofstream(folder) << "a file where the folder should be";
    RasterStore store(folder, log);
    store.keep({1, 8, 8, false}, plain(8, 8, 0));
    store.flush();
    store.keep({2, 8, 8, false}, plain(8, 8, 0));
    store.flush();
    EXPECT_EQ(errors(), 1);
    EXPECT_NE(log.lines().back().find(folder.string()), std::string::npos);
    fs::remove(folder);
}

/// A software renderer on a small surface, with a cache that uses `store`.
struct Drawing {
    Drawing(Log& log, RasterStore& store) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        sdl = SDL_CreateSoftwareRenderer(surface);
        cache = std::make_unique<TextureCache>(sdl, test::assetsDir(), log, TextureCache::kDefaultBudget, &store);
    }
    ~Drawing() {
        cache.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    /// The picture drawn over the whole surface, and the colour at its centre.
    std::array<Uint8, 4> centreOf(const PictureInfo& info, int w, int h, PictureFit fit) {
        const Texture t = cache->picture(info, w, h, fit);
        EXPECT_TRUE(t);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
        SDL_RenderClear(sdl);
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(sdl, t.texture, nullptr, nullptr);
        SDL_RenderFlush(sdl);
        return pixel(surface, 32, 32);
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<TextureCache> cache;
};

// The second run takes the raster from the store: shown here by a store doctored to hold a
// plain green raster under the picture's key, which only a store hit can draw.
TEST_F(RasterStoreTest, TheTextureCacheTakesAStoredRasterInsteadOfRasterisingAndKeepsNewOnes) {
    Assets assets(test::assetsDir());
    const PictureInfo& panel = *assets.picture("pictures/ui/panel.svg");
    std::ifstream in(test::assetsDir() / panel.path, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    const std::uint64_t content = std::hash<std::string_view>{}(bytes);
    {
        RasterStore store(folder, log);
        Drawing first(log, store);
        first.centreOf(panel, 120, 40, PictureFit::Stretch);
        EXPECT_TRUE(store.pending()) << "a new raster is queued for the disk";
    }
    EXPECT_TRUE(fs::exists(folder / RasterKey{content, 120, 40, true}.fileName()));
    {
        RasterStore store(folder, log);
        store.keep({content, 120, 40, true}, plain(120, 40, 0x00ff00ff));
        store.flush();
    }
    RasterStore store(folder, log);
    Drawing second(log, store);
    EXPECT_EQ(second.centreOf(panel, 120, 40, PictureFit::Stretch), (std::array<Uint8, 4>{0, 255, 0, 255}));
    EXPECT_FALSE(store.pending()) << "what came from the store is not written again";
    EXPECT_NE(second.centreOf(panel, 120, 40, PictureFit::Keep), (std::array<Uint8, 4>{0, 255, 0, 255}))
        << "the kept shape is another raster";
    EXPECT_EQ(errors(), 0);
}

}  // namespace
}  // namespace pelita
