// What a video costs before and while it plays: nothing is loaded or read while the module is
// held (the player's first picture comes first), no more pictures are held than the one
// showing and the next, and the sound is decoded no more than a second ahead of what plays.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>
#include <thread>

#include "platform/video/frame_queue.h"
#include "platform/video/module_hold.h"
#include "platform/video/video_decoder.h"
#include "video_fixture.h"

namespace pelita::test {
namespace {

using video::ModuleHold;
using video::Picture;
using video::Timing;
using video::VideoDecoder;
using video::VideoOptions;
using video::VideoState;
namespace fs = std::filesystem;

constexpr std::int64_t kTenth = 100'000;

/// Ten pictures at 10 a second, each unlike the one before, and `seconds` of sound.
FixtureVideo tenPictures(int seconds = 1) {
    FixtureVideo video;
    for (int i = 0; i < 10; ++i)
        video.pictures.push_back(Rgb{static_cast<std::uint8_t>(25 * i), static_cast<std::uint8_t>(200 - 20 * i), 90});
    video.soundMilliseconds = seconds * 1000;
    return video;
}

/// Asks `step` until it answers true or two seconds pass.
template <typename Step>
bool within2s(Step step) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
        if (step()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

struct VideoMemoryTest : ::testing::Test {
    void SetUp() override { writeFixtureVideo(file, tenPictures()); }
    ScratchFolder scratch;
    fs::path file = scratch / "clip.webm";
};

TEST_F(VideoMemoryTest, ADecoderPreparedWhileTheModuleIsHeldReadsNothingUntilEveryHoldIsLetGo) {
    ModuleHold player, another;  // two players in one process: the module waits for both
    VideoDecoder decoder(file);
    decoder.prepare();
    EXPECT_EQ(decoder.state(), VideoState::Preparing);
    player.letGo();
    EXPECT_FALSE(player.holds());
    // Read at any time before the last hold is let go, the file would play: it goes first.
    fs::remove(file);
    another.letGo();
    EXPECT_FALSE(decoder.waitUntilPrepared());
    EXPECT_EQ(decoder.error(), "video '" + file.string() + "': No such file or directory");
}

TEST_F(VideoMemoryTest, OnceLetGoItPlaysTheSamePicturesAsADecoderNeverHeld) {
    std::vector<std::vector<std::uint8_t>> runs[2];
    for (int held = 0; held < 2; ++held) {
        std::optional<ModuleHold> hold;
        if (held) hold.emplace();
        VideoDecoder decoder(file, VideoOptions{.timing = Timing::Exact});
        decoder.prepare();
        if (hold) hold->letGo();
        ASSERT_TRUE(decoder.waitUntilPrepared()) << decoder.error();
        for (std::int64_t t = 0; t < 10 * kTenth; t += kTenth) {
            const Picture* picture = decoder.pictureAt(t);
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->index, t / kTenth);
            runs[held].push_back(picture->rgba);
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(VideoMemoryTest, ADecoderWaitingForTheModuleStopsWhenItIsDestroyed) {
    ModuleHold hold;
    for (int i = 0; i < 3; ++i) {
        VideoDecoder decoder(file);
        decoder.prepare();
        EXPECT_EQ(decoder.state(), VideoState::Preparing);
    }  // each one's worker is woken and returns, though the hold stands: nothing hangs here
    EXPECT_TRUE(hold.holds());
}

class PicturesHeld : public VideoMemoryTest, public ::testing::WithParamInterface<Timing> {};

// Every picture buffer the decoder holds becomes the one shown in its turn, so the buffers the
// game is shown over the whole clip are all it ever held at once.
TEST_P(PicturesHeld, AreTheOneShowingAndTheNextOnly) {
    VideoDecoder decoder(file, VideoOptions{.timing = GetParam()});
    decoder.prepare();
    ASSERT_TRUE(decoder.waitUntilPrepared()) << decoder.error();
    std::set<const std::uint8_t*> buffers;
    for (std::int64_t t = 0; t < 10 * kTenth; t += kTenth / 2) {
        const Picture* picture = nullptr;
        // Live timing never waits: each picture is asked for until it is there, as a game
        // that keeps up sees it.
        ASSERT_TRUE(within2s([&] {
            picture = decoder.pictureAt(t);
            return picture && picture->index == t / kTenth;
        })) << "at "
            << t;
        buffers.insert(picture->rgba.data());
    }
    EXPECT_LE(buffers.size(), 2u) << "each picture of the intro's size is 2 MB";
    EXPECT_EQ(decoder.skippedPictures(), 0);
}

INSTANTIATE_TEST_SUITE_P(Timings, PicturesHeld, ::testing::Values(Timing::Live, Timing::Exact),
                         [](const auto& p) { return p.param == Timing::Live ? "Live" : "Exact"; });

/// A picture of `bytes` bytes, due at `time`.
Picture pictureOf(std::int64_t index, std::int64_t time, std::size_t bytes) {
    Picture p;
    p.index = index;
    p.time = time;
    p.rgba.assign(bytes, static_cast<std::uint8_t>(index));
    return p;
}

// Pictures passed over at once (a game that fell behind) are handed back as well as the one
// shown before them, as many as the queue holds: the decoder fills their buffers again instead
// of asking for new ones. The decoder's own queue holds one, so only the queue itself shows it.
TEST(FrameQueue, HandsBackEveryPictureItReplacesUpToWhatItHolds) {
    constexpr std::size_t kBytes = 4096;
    video::FrameQueue queue(3);
    EXPECT_TRUE(queue.spare().rgba.empty()) << "nothing handed back yet";
    std::vector<const std::uint8_t*> buffers;
    for (std::int64_t i = 0; i < 3; ++i) {
        Picture p = pictureOf(i, i * kTenth, kBytes);
        buffers.push_back(p.rgba.data());
        ASSERT_TRUE(queue.push(std::move(p)));
    }
    Picture current;
    ASSERT_TRUE(queue.advance(0, current, false));
    EXPECT_EQ(current.index, 0);
    EXPECT_TRUE(queue.spare().rgba.empty()) << "the first picture replaces none";
    ASSERT_TRUE(queue.advance(2 * kTenth + 1, current, false));
    EXPECT_EQ(current.index, 2);
    EXPECT_EQ(current.rgba.data(), buffers[2]);
    // Both pictures passed over come back with their buffers, whole, and then no more.
    std::set<const std::uint8_t*> back;
    for (int i = 0; i < 2; ++i) {
        Picture spare = queue.spare();
        EXPECT_EQ(spare.rgba.size(), kBytes) << "spare " << i;
        back.insert(spare.rgba.data());
    }
    EXPECT_EQ(back, (std::set<const std::uint8_t*>{buffers[0], buffers[1]}));
    EXPECT_TRUE(queue.spare().rgba.empty());
    // Never more than the queue holds: six more passed over leave three to reuse.
    for (std::int64_t i = 3; i < 9; ++i) {
        ASSERT_TRUE(queue.push(pictureOf(i, i * kTenth, kBytes)));
        if (i % 3 == 2) {
            ASSERT_TRUE(queue.advance(i * kTenth, current, false));
        }
    }
    EXPECT_EQ(current.index, 8);
    int spares = 0;
    while (!queue.spare().rgba.empty()) ++spares;
    EXPECT_EQ(spares, 3);
}

TEST(VideoSoundMemory, IsDecodedNoMoreThanASecondAheadOfWhatPlays) {
    ScratchFolder scratch;
    const fs::path file = scratch / "long.webm";
    writeFixtureVideo(file, tenPictures(5));
    constexpr int kRate = 44100;
    VideoDecoder decoder(file, VideoOptions{.soundRate = kRate});
    decoder.prepare();
    ASSERT_TRUE(decoder.waitUntilPrepared()) << decoder.error();
    video::SoundStream& sound = decoder.sound();
    sound.listen();  // a mixer that has taken nothing yet
    ASSERT_TRUE(within2s([&] { return sound.decoded() >= kRate; })) << "a second is decoded ahead";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_LE(sound.decoded(), kRate) << "no more than a second: 176 KB of the five seconds' 882 KB";
    EXPECT_FALSE(sound.over());
}

}  // namespace
}  // namespace pelita::test
