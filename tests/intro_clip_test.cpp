// The intro clip the game ships: it decodes, lasts what the splash expects, and shows the
// game's name once it has bounced in.

#include <gtest/gtest.h>

#include "platform/video/video_decoder.h"
#include "support.h"
#include "video_fixture.h"

namespace pelita::test {
namespace {

using video::Picture;
using video::VideoDecoder;
using video::VideoOptions;

/// Pixels within a few levels of the name's purple (#7A4FB0), which nothing else in the
/// clip is painted with.
int purplePixels(const Picture& picture) {
    int count = 0;
    for (std::size_t p = 0; p + 3 < picture.rgba.size(); p += 4) {
        count += std::abs(picture.rgba[p] - 0x7A) < 16 && std::abs(picture.rgba[p + 1] - 0x4F) < 16 &&
                 std::abs(picture.rgba[p + 2] - 0xB0) < 16;
    }
    return count;
}

TEST(IntroClip, DecodesWithItsSoundAndShowsTheNameAfterItBouncesIn) {
    VideoDecoder decoder(assetsDir() / "video" / "intro.webm", VideoOptions{.timing = video::Timing::Exact});
    decoder.prepare();
    ASSERT_TRUE(decoder.waitUntilPrepared()) << decoder.error();
    EXPECT_GE(decoder.duration(), 3'000'000);
    EXPECT_LE(decoder.duration(), 5'000'000);
    const std::size_t soundFrames = drain(decoder.sound()).size() / 2;
    EXPECT_NEAR(static_cast<double>(soundFrames) * 1e6 / video::VideoOptions{}.soundRate,
                static_cast<double>(decoder.duration()), 50'000);

    const Picture* early = decoder.pictureAt(500'000);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->width, 960);
    EXPECT_EQ(early->height, 540);
    EXPECT_EQ(purplePixels(*early), 0) << "the name comes later";

    const Picture* middle = decoder.pictureAt(2'500'000);
    ASSERT_NE(middle, nullptr);
    EXPECT_GT(purplePixels(*middle), 5000) << "the name is up by now";
    EXPECT_FALSE(decoder.hasEnded(2'500'000));
    EXPECT_TRUE(decoder.hasEnded(decoder.duration()));
    EXPECT_EQ(decoder.error(), "");
}

}  // namespace
}  // namespace pelita::test
