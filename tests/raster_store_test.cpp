// Rasters kept on disk between runs: what is kept comes back, the texture cache takes it instead
// of rasterising, an edited picture is rasterised afresh, a damaged file is said and replaced,
// and the folder keeps under its limit.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string_view>

#include "app/raster_store.h"
#include "app/texture_cache.h"
#include "platform/files/replace_file.h"
#include "software_canvas.h"
#include "support.h"

namespace pelita {
namespace {

namespace fs = std::filesystem;

/// An RGBA32 picture of one colour.
SDL_Surface* plain(int w, int h, Uint32 rgba) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // The colour is written 0xRRGGBBAA: shift 24 takes red, 16 green, 8 blue and 0 alpha. So
    // 0x10203040 fills with red 0x10, green 0x20, blue 0x30 and alpha 0x40, the order in which
    // pixel() hands the channels back.
    auto channel = [rgba](int shift) { return static_cast<Uint8>((rgba >> shift) & 255); };
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, channel(24), channel(16), channel(8), channel(0)));
    return s;
}

/// An RGBA32 picture of noise, which packs to its own bytes: a byte changed in the file is a
/// pixel changed.
SDL_Surface* noise(int w, int h, unsigned seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // A fixed seed gives the same bytes on each call, so a test can make the same picture a second
    // time and compare it byte for byte with the first.
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 4; ++x) static_cast<Uint8*>(s->pixels)[y * s->pitch + x] = static_cast<Uint8>(random());
    return s;
}

// The picture's bytes, row by row. A row may be padded up to its pitch, so only the first w * 4
// bytes of each are taken; the padding would make equal pictures compare unequal. The surface must
// have four bytes to a pixel.
std::string pixelsOf(const SDL_Surface* s) {
    std::string out;
    for (int y = 0; y < s->h; ++y) out.append(static_cast<const char*>(s->pixels) + y * s->pitch, s->w * 4u);
    return out;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces whatever the file held. The stream is a temporary, closed at the end of the statement,
// so the bytes are in the file before the caller's next line. Opening a path follows a link, so a
// test removes a link under that name first.
void writeFile(const fs::path& to, const std::string& bytes) {
    std::ofstream(to, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One pixel as red, green, blue, alpha. The row is found by the pitch and the column by four bytes
// to a pixel, so the surface must be a 32-bit one, and x and y must lie inside it: nothing here
// checks them.
std::array<Uint8, 4> pixel(SDL_Surface* s, int x, int y) {
    std::array<Uint8, 4> px{};
    SDL_GetRGBA(*reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4), s->format, &px[0],
                &px[1], &px[2], &px[3]);
    return px;
}

// Gives each test a folder path of its own and one log. The folder is not created here: a test
// that needs it before a store has written makes it itself, and some put a file or a link at that
// path instead.
class RasterStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The process id too: two copies of the suite may run side by side.
        folder = fs::path(::testing::TempDir()) /
                 ("pelita-rasters-" + std::to_string(::getpid()) + "-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A process id can come round again, so what an earlier run left under the same name is
        // removed before the test begins.
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    int errors() const { return log.errorCount(); }

    fs::path folder;
    // Shared by the stores a test opens one after another, so its error count runs on across them.
    // That is how a test can tell that a fault is said once over several starts, and why those
    // with many cases compare with the count taken before each.
    Log log;
};

TEST_F(RasterStoreTest, AKeptRasterComesBackUnderItsKeyAndOnlyThere) {
    const RasterKey key{0x1234, 64, 40, true};
    {
        RasterStore store(folder, log);
        store.keep(key, plain(64, 40, 0x10203040));
        // load looks at what is on disk and not at what is queued, so a raster just kept is still
        // a miss here.
        EXPECT_EQ(store.load(key), nullptr) << "written only by flush";
        store.flush();
        EXPECT_FALSE(store.pending());
    }
    // A second store has no memory of the first, so a hit here can come only from the file.
    RasterStore again(folder, log);
    SDL_Surface* s = again.load(key);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 64);
    EXPECT_EQ(s->h, 40);
    // The last pixel of the last row: it is right only if the size, the row length and the end of
    // the data all came back.
    EXPECT_EQ(pixel(s, 63, 39), (std::array<Uint8, 4>{0x10, 0x20, 0x30, 0x40}));
    SDL_FreeSurface(s);
    // Each of these keys differs from the kept one in a single field: the content, the width, the
    // flag. A name that left one of them out would give a false hit.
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
    // Read after the store has gone, since its end is what writes the file. These bytes are the
    // starting point for the damaged copies below.
    const std::string good = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // The suffix is added to the folder's own name, which makes this a sibling of the folder and
    // not something in it. TearDown does not reach it, so the test removes it at the end.
    const fs::path outside = folder.string() + "-outside";
    struct Case {
        const char* what;
        std::function<void()> make;  // puts the damaged file in place
        const char* said;
    };
    // Each case pairs a way to damage the file with the words the log must use for it, so that one
    // kind of damage is not reported as another. The second case cuts two bytes into the four that
    // begin the packing: our own header is whole there and the packing's is not.
    const Case cases[] = {
        {"cut in our header", [&] { writeFile(file, good.substr(0, 10)); }, "is not a raster"},
        {"cut in the packing's header",
         [&] { writeFile(file, good.substr(0, good.find(std::string_view("\x28\xb5\x2f\xfd", 4)) + 2)); },
         "is cut short or packed wrongly"},
        {"cut in the pixels", [&] { writeFile(file, good.substr(0, good.size() - 5)); }, "cannot be unpacked"},
        {"grown far beyond what its pixels pack to", [&] { writeFile(file, good + std::string(64 << 10, 'x')); },
         "is larger than a raster of its size"},
        {"a folder in its place", [&] { fs::create_directories(file); }, "is not a file of its own"},
        {"a link to a raster elsewhere",
         [&] {
             // The target is a whole, valid raster, so the refusal can only be about the link and
             // not about what it leads to.
             writeFile(outside, good);
             fs::create_symlink(outside, file);
         },
         "is not a file of its own"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the name for the next case: the good file the first time, later the one written
        // afresh at the end of the round before. Without it the folder and the link could not be
        // made.
        fs::remove(file);
        c.make();
        RasterStore store(folder, log);
        const int before = errors();
        EXPECT_EQ(store.load(key), nullptr);
        EXPECT_EQ(errors(), before + 1);
        const std::string line = log.lines().back();
        EXPECT_NE(line.find(file.string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.said), std::string::npos) << line;
        // symlink_status looks at the name itself. A plain exists would follow a link and answer
        // for its target.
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
    // At the temp name earlier versions wrote, and at the one this process tries first.
    fs::create_symlink(victim, fs::path(folder / key.fileName()).concat(".tmp"));
    // Asked for before the store writes, so that the link stands on the very name the store is
    // about to try.
    const fs::path next = nextTempName(folder / key.fileName());
    fs::create_symlink(victim, next);
    {
        RasterStore store(folder, log);
        store.keep(key, plain(16, 16, 0x00ff00ff));
    }
    EXPECT_EQ(readFile(victim), "not the cache's");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(next))) << "a link that is not the cache's is left as it is";
    fs::remove(victim);
    // The raster has still arrived under its own name, and with no error: a temp name already
    // taken makes the writer pass on to another, not give up.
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
        // Measures what one raster takes on disk, so that the limit below follows the packing and
        // not a number fixed here. Its file stays in the folder as the first of the three.
        RasterStore probe(folder, log);
        probe.keep({1, 256, 256, false}, plain(256, 256, 0x11111111));
        probe.flush();
        one = fs::file_size(folder / RasterKey{1, 256, 256, false}.fileName());
    }
    // Room for two and a half files. With files of 400 bytes the limit is 1000: two take 800 and
    // fit, three take 1200 and one has to go.
    RasterStore store(folder, log, 2 * one + one / 2);
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(folder / RasterKey{1, 256, 256, false}.fileName(), past);
    store.keep({2, 256, 256, false}, plain(256, 256, 0x22222222));
    store.flush();
    // A hit must renew the file's time. If it did not, raster 1 would still be an hour old when
    // the third is written and could be dropped in place of raster 2.
    SDL_FreeSurface(store.load({1, 256, 256, false}));  // the oldest, but used now
    // Set back by hand, because files written moments apart may carry times too close to tell
    // their order.
    fs::last_write_time(folder / RasterKey{2, 256, 256, false}.fileName(), past);
    store.keep({3, 256, 256, false}, plain(256, 256, 0x33333333));
    store.flush();
    EXPECT_TRUE(fs::exists(folder / RasterKey{1, 256, 256, false}.fileName()));
    EXPECT_FALSE(fs::exists(folder / RasterKey{2, 256, 256, false}.fileName()));
    EXPECT_TRUE(fs::exists(folder / RasterKey{3, 256, 256, false}.fileName()));
}

TEST_F(RasterStoreTest, AFolderThatCannotBeWrittenIsSaidOnceAndTheGameDrawsOn) {
    fs::create_directories(folder.parent_path());
    // A plain file at the folder's path makes creating the folder fail, whatever rights the user
    // running the tests has.
    std::ofstream(folder) << "a file where the folder should be";
    RasterStore store(folder, log);
    store.keep({1, 8, 8, false}, plain(8, 8, 0));
    store.flush();
    // A second keep and flush meet the same obstacle, and the count of one below shows that they
    // add no line.
    store.keep({2, 8, 8, false}, plain(8, 8, 0));
    store.flush();
    EXPECT_EQ(errors(), 1);
    EXPECT_NE(log.lines().back().find(folder.string()), std::string::npos);
    fs::remove(folder);
}

TEST_F(RasterStoreTest, ChangedPixelBytesAreSaidOnceTheFileRemovedAndTheRasterMadeAgain) {
    const RasterKey key{11, 32, 32, false};
    SDL_Surface* picture = noise(32, 32, 5);
    // Copied before the surface is handed to keep: the tests do not touch or free a surface after
    // that.
    const std::string pixels = pixelsOf(picture);
    {
        RasterStore store(folder, log);
        store.keep(key, picture);
        store.flush();
    }
    const fs::path file = folder / key.fileName();
    std::string bytes = readFile(file);
    // 32 x 32 pixels are 4096 bytes. A file larger than that holds them unpacked, so the bytes
    // changed near its end are pixels, and unpacking alone would not notice.
    ASSERT_GT(bytes.size(), pixels.size()) << "noise is kept as it is";
    // Two bytes among the last pixels, as a failing card or a stray write would change them.
    bytes[bytes.size() - 40] = static_cast<char>(bytes[bytes.size() - 40] ^ 0x5a);
    // An exclusive or with a value other than zero changes the byte whatever it was, so the damage
    // does not depend on the noise.
    bytes[bytes.size() - 41] = static_cast<char>(bytes[bytes.size() - 41] ^ 0x01);
    writeFile(file, bytes);
    {
        RasterStore store(folder, log);
        SDL_Surface* wrong = store.load(key);
        EXPECT_EQ(wrong, nullptr) << "drawn with other pixels";
        SDL_FreeSurface(wrong);
        ASSERT_EQ(errors(), 1);
        EXPECT_NE(log.lines().back().find(file.string()), std::string::npos) << log.lines().back();
        EXPECT_NE(log.lines().back().find("do not match their checksum"), std::string::npos) << log.lines().back();
        EXPECT_FALSE(fs::exists(file)) << "removed";
        // The file is gone by now, so this is an ordinary miss and adds nothing to the log.
        EXPECT_EQ(store.load(key), nullptr);
    }
    RasterStore next(folder, log);  // the next start
    EXPECT_EQ(next.load(key), nullptr);
    EXPECT_EQ(errors(), 1) << "said once, not at every look or start";
    // The same size and seed as the first picture, which lets the bytes read back be compared with
    // the copy taken at the start.
    next.keep(key, noise(32, 32, 5));
    next.flush();
    SDL_Surface* made = next.load(key);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(pixelsOf(made), pixels) << "made again whole";
    SDL_FreeSurface(made);
}

TEST_F(RasterStoreTest, AFileOfTheFormerFormatIsStaleQuietlyRemovedAndMadeAgain) {
    const RasterKey key{12, 16, 16, false};
    {
        RasterStore store(folder, log);
        store.keep(key, plain(16, 16, 0x11223344));
    }
    const fs::path file = folder / key.fileName();
    // The former file: a 40-byte header of format 1 without the checksum, then the same packing.
    std::string bytes = readFile(file);
    // The length is given because the view would otherwise be measured as a C string. What lies
    // between byte 40 and this place is the part of the header that the former format did not
    // have, and it is left out below.
    const std::size_t packing = bytes.find(std::string_view("\x28\xb5\x2f\xfd", 4));
    ASSERT_NE(packing, std::string::npos);
    std::string former = bytes.substr(0, 40) + bytes.substr(packing);
    // The format number follows the four bytes of the magic, so its first byte is at offset 4.
    // With 1 there the file says it is of the former format, and is judged stale before its
    // shorter header could be taken for damage.
    former[4] = 1;
    writeFile(file, former);
    RasterStore store(folder, log);
    EXPECT_EQ(store.load(key), nullptr);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(errors(), 0) << "stale, not damaged";
    store.keep(key, plain(16, 16, 0x11223344));
    store.flush();
    SDL_Surface* s = store.load(key);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(pixel(s, 3, 3), (std::array<Uint8, 4>{0x11, 0x22, 0x33, 0x44}));
    SDL_FreeSurface(s);
}

TEST_F(RasterStoreTest, ARasterOfAnotherSdlImageIsStaleQuietlyRemovedAndMadeAgain) {
    const RasterKey key{13, 16, 16, false};
    {
        RasterStore store(folder, log);
        store.keep(key, plain(16, 16, 0x55667788));
    }
    const fs::path file = folder / key.fileName();
    std::string bytes = readFile(file);
    // The rasteriser's version follows the magic and the format, as major, minor and patch.
    const SDL_version* linked = IMG_Linked_Version();
    // One byte for each part: 1.2.3 would give 0x010203.
    const std::uint32_t version = static_cast<std::uint32_t>(linked->major) << 16 |
                                  static_cast<std::uint32_t>(linked->minor) << 8 | linked->patch;
    // The version is the four bytes from offset 8, so the file must have at least 12 for the reads
    // and writes below to stay inside it.
    ASSERT_GE(bytes.size(), 12u);
    std::uint32_t stored = 0;
    // Copied out and not read through a cast pointer, since a place inside a string need not be
    // aligned for a 32-bit number.
    std::memcpy(&stored, bytes.data() + 8, sizeof stored);
    ASSERT_EQ(stored, version) << "the file names the SDL_image that made it";
    const std::uint32_t other = version + 1;  // the next patch release
    std::memcpy(bytes.data() + 8, &other, sizeof other);
    writeFile(file, bytes);
    RasterStore store(folder, log);
    SDL_Surface* stale = store.load(key);
    EXPECT_EQ(stale, nullptr) << "drawn as another SDL_image drew it";
    SDL_FreeSurface(stale);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(errors(), 0) << "stale, not damaged";
    store.keep(key, plain(16, 16, 0x55667788));
    store.flush();
    SDL_Surface* s = store.load(key);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(pixel(s, 5, 5), (std::array<Uint8, 4>{0x55, 0x66, 0x77, 0x88}));
    SDL_FreeSurface(s);
}

// A raster is at most a pixel wider or taller than its name asks (a kept shape rounds up);
// anything larger holds another picture and is not drawn in its place.
TEST_F(RasterStoreTest, ARasterLargerThanItsNameAsksIsSaidAndRemoved) {
    const RasterKey key{14, 16, 16, false};
    const fs::path file = folder / key.fileName();
    // One pixel over is accepted in both directions at once; two over is refused in either one
    // alone, so width and height must each be checked.
    const struct {
        int w, h;
        bool kept;
    } cases[] = {{16, 16, true}, {17, 17, true}, {18, 16, false}, {16, 18, false}, {40, 40, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        {
            // keep writes whatever size it is given, as the existence check below shows. The size
            // is judged against the name when the file is loaded.
            RasterStore store(folder, log);
            store.keep(key, plain(c.w, c.h, 0x0a0b0c0d));
        }
        ASSERT_TRUE(fs::exists(file));
        const int before = errors();
        RasterStore store(folder, log);
        SDL_Surface* s = store.load(key);
        if (c.kept) {
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->w, c.w);
            EXPECT_EQ(s->h, c.h);
            EXPECT_EQ(errors(), before);
        } else {
            // The message is built only if the expectation fails, which is when s is not null, so
            // reading its size there is sound.
            EXPECT_EQ(s, nullptr) << "drawn " << s->w << "x" << s->h << " for a 16x16";
            ASSERT_EQ(errors(), before + 1);
            EXPECT_NE(log.lines().back().find("has a size that does not fit its name"), std::string::npos)
                << log.lines().back();
            EXPECT_FALSE(fs::exists(file));
        }
        SDL_FreeSurface(s);
        // A kept raster is still there and would otherwise be found by the next case. For a
        // refused one the name is already free and this does nothing.
        fs::remove(file);
    }
}

TEST_F(RasterStoreTest, TheTrimRemovesOnlyFilesTheCacheWroteAndNothingThroughALink) {
    const fs::path elsewhere = folder.string() + "-elsewhere";
    fs::remove_all(elsewhere);
    fs::create_directories(elsewhere / "photos");
    std::ofstream(elsewhere / "photos" / "holiday.raster") << "a photo";
    std::uintmax_t one = 0;
    {
        RasterStore probe(elsewhere, log);
        probe.keep({1, 256, 256, false}, plain(256, 256, 0x11111111));
        probe.flush();
        one = fs::file_size(elsewhere / RasterKey{1, 256, 256, false}.fileName());
    }
    fs::create_directories(folder);
    // A copy of a file a store wrote, so it counts as the cache's own and is the one the trim may
    // take.
    fs::copy_file(elsewhere / RasterKey{1, 256, 256, false}.fileName(),
                  folder / RasterKey{1, 256, 256, false}.fileName());
    // Under rasters' names: a file the cache did not write, a link to one of its rasters
    // elsewhere, a link to a folder; and a file of another name.
    const fs::path foreign = folder / RasterKey{0xf0, 256, 256, false}.fileName();
    // As large as a raster and, further down, as old as the oldest. A trim that went by name and
    // age alone would take it.
    writeFile(foreign, std::string(one, 'p'));
    const fs::path toRaster = folder / RasterKey{0xf1, 256, 256, false}.fileName();
    fs::create_symlink(elsewhere / RasterKey{1, 256, 256, false}.fileName(), toRaster);
    const fs::path toFolder = folder / RasterKey{0xf2, 256, 256, false}.fileName();
    fs::create_directory_symlink(elsewhere / "photos", toFolder);
    std::ofstream(folder / "notes.raster") << "the player's notes";
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(2);
    // Setting a time follows links, so links are passed over: the times of what they lead to are
    // not to be changed.
    for (const auto& e : fs::directory_iterator(folder))
        if (!fs::is_symlink(e.symlink_status())) fs::last_write_time(e.path(), past);
    // Room for one raster and a half: the old one goes, and nothing else.
    RasterStore store(folder, log, one + one / 2);
    // With rasters of 400 bytes the limit is 600. The copied raster and this one together take
    // 800, so the older must go.
    store.keep({2, 256, 256, false}, plain(256, 256, 0x22222222));
    store.flush();
    EXPECT_FALSE(fs::exists(folder / RasterKey{1, 256, 256, false}.fileName())) << "the cache's oldest raster went";
    EXPECT_TRUE(fs::exists(folder / RasterKey{2, 256, 256, false}.fileName()));
    EXPECT_EQ(readFile(foreign), std::string(one, 'p'));
    // Both links are looked at themselves, not through to their targets, which are checked
    // separately below.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(toRaster)));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(toFolder)));
    EXPECT_TRUE(fs::exists(elsewhere / RasterKey{1, 256, 256, false}.fileName()));
    EXPECT_EQ(readFile(elsewhere / "photos" / "holiday.raster"), "a photo");
    EXPECT_EQ(readFile(folder / "notes.raster"), "the player's notes");
    EXPECT_EQ(errors(), 0);
    fs::remove_all(elsewhere);
}

TEST_F(RasterStoreTest, ACacheFolderThatIsALinkIsSaidOnceAndNothingThroughItIsReadWrittenOrRemoved) {
    const fs::path real = folder.string() + "-real";
    fs::remove_all(real);
    {
        RasterStore store(real, log);
        store.keep({1, 256, 256, false}, plain(256, 256, 0x11111111));
        store.keep({2, 256, 256, false}, plain(256, 256, 0x22222222));
    }
    fs::create_directories(folder.parent_path());
    // The folder behind the link holds two valid rasters, so a store that followed it would have
    // hits to give and files to trim.
    fs::create_directory_symlink(real, folder);
    {
        RasterStore store(folder, log, 1);  // a limit that every file is over
        EXPECT_EQ(store.load({1, 256, 256, false}), nullptr);
        store.keep({3, 256, 256, false}, plain(256, 256, 0x33333333));
        store.flush();
        // Raster 2 is there behind the link, and a miss shows it was not read. This is also one
        // more use of the store after the fault was said, and the count must stay at one.
        EXPECT_EQ(store.load({2, 256, 256, false}), nullptr);
    }
    EXPECT_TRUE(fs::exists(real / RasterKey{1, 256, 256, false}.fileName()));
    EXPECT_TRUE(fs::exists(real / RasterKey{2, 256, 256, false}.fileName()));
    EXPECT_FALSE(fs::exists(real / RasterKey{3, 256, 256, false}.fileName()));
    ASSERT_EQ(errors(), 1);
    EXPECT_NE(log.lines().back().find("'" + folder.string() + "' is a link"), std::string::npos) << log.lines().back();
    // Removes the link alone; the real folder is a sibling that TearDown does not know of, so it
    // is removed on its own.
    fs::remove(folder);
    fs::remove_all(real);
}

TEST_F(RasterStoreTest, PlayersCachingIntoOneFolderAtOnceAllKeepCaching) {
    // Each player keeps the same pictures again and again, as players starting the same scenes
    // do; all start at one word (the closing of a pipe). Four players meet in the folder far
    // more often than two would.
    constexpr int kPlayers = 4, kPictures = 16, kRounds = 30;
    // The starting signal. Each player waits in a read that ends only when every writing end is
    // closed, so each closes its own copy first and the parent closes the last one once all are
    // forked.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    // Each player's process id, with the end of the pipe on which it sends its first log line.
    std::vector<std::pair<pid_t, int>> players;
    for (int p = 0; p < kPlayers; ++p) {
        int answer[2];
        ASSERT_EQ(::pipe(answer), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(go[1]);
            ::close(answer[0]);
            char c;
            // Nothing is ever written to this pipe, so 0, the end of the stream, is the only good
            // answer. _exit is used so that the child does not run the exit handlers or flush the
            // buffers it shares in copy with the test program.
            if (::read(go[0], &c, 1) != 0) ::_exit(2);
            Log own;
            RasterStore store(folder, own);
            for (int round = 0; round < kRounds; ++round)
                for (int k = 0; k < kPictures; ++k) {
                    // The picture's number goes into the alpha byte: 5 gives 0x01020305. Players
                    // write the same picture under the same key, so it does not matter whose file
                    // is there last.
                    store.keep({static_cast<std::uint64_t>(k), 64, 64, false}, plain(64, 64, 0x01020300u + k));
                    store.flush();
                }
            // The child's log and test results stay in the child. Its first line goes through the
            // pipe, and its exit status tells whether it had an error.
            const std::string said = own.lines().empty() ? "" : own.lines()[0];
            const bool sent = ::write(answer[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
            ::_exit(sent && own.errorCount() == 0 ? 0 : 1);
        }
        ::close(answer[1]);
        players.emplace_back(pid, answer[0]);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (const auto& [pid, answer] : players) {
        std::string said;
        char buf[512];
        // Read to the end before waiting: a child blocked on a full pipe could not exit. The end
        // comes because the parent closed its own writing end before forking the next player.
        for (ssize_t n; (n = ::read(answer, buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
        ::close(answer);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a player stopped caching: " << said;
    }
    RasterStore store(folder, log);
    for (int k = 0; k < kPictures; ++k) {
        SDL_Surface* s = store.load({static_cast<std::uint64_t>(k), 64, 64, false});
        ASSERT_NE(s, nullptr) << k;
        EXPECT_EQ(pixel(s, 10, 10), (std::array<Uint8, 4>{0x01, 0x02, 0x03, static_cast<Uint8>(k)}));
        SDL_FreeSurface(s);
    }
    EXPECT_EQ(errors(), 0);
    std::size_t files = 0;
    // Anything beyond one file for each picture would be a temp file that a player wrote and did
    // not move into place.
    for (const auto& e : fs::directory_iterator(folder)) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, static_cast<std::size_t>(kPictures)) << "no temp file is left behind";
}

/// A software renderer on a small surface, with a cache that uses `store`.
struct Drawing {
    Drawing(Log& log, RasterStore& store) : canvas(64, 64) {
        // Made in the body, when the renderer it draws with is already set. The cache is given a
        // pointer to the store, so the store must be declared before the Drawing and outlive it.
        cache = std::make_unique<TextureCache>(sdl, test::assetsDir(), log, TextureCache::kDefaultBudget, &store);
    }
    /// The picture drawn over the whole surface, and the colour at its centre.
    std::array<Uint8, 4> centreOf(const PictureInfo& info, int w, int h, PictureFit fit) {
        const Texture t = cache->picture(info, w, h, fit);
        EXPECT_TRUE(t);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
        SDL_RenderClear(sdl);
        // Without blending the texture's own four channels land on the surface, alpha included,
        // and are not mixed with the cleared background.
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(sdl, t.texture, nullptr, nullptr);
        // The renderer may hold its commands back. They must be carried out before the pixel is
        // read straight from the surface.
        SDL_RenderFlush(sdl);
        return pixel(surface, 32, 32);
    }
    // The order of these members matters: surface and sdl are read out of canvas, so it comes
    // first, and cache comes last so that it goes before the renderer its textures belong to.
    test::SoftwareCanvas canvas;
    SDL_Surface* const surface = canvas.surface;
    SDL_Renderer* const sdl = canvas.sdl;
    std::unique_ptr<TextureCache> cache;
};

// The second run takes the raster from the store: shown here by a store doctored to hold a
// plain green raster under the picture's key, which only a store hit can draw.
TEST_F(RasterStoreTest, TheTextureCacheTakesAStoredRasterInsteadOfRasterisingAndKeepsNewOnes) {
    Assets assets(test::assetsDir());
    const PictureInfo& panel = *assets.picture("pictures/ui/panel.svg");
    std::ifstream in(test::assetsDir() / panel.path, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    // Has to be the same hash over the same bytes as the cache uses for its keys. The check below
    // for a file under this name fails if the two part ways.
    const std::uint64_t content = std::hash<std::string_view>{}(bytes);
    {
        RasterStore store(folder, log);
        Drawing first(log, store);
        // Drawn for its effect on the store; the colour is not needed. The Drawing goes before the
        // store, whose own end then writes the queued raster.
        first.centreOf(panel, 120, 40, PictureFit::Stretch);
        EXPECT_TRUE(store.pending()) << "a new raster is queued for the disk";
    }
    EXPECT_TRUE(fs::exists(folder / RasterKey{content, 120, 40, true}.fileName()));
    {
        RasterStore store(folder, log);
        // Takes the place of the real raster under the same key. The size matches the name, so
        // load accepts it.
        store.keep({content, 120, 40, true}, plain(120, 40, 0x00ff00ff));
        store.flush();
    }
    RasterStore store(folder, log);
    Drawing second(log, store);
    EXPECT_EQ(second.centreOf(panel, 120, 40, PictureFit::Stretch), (std::array<Uint8, 4>{0, 255, 0, 255}));
    EXPECT_FALSE(store.pending()) << "what came from the store is not written again";
    // The same picture and size with the other fit must miss the green raster and be drawn from
    // the picture itself.
    EXPECT_NE(second.centreOf(panel, 120, 40, PictureFit::Keep), (std::array<Uint8, 4>{0, 255, 0, 255}))
        << "the kept shape is another raster";
    EXPECT_EQ(errors(), 0);
}

}  // namespace
}  // namespace pelita
