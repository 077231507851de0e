// The decoder of builds without FFmpeg, on its own (it has the FFmpeg decoder's header, so it
// cannot share a program with it): a video is one it cannot play, said once, and over at once so
// that a scene waiting for its end goes on.
#include "platform/video/video_decoder.h"

#include <gtest/gtest.h>

namespace pelita::test {
namespace {

using video::Timing;
using video::VideoDecoder;
using video::VideoState;

TEST(NoVideoDecoder, EveryVideoFailsOnceWithItsNameAndIsOverAtOnce) {
    for (Timing timing : {Timing::Live, Timing::Exact}) {
        VideoDecoder decoder("assets/video/intro.webm", {.timing = timing});
        EXPECT_EQ(decoder.state(), VideoState::Idle);
        EXPECT_FALSE(decoder.hasEnded(0)) << "over before it was asked to prepare";
        decoder.prepare();
        EXPECT_EQ(decoder.state(), VideoState::Failed);
        EXPECT_FALSE(decoder.waitUntilPrepared());
        EXPECT_TRUE(decoder.hasEnded(0));
        EXPECT_EQ(decoder.pictureAt(0), nullptr);
        EXPECT_TRUE(decoder.sound().samples.empty());
        EXPECT_EQ(decoder.duration(), -1);
        EXPECT_EQ(decoder.takeError(), "video 'assets/video/intro.webm': this build cannot play videos");
        EXPECT_EQ(decoder.takeError(), std::nullopt) << "said twice";
        decoder.prepare();  // again: nothing new to say
        EXPECT_EQ(decoder.takeError(), std::nullopt);
        EXPECT_EQ(decoder.error(), "video 'assets/video/intro.webm': this build cannot play videos");
    }
}

}  // namespace
}  // namespace pelita::test
