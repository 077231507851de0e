// Something the cache did not make under one raster's name costs that raster alone: it is said
// once and drawn afresh each time, every other raster of the start is still kept, and neither
// a folder's contents nor anything outside the cache folder is ever removed.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "app/raster_store.h"
#include "platform/log.h"

namespace pelita {
namespace {

namespace fs = std::filesystem;

SDL_Surface* plain(int w, int h, Uint8 shade) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, shade, shade, shade, 255));
    return s;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class RasterBadNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        base = fs::path(::testing::TempDir()) /
               ("pelita-bad-name-" + std::to_string(::getpid()) + "-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(base);
        folder = base / "rasters";
        outside = base / "photos";
        fs::create_directories(folder);
        fs::create_directories(outside);
        std::ofstream(outside / "holiday.png") << "a picture of the family's";
    }
    void TearDown() override { fs::remove_all(base); }

    /// Whether the raster of `key` reads back from a store of its own, as at the next start.
    bool keptForNextStart(const RasterKey& key) {
        Log quiet;
        RasterStore next(folder, quiet);
        SDL_Surface* s = next.load(key);
        SDL_FreeSurface(s);
        return s != nullptr;
    }

    fs::path base, folder, outside;
};

TEST_F(RasterBadNameTest, AFolderUnderOneNameCostsThatRasterAloneAndKeepsWhatItHolds) {
    const RasterKey bad{0xbad, 40, 30, false};
    const RasterKey others[] = {{1, 40, 30, false}, {2, 40, 30, true}, {3, 64, 16, false}};
    const fs::path taken = folder / bad.fileName();
    struct Case {
        const char* what;
        std::function<void()> make;  // what holds the bad raster's name
        bool atStart;                // there when the start asks; else made between the look and the write
    };
    const Case cases[] = {
        {"a folder with a file in it",
         [&] {
             fs::create_directories(taken);
             std::ofstream(taken / "notes.txt") << "someone's notes";
         },
         true},
        {"a folder with a file in it, made after the start looked",
         [&] {
             fs::create_directories(taken);
             std::ofstream(taken / "notes.txt") << "someone's notes";
         },
         false},
        {"a folder holding a link to a folder outside the cache",
         [&] {
             fs::create_directories(taken);
             fs::create_directory_symlink(outside, taken / "photos");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        Log log;
        RasterStore store(folder, log);
        if (c.atStart) c.make();
        for (const RasterKey& k : others) EXPECT_EQ(store.load(k), nullptr);
        EXPECT_EQ(store.load(bad), nullptr);
        if (!c.atStart) c.make();
        // The bad raster first in the queue: it must not stop those after it.
        store.keep(bad, plain(40, 30, 9));
        for (const RasterKey& k : others) store.keep(k, plain(k.width, k.height, 200));
        store.flush();
        // A scene change asks again and keeps again: nothing more is said.
        EXPECT_EQ(store.load(bad), nullptr);
        store.keep(bad, plain(40, 30, 9));
        store.flush();

        for (const RasterKey& k : others) EXPECT_TRUE(keptForNextStart(k)) << k.fileName();
        EXPECT_EQ(log.errorCount(), 1);
        ASSERT_FALSE(log.lines().empty());
        const std::string line = log.lines().front();
        EXPECT_NE(line.find(taken.string()), std::string::npos) << line;
        EXPECT_NE(line.find("drawn afresh"), std::string::npos) << line;
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(taken))) << "the folder is left where it is";
        EXPECT_FALSE(fs::is_empty(taken)) << "what the folder holds is not the cache's to delete";
        EXPECT_EQ(readFile(outside / "holiday.png"), "a picture of the family's");
    }
}

TEST_F(RasterBadNameTest, ALinkToAFolderOutsideGoesAloneAndTheRasterIsKeptInItsPlace) {
    const RasterKey key{0x1ee, 32, 32, false};
    const fs::path file = folder / key.fileName();
    fs::create_directory_symlink(outside, file);
    Log log;
    {
        RasterStore store(folder, log);
        EXPECT_EQ(store.load(key), nullptr);
        store.keep(key, plain(32, 32, 77));
    }
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(file)));
    EXPECT_TRUE(keptForNextStart(key));
    EXPECT_EQ(readFile(outside / "holiday.png"), "a picture of the family's");
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator{}), 1)
        << "nothing was written or removed through the link";
}

}  // namespace
}  // namespace pelita
