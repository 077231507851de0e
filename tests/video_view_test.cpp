// The copy a video is drawn with: the same while its picture stays, a new one with each new
// picture, and never mistaken for the copy of a texture that stood at the same place before,
// so the player's skipping of unchanged frames neither freezes a video nor shows a stale one.

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/video_view.h"
#include "platform/video/picture.h"
#include "software_canvas.h"
#include "support.h"
#include "video_fixture.h"

namespace pelita::test {
namespace {

namespace fs = std::filesystem;

struct VideoViewTest : ::testing::Test {
    VideoViewTest() {
        fs::create_directories(scratch / "video");
        FixtureVideo clip;
        for (std::uint8_t i = 0; i < 6; ++i) clip.pictures.push_back({static_cast<std::uint8_t>(40 * i), 120, 200});
        writeFixtureVideo(scratch / "video" / "a.webm", clip);
        writeFixtureVideo(scratch / "video" / "b.webm", clip);
    }
    SceneObject player(const std::string& name, const std::string& file) {
        SceneObject o = world.createObject(name);
        dataOf(o).textureView = true;
        dataOf(o).video.emplace();
        dataOf(o).video->video = file;
        dataOf(o).video->playOnCreate = true;
        return o;
    }
    std::int64_t pictureOf(const SceneObject& o) const {
        const video::Picture* p = dataOf(o).video->picture;
        return p ? p->index : -1;
    }

    ScratchFolder scratch;
    World world{WorldConfig{scratch.path, std::nullopt, video::Timing::Exact}};
    SoftwareCanvas canvas{64, 48};
    SDL_Surface* const surface = canvas.surface;
    SDL_Renderer* const sdl = canvas.sdl;
};

TEST_F(VideoViewTest, TheCopyChangesWithEachNewPictureAndWithTheVideoAndOnlyThen) {
    const SceneObject a = player("A", "video/a.webm"), b = player("B", "video/b.webm");
    world.frame(0);
    ASSERT_EQ(pictureOf(a), 0);
    ASSERT_EQ(pictureOf(b), 0);
    VideoView view(sdl);
    const auto draw = [&](const SceneObject& o) { return view.draw(world, o.id(), {32, 24}, 64, 48, 1); };

    const std::optional<DrawOp> first = draw(a);
    ASSERT_TRUE(first);
    view.endFrame();
    EXPECT_EQ(draw(a), first) << "the same picture: nothing to draw again";
    view.endFrame();
    view.endFrame();  // A was not drawn in this frame: its texture is freed
    EXPECT_EQ(view.textures(), 0u);
    const std::optional<DrawOp> other = draw(b);
    ASSERT_TRUE(other);
    EXPECT_NE(other, first) << "another video's first picture, wherever its texture was made";

    while (pictureOf(b) == 0) world.frame(kTicksPerSecond / 30);
    const std::optional<DrawOp> next = draw(b);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->texture, other->texture) << "the same texture, uploaded again";
    EXPECT_NE(next, other) << "a new picture is a new copy";
}

}  // namespace
}  // namespace pelita::test
