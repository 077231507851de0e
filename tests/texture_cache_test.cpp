// The texture cache: each picture and text made once per size it is drawn at, a byte budget
// with the least recently drawn freed first, and a scene change freeing what the new scene
// does not draw. Every shipped scene is drawn headless with the software renderer on a
// surface, as the screenshots are.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>

#include "app/renderer.h"
#include "app/texture_cache.h"
#include "software_canvas.h"
#include "support.h"

namespace pelita {
namespace {

namespace fs = std::filesystem;

/// A software renderer drawing into a picture in memory, with its own texture cache.
struct Surface {
    explicit Surface(Log& log, int w = 1280, int h = 720, std::size_t budget = TextureCache::kDefaultBudget,
                     const fs::path& assets = test::assetsDir())
        : canvas(w, h),
          surface(canvas.surface),
          sdl(canvas.sdl),
          cache(std::make_unique<TextureCache>(sdl, assets, log, budget)),
          renderer(std::make_unique<Renderer>(sdl, *cache)) {}
    ~Surface() {
        renderer.reset();
        cache.reset();  // textures belong to the canvas's renderer: before it goes
    }
    test::SoftwareCanvas canvas;
    SDL_Surface* surface;
    SDL_Renderer* sdl;
    std::unique_ptr<TextureCache> cache;
    std::unique_ptr<Renderer> renderer;
};

/// A shipped scene played at 60 frames a second, each frame drawn.
struct ScenePlay {
    explicit ScenePlay(int w = 1280, int h = 720) : surface(world.log(), w, h) {
        library.attach(world);
        world.random().seed(5);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.frame(kTicksPerSecond / 60);
            surface.renderer->draw(world);
        }
    }
    World world{WorldConfig{test::assetsDir(), std::nullopt}};
    SceneLibrary library{test::assetsDir()};
    Surface surface;
};

/// What the last frame showed: each picture by its file and each text by its words, whatever
/// their sizes.
std::set<std::string> shown(const Renderer& r, const TextureCache& cache) {
    std::set<std::string> out;
    for (const DrawOp& op : r.lastFrame()) {
        const std::string what = cache.describe(op.serial);
        if (what.empty()) continue;
        const std::size_t path = what.find(' '), end = what.find(' ', path + 1);
        out.insert(what.substr(0, end) + " " + cache.describedText(op.serial));
    }
    return out;
}

class EveryScene : public ::testing::TestWithParam<std::string> {};

// A steady frame shows no picture or text that the frame before did not: drawing it makes
// nothing new, not even for a panel stretched to another shape than its file's (the main
// menu's, the word boards' feedback) or a picture that pulses.
TEST_P(EveryScene, ASteadyFrameMakesNoTexture) {
    ScenePlay play;
    play.world.loadScene(GetParam());
    play.frames(30);
    ASSERT_EQ(play.world.sceneName(), GetParam());
    EXPECT_GT(play.surface.cache->created(), 0u) << "the scene draws pictures or text";
    std::set<std::string> before = shown(*play.surface.renderer, *play.surface.cache);
    int steady = 0;
    std::uint64_t made = 0;
    for (int f = 0; f < 60; ++f) {
        const std::uint64_t count = play.surface.cache->created();
        play.frames(1);
        std::set<std::string> now = shown(*play.surface.renderer, *play.surface.cache);
        if (std::includes(before.begin(), before.end(), now.begin(), now.end())) {
            ++steady;
            made += play.surface.cache->created() - count;
        }
        before = std::move(now);
    }
    EXPECT_GE(steady, 40) << "most of a second shows nothing new";
    EXPECT_EQ(made, 0u) << "textures made in " << steady << " steady frames";
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryScene, ::testing::ValuesIn(test::shippedScenes()), test::sceneTestName);

/// Distinct textures the last frame drew (particle shapes aside: they are kept for good).
std::size_t texturesDrawn(const Renderer& r, const TextureCache& cache) {
    std::set<std::uint64_t> serials;
    for (const DrawOp& op : r.lastFrame())
        if (op.texture && !cache.describe(op.serial).empty()) serials.insert(op.serial);
    return serials.size();
}

struct Screen {
    const char* name;
    int w, h;
};
void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

class EveryScreen : public ::testing::TestWithParam<Screen> {};

// Through every scene in one World, with one cache: the cache never holds more than its budget,
// and after each scene change it holds only what the new scene draws.
TEST_P(EveryScreen, AWalkThroughEverySceneStaysWithinTheBudgetAndKeepsOnlyWhatIsShown) {
    ScenePlay play(GetParam().w, GetParam().h);
    const TextureCache& cache = *play.surface.cache;
    for (const std::string& scene : test::shippedScenes()) {
        SCOPED_TRACE(scene);
        play.world.loadScene(scene);
        play.frames(1);
        EXPECT_EQ(cache.textureCount(), texturesDrawn(*play.surface.renderer, cache))
            << "what the scenes before drew is freed";
        for (int f = 0; f < 10; ++f) {
            play.frames(1);
            ASSERT_LE(cache.bytes(), cache.budget());
        }
    }
    EXPECT_LE(cache.peakBytes(), cache.budget());
    EXPECT_GT(cache.peakBytes(), 0u);
    EXPECT_EQ(play.world.log().errorCount(), 0) << "no frame needed more than the budget";
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryScreen,
                         ::testing::Values(Screen{"desktop", 1280, 720}, Screen{"phone", 2400, 1080}),
                         [](const ::testing::TestParamInfo<Screen>& p) { return std::string(p.param.name); });

/// One picture or text at a time, straight from the cache.
class CacheTest : public ::testing::Test {
protected:
    const PictureInfo& picture(const std::string& path) { return *h.world.assets().picture(path); }
    test::Harness h;
};

TEST_F(CacheTest, AStretchedPictureIsRasterisedOnceAtExactlyItsSize) {
    Surface s(h.world.log());
    TextureCache& cache = *s.cache;
    const PictureInfo& panel = picture("pictures/ui/panel.svg");  // 800 x 500
    const Texture stretched = cache.picture(panel, 780, 340, PictureFit::Stretch);
    ASSERT_TRUE(stretched);
    EXPECT_EQ(stretched.width, 780);
    EXPECT_EQ(stretched.height, 340);
    const Texture kept = cache.picture(panel, 780, 340, PictureFit::Keep);
    ASSERT_TRUE(kept);
    EXPECT_NEAR(kept.width, 544, 1) << "kept in the file's shape inside the size";
    EXPECT_EQ(kept.height, 340);
    const std::uint64_t made = cache.created();
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(cache.picture(panel, 780, 340, PictureFit::Stretch).serial, stretched.serial);
        EXPECT_EQ(cache.picture(panel, 780, 340, PictureFit::Keep).serial, kept.serial);
        cache.endFrame();
    }
    EXPECT_EQ(cache.created(), made);
    EXPECT_NE(cache.picture(panel, 790, 340, PictureFit::Stretch).serial, stretched.serial)
        << "another size is another raster";
}

TEST_F(CacheTest, AnSvgFileIsReadOnceForItsShapeAndEverySize) {
    const fs::path assets = fs::path(::testing::TempDir()) / "pelita-read-once";
    fs::create_directories(assets / "pictures");
    fs::copy_file(test::assetsDir() / "pictures/ui/panel.svg", assets / "pictures/panel.svg",
                  fs::copy_options::overwrite_existing);
    Assets files(assets);
    const PictureInfo& panel = *files.picture("pictures/panel.svg");
    Surface s(h.world.log(), 640, 360, TextureCache::kDefaultBudget, assets);
    EXPECT_FLOAT_EQ(s.cache->aspect(panel), 1.6f);
    ASSERT_TRUE(s.cache->picture(panel, 400, 250));
    fs::remove(assets / "pictures/panel.svg");
    EXPECT_TRUE(s.cache->picture(panel, 200, 125)) << "drawn at a new size from the bytes read before";
    EXPECT_TRUE(s.cache->picture(panel, 300, 100, PictureFit::Stretch));
    EXPECT_EQ(h.world.log().errorCount(), 0);
}

TEST_F(CacheTest, WhenTheBudgetIsFullTheLeastRecentlyDrawnGoesFirst) {
    // Room for three 100 x 100 rasters (40,000 bytes each), not four.
    Surface s(h.world.log(), 640, 360, 3 * 40'000 + 100);
    TextureCache& cache = *s.cache;
    const PictureInfo& bear = picture("pictures/animals/bear.svg");
    const PictureInfo& cat = picture("pictures/animals/cat.svg");
    const PictureInfo& cow = picture("pictures/animals/cow.svg");
    const PictureInfo& dog = picture("pictures/animals/dog.svg");
    const Texture b = cache.picture(bear, 100, 100);
    cache.endFrame();
    const Texture c = cache.picture(cat, 100, 100);
    cache.endFrame();
    const Texture w = cache.picture(cow, 100, 100);
    cache.endFrame();
    EXPECT_EQ(cache.picture(bear, 100, 100).serial, b.serial) << "the bear is drawn again: now the newest";
    cache.endFrame();
    ASSERT_TRUE(cache.picture(dog, 100, 100));
    EXPECT_EQ(cache.textureCount(), 3u);
    EXPECT_LE(cache.bytes(), cache.budget());
    EXPECT_EQ(cache.describe(c.serial), "") << "the cat was drawn longest ago";
    EXPECT_EQ(cache.describe(b.serial), "svg pictures/animals/bear.svg 100 100");
    EXPECT_EQ(cache.describe(w.serial), "svg pictures/animals/cow.svg 100 100");
}

TEST_F(CacheTest, TextCountsAgainstTheSameBudget) {
    Surface s(h.world.log(), 640, 360, 200'000);
    TextureCache& cache = *s.cache;
    const Texture first = cache.text("fonts/Andika-Bold.ttf", 48, "satu", 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(cache.bytes(), static_cast<std::size_t>(first.width * first.height * 4));
    cache.endFrame();
    // Words enough to fill the budget several times over, one a frame.
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(cache.text("fonts/Andika-Bold.ttf", 48, "kata nomor " + std::to_string(i), 0));
        cache.endFrame();
        ASSERT_LE(cache.bytes(), cache.budget());
    }
    EXPECT_EQ(cache.describe(first.serial), "") << "the first word made room";
    EXPECT_EQ(cache.picture(picture("pictures/animals/bear.svg"), 120, 120).width, 120);
    EXPECT_LE(cache.bytes(), cache.budget());
}

/// The assets folder, noting each file that is read whole.
class NotedReads final : public FileSource {
public:
    explicit NotedReads(std::shared_ptr<const FileSource> inner) : inner_(std::move(inner)) {}
    FileKind kind(const std::string& name) const override { return inner_->kind(name); }
    bool read(const std::string& name, std::size_t limit, std::string& bytes, std::string& why) const override {
        reads.push_back(name);
        return inner_->read(name, limit, bytes, why);
    }
    std::vector<std::string> list(const std::string& folder) const override { return inner_->list(folder); }
    std::string openName(const std::string& name) const override { return inner_->openName(name); }
    std::string shown(const std::string& name) const override { return inner_->shown(name); }
    mutable std::vector<std::string> reads;

private:
    std::shared_ptr<const FileSource> inner_;
};

// A font file is hundreds of KB of which a word needs a few tables and glyphs: FreeType reads
// them from the file, at every size, and the file is never held whole in memory.
TEST_F(CacheTest, AFontIsReadFromItsFileAsNeededAndNotHeldWhole) {
    const auto noted = std::make_shared<NotedReads>(folderSource(test::assetsDir()));
    {
        const test::SoftwareCanvas canvas(640, 360);
        TextureCache cache(canvas.sdl, GameFiles(noted), h.world.log());
        for (int pixels : {30, 48, 92}) {
            const Texture t = cache.text("fonts/Andika-Bold.ttf", pixels, "kucing", 0);
            ASSERT_TRUE(t) << pixels;
            EXPECT_GT(t.height, pixels) << "drawn at its size";
        }
        EXPECT_TRUE(cache.text("fonts/Andika-Regular.ttf", 40, "bola", 0));
        EXPECT_FALSE(cache.text("fonts/tidak-ada.ttf", 40, "bola", 0));
        EXPECT_FALSE(cache.text("fonts/tidak-ada.ttf", 40, "bola", 0));
    }
    EXPECT_EQ(std::count_if(noted->reads.begin(), noted->reads.end(),
                            [](const std::string& n) { return n.find(".ttf") != std::string::npos; }),
              0);
    int lines = 0;
    for (const auto& l : h.log()) lines += l == "font 'fonts/tidak-ada.ttf' cannot be opened: no such file";
    EXPECT_EQ(lines, 1) << "a missing font is still said once";
}

TEST_F(CacheTest, WhatOneFrameDrawsStaysEvenBeyondTheBudgetAndThatIsSaidOnce) {
    Surface s(h.world.log(), 640, 360, 50'000);
    TextureCache& cache = *s.cache;
    const Texture a = cache.picture(picture("pictures/animals/bear.svg"), 100, 100);
    const Texture b = cache.picture(picture("pictures/animals/cat.svg"), 100, 100);
    const Texture c = cache.picture(picture("pictures/animals/cow.svg"), 100, 100);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(cache.textureCount(), 3u) << "nothing this frame draws is freed";
    int lines = 0;
    for (const auto& l : h.log()) lines += l.find("texture budget") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(CacheTest, ASceneChangeFreesWhatTheNewSceneDoesNotAskForBeforeMakingItsOwn) {
    Surface s(h.world.log(), 640, 360);
    TextureCache& cache = *s.cache;
    const PictureInfo& bear = picture("pictures/animals/bear.svg");
    const PictureInfo& dog = picture("pictures/animals/dog.svg");
    const Texture gone = cache.picture(picture("pictures/animals/cat.svg"), 100, 100);
    const Texture kept = cache.picture(bear, 100, 100);
    const Texture word = cache.text("fonts/Andika-Bold.ttf", 40, "kucing", 0);
    cache.endFrame();
    const std::uint64_t made = cache.created();
    cache.beginSceneChange();
    EXPECT_EQ(cache.picture(bear, 100, 100).serial, kept.serial);
    EXPECT_FALSE(cache.picture(dog, 100, 100)) << "nothing is made while the old scene's textures stand";
    EXPECT_FALSE(cache.text("fonts/Andika-Bold.ttf", 40, "anjing", 0));
    cache.endSceneChange();
    EXPECT_EQ(cache.created(), made);
    EXPECT_EQ(cache.textureCount(), 1u);
    EXPECT_EQ(cache.describe(gone.serial), "");
    EXPECT_EQ(cache.describe(word.serial), "");
    EXPECT_EQ(cache.bytes(), 100u * 100u * 4u);
    EXPECT_TRUE(cache.picture(dog, 100, 100)) << "made once the old ones are gone";
    cache.endFrame();
    cache.picture(dog, 100, 100);
    cache.endFrame();
    EXPECT_EQ(cache.textureCount(), 2u) << "later frames free nothing";
}

// The renderer tells the cache of a new scene by itself, so the screenshots and the window
// both free what a scene left behind.
TEST(RendererSceneTest, ANewSceneFreesThePicturesOfTheOneBefore) {
    ScenePlay play;
    play.world.loadScene("hewan2");
    play.frames(5);
    const std::size_t board = play.surface.cache->textureCount();
    play.world.loadScene("kata-apel");
    play.frames(1);
    EXPECT_EQ(play.surface.cache->textureCount(), texturesDrawn(*play.surface.renderer, *play.surface.cache));
    EXPECT_GT(board, 0u);
}

}  // namespace
}  // namespace pelita
