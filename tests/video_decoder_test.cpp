/*
 * Plays generated clips of known colours and a known tone through VideoDecoder and compares
 * pictures, timing, sound, errors and the end with what was written. Most tests construct a
 * decoder, call prepare(), wait for it to settle and then ask for pictures by time in
 * microseconds. Exact timing is asked once for each time, while Live timing is polled, since there
 * the wanted picture may come a little later. Later parts feed missing, damaged or cut files and
 * expect one message, which can be taken only once.
 */
#include "platform/video/video_decoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

#include "video_fixture.h"

namespace pelita::test {
namespace {

using video::Picture;
using video::Timing;
using video::VideoDecoder;
using video::VideoOptions;
using video::VideoState;
namespace fs = std::filesystem;

// Has to match the clip's rate, 1'000'000 / 10: picture i is due from i * kTenth until just before
// (i + 1) * kTenth.
constexpr std::int64_t kTenth = 100'000;  // one picture of the fixture, in microseconds
// Five colours serve ten pictures, so picture 7 has colour 7 % 5 = 2. Pictures five apart look the
// same, which is why the tests compare the index as well as the colour.
const std::vector<Rgb> kColours = {{220, 40, 40}, {40, 200, 70}, {50, 80, 230}, {240, 220, 50}, {240, 240, 240}};

/// Ten pictures at 10 a second, neighbours always of different colours, and a second of sound.
FixtureVideo tenPictures(int soundMilliseconds = 1000) {
    // Size and rate stay at the FixtureVideo defaults, 64x48 at 10 a second, which the size and
    // time checks rely on.
    FixtureVideo video;
    for (int i = 0; i < 10; ++i) video.pictures.push_back(kColours[i % kColours.size()]);
    video.soundMilliseconds = soundMilliseconds;
    return video;
}

// The index must not be negative: the cast would turn -1 into a huge number and still pick some
// colour.
Rgb expectedColour(std::int64_t index) { return kColours[static_cast<std::size_t>(index) % kColours.size()]; }

/// True when every pixel of the picture is within a few levels of `colour` (VP8 is lossy).
::testing::AssertionResult solid(const Picture& picture, Rgb colour) {
    constexpr int kTolerance = 8;
    // Checked first so that the loop can read up to p + 3 without passing the end: the buffer must
    // be whole RGBA pixels with no padding between rows.
    if (picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4)
        return ::testing::AssertionFailure() << "buffer of " << picture.rgba.size() << " bytes";
    for (std::size_t p = 0; p < picture.rgba.size(); p += 4) {
        for (int c = 0; c < 3; ++c) {
            // A wanted 40 accepts 32 to 48. The int casts in the message print a number where a
            // uint8_t would come out as a character.
            if (std::abs(int(picture.rgba[p + c]) - int(colour[c])) > kTolerance)
                return ::testing::AssertionFailure()
                       << "pixel " << p / 4 << " channel " << c << " is " << int(picture.rgba[p + c]) << ", wanted "
                       << int(colour[c]) << " (picture " << picture.index << ")";
        }
        // Alpha has no tolerance: the fixture's YUV 4:2:0 pictures carry no transparency, so
        // nothing lossy can touch it.
        if (picture.rgba[p + 3] != 255) return ::testing::AssertionFailure() << "pixel " << p / 4 << " not opaque";
    }
    return ::testing::AssertionSuccess();
}

/// Calls `step` until it returns true or two seconds pass.
template <typename Step>
bool within2s(Step step) {
    // A steady clock keeps changes of the system time out of the limit. It is checked only between
    // calls, so a step that blocks can take longer than two seconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
        if (step()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Gives each test its own folder and clip. `scratch` has to stay declared before `file`, whose
// initialiser uses it. gtest builds a new object for every test, so one test may overwrite the
// clip without touching another's.
struct VideoDecoderTest : ::testing::Test {
    // A fatal failure raised while SetUp() runs keeps gtest from starting the test body, so no
    // test here plays a clip that could not be written.
    void SetUp() override { writeFixtureVideo(file, tenPictures()); }
    ScratchFolder scratch;
    fs::path file = scratch / "clip.webm";
};

TEST_F(VideoDecoderTest, ReportsReadyOnlyWithTheFirstPictureDecoded) {
    VideoDecoder decoder(file);
    // Before prepare() the decoder has to stay idle, give no picture and return from the wait with
    // false instead of blocking.
    EXPECT_EQ(decoder.state(), VideoState::Idle);
    EXPECT_EQ(decoder.pictureAt(0), nullptr);
    EXPECT_FALSE(decoder.waitUntilPrepared()) << "nothing to wait for before prepare";

    decoder.prepare();
    // Polls state() instead of calling waitUntilPrepared(), so that the checks below run right
    // after Ready is seen. Failed ends the polling too, and the next line then prints the reason.
    ASSERT_TRUE(within2s([&] { return decoder.state() != VideoState::Preparing; }));
    ASSERT_EQ(decoder.state(), VideoState::Ready) << decoder.error();
    // Live timing never waits: the first picture must already be there the moment it is ready.
    const Picture* first = decoder.pictureAt(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->index, 0);
    EXPECT_EQ(first->time, 0);
    EXPECT_EQ(first->width, 64);
    EXPECT_EQ(first->height, 48);
    EXPECT_TRUE(solid(*first, kColours[0]));
    EXPECT_TRUE(decoder.sound().hasSound());
    EXPECT_GT(decoder.sound().decoded(), 0) << "the start of the sound is ready with the picture";
    EXPECT_EQ(decoder.error(), "");
}

// A time to ask for, in microseconds, and the index of the picture expected then.
struct Moment {
    std::int64_t time;
    std::int64_t index;
};

TEST_F(VideoDecoderTest, ExactTimingGivesTheSamePictureForTheSameTimeEveryRun) {
    // Covers both sides of a boundary: 99'999 still gives picture 0 and 100'000 gives picture 1.
    // The last time, 5'000'000, lies far past the clip and has to hold picture 9.
    const std::vector<Moment> moments = {{0, 0},          {kTenth / 2, 0},     {kTenth - 1, 0}, {kTenth, 1},
                                         {3 * kTenth, 3}, {7 * kTenth + 1, 7}, {9 * kTenth, 9}, {50 * kTenth, 9}};
    // Keeps the pixels of both runs, each from a new decoder, to compare them byte for byte at the
    // end; that is stricter than the colour tolerance.
    std::vector<std::vector<std::uint8_t>> runs[2];
    for (auto& run : runs) {
        VideoDecoder decoder(file, VideoOptions{.timing = Timing::Exact});
        decoder.prepare();
        for (const Moment& m : moments) {
            // There is no wait after prepare(): with Exact timing this call itself has to hold
            // until the picture is decoded, even the first one.
            const Picture* picture = decoder.pictureAt(m.time);
            ASSERT_NE(picture, nullptr) << "at " << m.time;
            EXPECT_EQ(picture->index, m.index) << "at " << m.time;
            // The picture carries its own start, not the time asked for: asking at 50'000 gives 0.
            EXPECT_EQ(picture->time, m.index * kTenth) << "at " << m.time;
            EXPECT_TRUE(solid(*picture, expectedColour(m.index))) << "at " << m.time;
            run.push_back(picture->rgba);
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(VideoDecoderTest, LiveTimingShowsPicturesInOrderAsTimeGoesOn) {
    VideoDecoder decoder(file);
    decoder.prepare();
    ASSERT_TRUE(decoder.waitUntilPrepared()) << decoder.error();
    std::int64_t last = -1;
    // Five game frames a picture; each waits (by asking again) until its picture is decoded,
    // as a game whose machine keeps up would see it.
    for (std::int64_t t = 0; t <= 12 * kTenth; t += kTenth / 5) {
        // Time moves in steps of 20'000. From 1'000'000 on the division gives 10 and more, and the
        // limit of 9 expects the last picture to stay.
        const std::int64_t due = std::min<std::int64_t>(t / kTenth, 9);
        const Picture* picture = nullptr;
        EXPECT_TRUE(within2s([&] {
            picture = decoder.pictureAt(t);
            if (!picture) return false;
            EXPECT_GE(picture->index, last) << "went back at " << t;
            EXPECT_LE(picture->time, t);
            last = picture->index;
            // An older picture is no failure here, only a reason to ask again, but the order and
            // time checks above still run on each one seen on the way.
            return picture->index == due;
        })) << "at "
            << t;
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(solid(*picture, expectedColour(picture->index)));
    }
    EXPECT_EQ(decoder.skippedPictures(), 0) << "a game that keeps up sees every picture";
}

TEST_F(VideoDecoderTest, LiveTimingSkipsLatePicturesAndNeverGoesBack) {
    VideoDecoder decoder(file);
    decoder.prepare();
    ASSERT_TRUE(decoder.waitUntilPrepared()) << decoder.error();
    // Shows picture 0 first, so the jump below starts from a picture already on screen.
    ASSERT_EQ(decoder.pictureAt(0)->index, 0);
    // The game stalled for most of the clip: the decoder catches up rather than replaying.
    std::int64_t seen = 0;
    EXPECT_TRUE(within2s([&] {
        // Relies on pictureAt() still giving a picture once one has been shown; the older one may
        // come back until picture 7 is decoded.
        seen = decoder.pictureAt(7 * kTenth + 1)->index;
        EXPECT_LE(seen, 7);
        return seen == 7;
    }));
    // Pictures 1 to 6 lie between the two that are asked for. How many are passed over depends on
    // how far the worker has come, so only a lower bound holds.
    EXPECT_GE(decoder.skippedPictures(), 1) << "late pictures are passed over, not converted";
    const Picture* again = decoder.pictureAt(kTenth);
    EXPECT_EQ(again->index, 7) << "an earlier time keeps the picture shown";
    EXPECT_TRUE(solid(*again, expectedColour(7)));
}

TEST_F(VideoDecoderTest, ReportsTheEnd) {
    VideoDecoder decoder(file, VideoOptions{.timing = Timing::Exact});
    // Before prepare() the length is not known and reads as -1.
    EXPECT_EQ(decoder.duration(), -1);
    decoder.prepare();
    ASSERT_TRUE(decoder.waitUntilPrepared()) << decoder.error();
    const std::int64_t length = decoder.duration();
    // Accepts 1'000'000 to 1'099'999, so the length may run past the ten pictures by less than one
    // picture.
    EXPECT_GE(length, 10 * kTenth);
    EXPECT_LT(length, 11 * kTenth);
    EXPECT_FALSE(decoder.hasEnded(0));
    // The length itself is the first moment that counts as ended; one microsecond earlier the clip
    // still plays. Asking for a picture at the end gives the last one.
    EXPECT_FALSE(decoder.hasEnded(length - 1));
    EXPECT_TRUE(decoder.hasEnded(length));
    EXPECT_EQ(decoder.pictureAt(length)->index, 9);
}

TEST_F(VideoDecoderTest, AVideoWithoutSoundHasAnEmptyTrack) {
    // Replaces the clip from SetUp(). With 0 milliseconds the writer adds no sound stream at all,
    // not an empty one.
    writeFixtureVideo(file, tenPictures(0));
    VideoDecoder decoder(file);
    decoder.prepare();
    ASSERT_TRUE(decoder.waitUntilPrepared()) << decoder.error();
    EXPECT_FALSE(decoder.sound().hasSound());
    EXPECT_EQ(decoder.sound().decoded(), 0);
    // With nothing to read, the track has to count as drained at once, though nobody has listened
    // to it.
    EXPECT_TRUE(decoder.sound().drained());
}

TEST_F(VideoDecoderTest, StoppingMidwayNeitherHangsNorCrashes) {
    // Each decoder is destroyed right after prepare(), when its worker may be at any point of
    // opening the file; five rounds give the timing several chances to differ.
    for (int i = 0; i < 5; ++i) {
        VideoDecoder preparing(file);
        preparing.prepare();
        EXPECT_NE(preparing.state(), VideoState::Idle);
    }
    // Ready, with the worker waiting for room to decode ahead: destroying it must wake it.
    VideoDecoder waiting(file);
    waiting.prepare();
    // The rest of the check is the destructor at the closing brace: a worker left asleep there
    // would keep the test from ending.
    EXPECT_TRUE(waiting.waitUntilPrepared());
}

// ---- sound

class VideoSoundTest : public ::testing::TestWithParam<int> {};

TEST_P(VideoSoundTest, ComesOutAsStereoAtTheMixerRate) {
    ScratchFolder scratch;
    const fs::path file = scratch / "clip.webm";
    writeFixtureVideo(file, tenPictures(1000));
    const int rate = GetParam();
    VideoDecoder decoder(file, VideoOptions{.soundRate = rate});
    decoder.prepare();
    ASSERT_TRUE(decoder.waitUntilPrepared()) << decoder.error();
    EXPECT_EQ(decoder.sound().rate(), rate);
    // Takes the whole track, which is what lets drained() be expected below.
    const std::vector<std::int16_t> samples = drain(decoder.sound());
    // One second of tone: the resampler may round by a few samples, no more.
    ASSERT_EQ(samples.size() % 2, 0u) << "whole stereo frames";
    // The vector counts single values, two to a frame: at 48000 Hz about 96'000 values make 48'000
    // frames, give or take 240.
    EXPECT_NEAR(static_cast<double>(samples.size() / 2), rate, rate / 200.0);
    EXPECT_TRUE(decoder.sound().drained());
    int peak = 0;
    for (std::size_t s = 0; s + 1 < samples.size(); s += 2) {
        ASSERT_EQ(samples[s], samples[s + 1]) << "a mono track plays the same on both sides";
        peak = std::max(peak, std::abs(int(samples[s])));
    }
    // The fixture's tone is at half of full scale.
    EXPECT_NEAR(peak, 16384, 1600);
}

// 44100 forces a conversion from the fixture's 48000 Hz, while 48000 is the rate the tone was
// written at.
INSTANTIATE_TEST_SUITE_P(Rates, VideoSoundTest, ::testing::Values(44100, 48000),
                         [](const auto& param) { return "at" + std::to_string(param.param) + "Hz"; });

// ---- files that cannot be played

struct BrokenFile {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    /// Makes the file in `folder` from a good video there; returns its path.
    fs::path (*make)(const fs::path& folder, const fs::path& good);
    const char* reason;  // the expected reason, or null for any non-empty one
};

// The temporary stream is closed at the end of its statement, so the bytes are written out before
// the path is returned.
fs::path writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

// The lambdas capture nothing, so they convert to the plain function pointer `make`; one with a
// capture would not compile.
const BrokenFile kBrokenFiles[] = {
    {"Missing", [](const fs::path& folder, const fs::path&) { return folder / "nothing-here.webm"; },
     "No such file or directory"},
    {"Empty", [](const fs::path& folder, const fs::path&) { return writeBytes(folder / "empty.webm", ""); }, nullptr},
    {"RandomBytes",
     [](const fs::path& folder, const fs::path&) {
         // The fixed seed gives the same bytes on every run, so a failure can be repeated.
         std::mt19937 random(14);
         std::string bytes(8192, '\0');
         for (char& c : bytes) c = static_cast<char>(random() & 0xff);
         return writeBytes(folder / "noise.webm", bytes);
     },
     nullptr},
    {"HeaderOnly",
     [](const fs::path& folder, const fs::path& good) {
         // Keeps 64 bytes of a playable clip: the file begins as a real WebM does and then stops.
         std::ifstream in(good, std::ios::binary);
         std::string bytes(64, '\0');
         in.read(bytes.data(), 64);
         return writeBytes(folder / "header.webm", bytes);
     },
     nullptr},
    {"AFolder",
     [](const fs::path& folder, const fs::path&) {
         fs::create_directory(folder / "folder.webm");
         return folder / "folder.webm";
     },
     nullptr},
};

class BrokenVideoTest : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenVideoTest, FailsWithOneClearMessage) {
    ScratchFolder scratch;
    const fs::path good = scratch / "good.webm";
    writeFixtureVideo(good, tenPictures());
    const fs::path file = GetParam().make(scratch.path, good);

    for (Timing timing : {Timing::Live, Timing::Exact}) {
        VideoDecoder decoder(file, VideoOptions{.timing = timing});
        decoder.prepare();
        EXPECT_FALSE(decoder.waitUntilPrepared());
        EXPECT_EQ(decoder.state(), VideoState::Failed);
        const std::string prefix = "video '" + file.string() + "': ";
        const std::string error = decoder.error();
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix. It is an ASSERT because the substr() below depends on it.
        ASSERT_EQ(error.rfind(prefix, 0), 0u) << error;
        if (GetParam().reason) {
            EXPECT_EQ(error.substr(prefix.size()), GetParam().reason);
        } else {
            EXPECT_GT(error.size(), prefix.size() + 3) << "says what is wrong: " << error;
        }
        // Reading error() above must not use the message up: takeError() still gives it once, and
        // nothing after that.
        EXPECT_EQ(decoder.takeError(), error);
        EXPECT_EQ(decoder.takeError(), std::nullopt) << "reported once";
        EXPECT_EQ(decoder.pictureAt(0), nullptr);
        EXPECT_TRUE(decoder.hasEnded(0)) << "a scene waiting for the end goes on";
        EXPECT_FALSE(decoder.sound().hasSound());
        EXPECT_EQ(decoder.sound().decoded(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenVideoTest, ::testing::ValuesIn(kBrokenFiles),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(VideoCutShortTest, PlaysWhatItHasThenEndsWithOneMessage) {
    ScratchFolder scratch;
    const fs::path good = scratch / "good.webm";
    writeFixtureVideo(good, tenPictures());
    std::ifstream in(good, std::ios::binary);
    // Multiplies before dividing to stay in whole numbers: 1'005 bytes would keep 603.
    std::string bytes(fs::file_size(good) * 6 / 10, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const fs::path file = writeBytes(scratch / "cut.webm", bytes);

    VideoDecoder decoder(file, VideoOptions{.timing = Timing::Exact});
    decoder.prepare();
    ASSERT_TRUE(decoder.waitUntilPrepared()) << decoder.error();
    std::int64_t last = -1;
    std::int64_t t = 0;
    // The limit of twenty pictures ends the loop even if hasEnded() stays false; t would then fail
    // the check against ten pictures below.
    for (; !decoder.hasEnded(t) && t < 20 * kTenth; t += kTenth) {
        const Picture* picture = decoder.pictureAt(t);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->index, t / kTenth) << "every picture before the cut plays";
        EXPECT_TRUE(solid(*picture, expectedColour(picture->index)));
        last = picture->index;
    }
    // Where the cut falls depends on how the encoder spread its bytes, so the test asks only that
    // pictures 0 to 2 play.
    EXPECT_GE(last, 2);
    EXPECT_LT(t, 10 * kTenth) << "ends where the pictures stop, not at the length the file gives";
    // The length has to follow the pictures that came out: with picture 4 as the last it is 5 *
    // 100'000 = 500'000.
    EXPECT_EQ(decoder.duration(), (last + 1) * kTenth);
    const auto error = decoder.takeError();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->rfind("video '" + file.string() + "': ends at ", 0), 0u) << *error;
    EXPECT_NE(error->find("cut short"), std::string::npos) << *error;
    EXPECT_EQ(decoder.takeError(), std::nullopt);
}

TEST(VideoOptionsTest, ASoundRateTheMixerCannotHaveFailsAtPrepare) {
    // The test writes no such file: prepare() has to refuse the rate itself, before a missing file
    // could give another message, and at once, so there is no wait before the state is checked.
    VideoDecoder decoder("intro.webm", VideoOptions{.soundRate = 12});
    decoder.prepare();
    EXPECT_EQ(decoder.state(), VideoState::Failed);
    EXPECT_EQ(decoder.error(), "video 'intro.webm': cannot play sound at 12 Hz");
}

}  // namespace
}  // namespace pelita::test
