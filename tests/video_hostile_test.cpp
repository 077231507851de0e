// Video files that would hurt the game, each played safely or refused with one clear line:
// pictures of sizes the colour converter writes past, playlists that would open other files
// or never end, pictures too large to hold, a sound track too long to decode whole, and files
// that take longer than their budget. The file is read through the game's files only.

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "platform/file_source.h"
#include "platform/video/codec_loader.h"
#include "platform/video/video_decoder.h"
#include "video_fixture.h"

namespace pelita::test {
namespace {

using video::Picture;
using video::SoundStream;
using video::Timing;
using video::VideoDecoder;
using video::VideoOptions;
using video::VideoState;
namespace fs = std::filesystem;

constexpr Rgb kTeal{30, 160, 150};
constexpr int kRate = 44100;

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

void writeText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

FixtureVideo solidClip(int width, int height, int pictures = 3) {
    FixtureVideo video;
    video.width = width;
    video.height = height;
    video.pictures.assign(static_cast<std::size_t>(pictures), kTeal);
    return video;
}

/// True when every pixel is within a few levels of `colour` and opaque (VP8 is lossy; the
/// edges of a picture a few pixels wide are blurred by the colour subsampling a little more).
::testing::AssertionResult solid(const Picture& picture, Rgb colour) {
    constexpr int kTolerance = 12;
    if (picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4)
        return ::testing::AssertionFailure() << "buffer of " << picture.rgba.size() << " bytes";
    for (std::size_t p = 0; p < picture.rgba.size(); p += 4) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(picture.rgba[p + c]) - int(colour[c])) > kTolerance)
                return ::testing::AssertionFailure() << "pixel " << p / 4 << " channel " << c << " is "
                                                     << int(picture.rgba[p + c]) << ", wanted " << int(colour[c]);
        if (picture.rgba[p + 3] != 255) return ::testing::AssertionFailure() << "pixel " << p / 4 << " not opaque";
    }
    return ::testing::AssertionSuccess();
}

/// Waits up to `seconds` for the decoder to be done preparing, either way.
bool preparedWithin(const VideoDecoder& decoder, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (decoder.state() == VideoState::Preparing && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return decoder.state() != VideoState::Preparing;
}

// ---- pictures of any size

struct Size {
    int width;
    int height;
};

// Sizes the converter writes past the end of a row for: with an even height, widths of 1 to 15
// and those leaving 8 to 15 over a multiple of 16. Then some it does not, to show nothing
// else changes.
const Size kSizes[] = {{1, 2},    {2, 2},     {4, 4},    {8, 8}, {14, 6}, {15, 8},   {24, 8}, {40, 6}, {120, 90},
                       {360, 12}, {426, 240}, {1080, 4}, {7, 5}, {17, 3}, {200, 11}, {16, 4}, {64, 48}};

class OddSizedVideo : public ::testing::TestWithParam<Size> {};

TEST_P(OddSizedVideo, IsConvertedWithoutWritingPastThePicture) {
    const Size size = GetParam();
    ScratchFolder scratch;
    const fs::path file = scratch / "clip.webm";
    writeFixtureVideo(file, solidClip(size.width, size.height));
    std::string why;
    const video::Codecs* codecs = video::loadCodecs(why);
    ASSERT_NE(codecs, nullptr) << why;
    const std::string bytes = bytesOf(file);
    const video::MediaBytes media{"clip.webm", reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    const std::atomic<bool> stop{false};
    std::string error;
    const std::unique_ptr<video::PictureSource> pictures(codecs->openPictures(media, {}, stop, error));
    ASSERT_NE(pictures, nullptr) << error;

    // The picture handed in for reuse has room behind its pixels, filled with a pattern, as a
    // buffer handed back from a larger picture has: a conversion that writes past the last
    // pixel changes the pattern (and, in a buffer with no room, what lies behind it).
    const std::size_t exact = static_cast<std::size_t>(size.width) * size.height * 4;
    constexpr std::size_t kGuard = 256;
    constexpr std::uint8_t kPattern = 0xA5;
    Picture picture;
    for (int n = 0; n < 3; ++n) {
        picture.rgba.assign(exact + kGuard, kPattern);
        picture.rgba.resize(0);
        ASSERT_EQ(pictures->next(picture, 0, error), video::PictureSource::Next::Picture) << error;
        ASSERT_EQ(picture.width, size.width);
        ASSERT_EQ(picture.height, size.height);
        ASSERT_EQ(picture.rgba.size(), exact);
        ASSERT_GE(picture.rgba.capacity(), exact + kGuard) << "the buffer was reused";
        const std::uint8_t* behind = picture.rgba.data() + exact;
        std::size_t changed = 0;
        for (std::size_t i = 0; i < kGuard; ++i) changed += behind[i] != kPattern;
        EXPECT_EQ(changed, 0u) << "bytes written past picture " << n;
        EXPECT_TRUE(solid(picture, kTeal)) << "picture " << n;
    }
    EXPECT_EQ(pictures->next(picture, 0, error), video::PictureSource::Next::End) << error;
}

TEST_P(OddSizedVideo, PlaysInTheDecoderPictureForPicture) {
    const Size size = GetParam();
    ScratchFolder scratch;
    const fs::path file = scratch / "clip.webm";
    writeFixtureVideo(file, solidClip(size.width, size.height));
    VideoDecoder decoder(file, VideoOptions{.timing = Timing::Exact});
    decoder.prepare();
    ASSERT_TRUE(decoder.waitUntilPrepared()) << decoder.error();
    for (std::int64_t t = 0; !decoder.hasEnded(t); t += 100'000) {
        const Picture* picture = decoder.pictureAt(t);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->index, t / 100'000);
        EXPECT_TRUE(solid(*picture, kTeal)) << "at " << t;
    }
    EXPECT_EQ(decoder.error(), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, OddSizedVideo, ::testing::ValuesIn(kSizes), [](const auto& p) {
    return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
});

// ---- playlists

/// The folders of one case: the game's files, and a folder beside them whose files must
/// never be opened. A good clip lies in each, under names a playlist's demuxer would take.
struct PlaylistFolders {
    PlaylistFolders() {
        fs::create_directories(assets / "video");
        fs::create_directories(outside);
        writeFixtureVideo(outside / "secret.mkv", solidClip(32, 24, 10));
        fs::copy_file(outside / "secret.mkv", outside / "secret.webm");
        fs::copy_file(outside / "secret.mkv", assets / "video" / "part.mkv");
    }
    ScratchFolder scratch;
    fs::path assets = scratch / "assets";
    fs::path outside = scratch / "outside";
};

struct Playlist {
    const char* name;
    /// The playlist's text, given the folder beside the assets.
    std::string (*text)(const fs::path& outside);
    const char* kind;  // FFmpeg's name for it, in the refusal
};

const Playlist kPlaylists[] = {
    {"HlsAbsolute",
     [](const fs::path& o) {
         return "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.0,\n" + (o / "secret.mkv").string() + "\n#EXT-X-ENDLIST\n";
     },
     "Apple HTTP Live Streaming"},
    {"HlsUpwards",
     [](const fs::path&) {
         return std::string(
             "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.0,\n../../outside/secret.mkv\n#EXT-X-ENDLIST\n");
     },
     "Apple HTTP Live Streaming"},
    {"HlsFileUrl",
     [](const fs::path& o) {
         return "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.0,\nfile://" + (o / "secret.mkv").string() +
                "\n#EXT-X-ENDLIST\n";
     },
     "Apple HTTP Live Streaming"},
    // Without its end, a live playlist is read again and again, waiting for parts to come.
    {"HlsWithoutAnEnd",
     [](const fs::path&) { return std::string("#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\npart.mkv\n"); },
     "Apple HTTP Live Streaming"},
    {"Concat", [](const fs::path& o) { return "ffconcat version 1.0\nfile " + (o / "secret.webm").string() + "\n"; },
     "Virtual concatenation script"},
    {"ConcatBeside", [](const fs::path&) { return std::string("ffconcat version 1.0\nfile part.mkv\n"); },
     "Virtual concatenation script"},
};

/// The names of the files opened in `folder` since `watch` was set on it.
std::set<std::string> opened(int watch) {
    std::set<std::string> names;
    alignas(inotify_event) char buffer[8192];
    for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;)
        for (char* p = buffer; p < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            if (event->len > 0) names.insert(event->name);
            p += sizeof(inotify_event) + event->len;
        }
    return names;
}

class PlaylistVideo : public ::testing::TestWithParam<Playlist> {};

TEST_P(PlaylistVideo, IsRefusedAndOpensNothingElse) {
    PlaylistFolders folders;
    writeText(folders.assets / "video" / "intro.webm", GetParam().text(folders.outside));
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, folders.outside.c_str(), IN_OPEN), 0);
    ASSERT_GE(inotify_add_watch(watch, (folders.assets / "video").c_str(), IN_OPEN), 0);

    for (Timing timing : {Timing::Live, Timing::Exact}) {
        const GameFiles files(folders.assets);
        VideoDecoder decoder(files, "video/intro.webm", VideoOptions{.timing = timing});
        decoder.prepare();
        // A live playlist would keep it preparing or playing for good.
        ASSERT_TRUE(preparedWithin(decoder, 10));
        EXPECT_EQ(decoder.state(), VideoState::Failed);
        const std::string shown = files->openName("video/intro.webm");
        EXPECT_EQ(decoder.error(),
                  "video '" + shown + "': is " + GetParam().kind + "; a video must be " + video::kPlayedKinds);
        EXPECT_TRUE(decoder.hasEnded(0)) << "counts as ended, as a broken file does";
        EXPECT_EQ(decoder.pictureAt(0), nullptr);
    }
    EXPECT_EQ(opened(watch), std::set<std::string>{"intro.webm"}) << "only the one file is read";
    close(watch);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlaylistVideo, ::testing::ValuesIn(kPlaylists),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(PlaylistVideo, NamedByItsPathIsRefusedToo) {
    PlaylistFolders folders;
    const fs::path file = folders.assets / "video" / "intro.webm";
    writeText(file, kPlaylists[0].text(folders.outside));
    VideoDecoder decoder(file);
    decoder.prepare();
    ASSERT_TRUE(preparedWithin(decoder, 10));
    EXPECT_EQ(decoder.state(), VideoState::Failed);
    EXPECT_EQ(decoder.error().rfind("video '" + file.string() + "': is Apple HTTP Live Streaming;", 0), 0u)
        << decoder.error();
}

// ---- pictures too large

struct LargePicture {
    Size size;
    bool plays;
};

const LargePicture kLargePictures[] = {
    {{4096, 16}, true},     // as wide as may be
    {{4100, 16}, false},    // wider
    {{16, 4100}, false},    // taller
    {{3000, 3000}, false},  // each side allowed, but more pixels than 4096 x 2160
};

class LargePictureVideo : public ::testing::TestWithParam<LargePicture> {};

TEST_P(LargePictureVideo, IsRefusedWithItsSizeNamed) {
    const LargePicture large = GetParam();
    ScratchFolder scratch;
    const fs::path file = scratch / "large.webm";
    writeFixtureVideo(file, solidClip(large.size.width, large.size.height, 1));
    VideoDecoder decoder(file, VideoOptions{.timing = Timing::Exact});
    decoder.prepare();
    if (large.plays) {
        ASSERT_TRUE(decoder.waitUntilPrepared()) << decoder.error();
        ASSERT_NE(decoder.pictureAt(0), nullptr);
        EXPECT_EQ(decoder.pictureAt(0)->width, large.size.width);
        return;
    }
    EXPECT_FALSE(decoder.waitUntilPrepared());
    const std::string size = std::to_string(large.size.width) + "x" + std::to_string(large.size.height);
    EXPECT_EQ(decoder.error(), "video '" + file.string() + "': its pictures are " + size +
                                   ", larger than a video may have (4096 pixels on a side and 4096x2160 in all)");
    EXPECT_TRUE(decoder.hasEnded(0));
}

INSTANTIATE_TEST_SUITE_P(Sizes, LargePictureVideo, ::testing::ValuesIn(kLargePictures), [](const auto& p) {
    return std::to_string(p.param.size.width) + "x" + std::to_string(p.param.size.height);
});

// ---- a long sound track

/// Thirty seconds of sound under one picture a second.
FixtureVideo longSound() {
    FixtureVideo video = solidClip(32, 24, 30);
    video.fps = 1;
    video.soundMilliseconds = 30'000;
    return video;
}

constexpr std::int64_t kAhead = std::int64_t{kRate} * SoundStream::kAheadMicros / 1'000'000;

TEST(LongSound, IsDecodedOnlyAFewSecondsAheadOfWhatPlays) {
    ScratchFolder scratch;
    const fs::path file = scratch / "long.webm";
    writeFixtureVideo(file, longSound());
    VideoDecoder decoder(file, VideoOptions{.soundRate = kRate});
    decoder.prepare();
    ASSERT_TRUE(decoder.waitUntilPrepared()) << decoder.error();
    SoundStream& sound = decoder.sound();
    sound.listen();
    // Nothing plays it: decoding fills what it may hold ahead and waits there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (sound.decoded() < kAhead && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(sound.decoded(), kAhead) << "a second of thirty, not the whole track";
    EXPECT_FALSE(sound.over());

    // A second played makes room for a second more.
    std::vector<std::int16_t> played(static_cast<std::size_t>(kRate) * SoundStream::kChannels);
    sound.read(played.data(), kRate);
    const auto later = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (sound.decoded() < kAhead + kRate && std::chrono::steady_clock::now() < later)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(sound.decoded(), kAhead + kRate);
    int loud = 0;
    for (std::int16_t s : played) loud += s != 0;
    EXPECT_GT(loud, kRate) << "what was played is the tone";
}

TEST(LongSound, WithoutAMixerFollowsTheGameClockWithExactTiming) {
    ScratchFolder scratch;
    const fs::path file = scratch / "long.webm";
    writeFixtureVideo(file, longSound());
    VideoDecoder decoder(file, VideoOptions{.soundRate = kRate, .timing = Timing::Exact});
    decoder.prepare();
    ASSERT_TRUE(decoder.waitUntilPrepared()) << decoder.error();
    for (std::int64_t seconds : {1, 10, 25}) {
        ASSERT_NE(decoder.pictureAt(seconds * 1'000'000), nullptr);
        const std::int64_t decoded = decoder.sound().decoded();
        EXPECT_GE(decoded, seconds * kRate) << "the sound has come as far as the game";
        EXPECT_LE(decoded, seconds * kRate + kAhead) << "and no further than it may hold ahead";
    }
    EXPECT_FALSE(decoder.hasEnded(29'000'000));
    EXPECT_TRUE(decoder.hasEnded(decoder.duration()));
    EXPECT_EQ(decoder.error(), "");
}

// ---- time budgets

struct Overrun {
    const char* name;
    video::TimeBudget budget;
    const char* reason;
};

const Overrun kOverruns[] = {
    {"Opening", {.openMicros = 0}, "took longer than 0 s to open"},
    {"APicture", {.stepMicros = 0}, "took longer than 0 s to decode a picture"},
};

class OverBudget : public ::testing::TestWithParam<Overrun> {};

TEST_P(OverBudget, IsOneLineAndCountsAsEnded) {
    ScratchFolder scratch;
    const fs::path file = scratch / "clip.webm";
    writeFixtureVideo(file, solidClip(32, 24));
    for (Timing timing : {Timing::Live, Timing::Exact}) {
        VideoDecoder decoder(file, VideoOptions{.timing = timing, .budget = GetParam().budget});
        decoder.prepare();
        EXPECT_FALSE(decoder.waitUntilPrepared());
        EXPECT_EQ(decoder.takeError(), "video '" + file.string() + "': " + GetParam().reason);
        EXPECT_EQ(decoder.takeError(), std::nullopt);
        EXPECT_TRUE(decoder.hasEnded(0));
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, OverBudget, ::testing::ValuesIn(kOverruns),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- read through the game's files

/// Files held in memory, as a package's are: there is no path on disk for FFmpeg to open.
class MemoryFiles final : public FileSource {
public:
    explicit MemoryFiles(std::map<std::string, std::string> files) : files_(std::move(files)) {}

    FileKind kind(const std::string& name) const override {
        return files_.count(name) ? FileKind::File : FileKind::Missing;
    }
    bool read(const std::string& name, std::size_t limit, std::string& bytes, std::string& why) const override {
        {
            std::lock_guard lock(mutex_);
            reads_.push_back(name);
        }
        const auto it = files_.find(name);
        if (it == files_.end()) {
            why = kNoSuchFile;
            return false;
        }
        if (it->second.size() > limit) {
            why = "too large";
            return false;
        }
        bytes = it->second;
        return true;
    }
    std::vector<std::string> list(const std::string&) const override { return {}; }
    std::string openName(const std::string& name) const override { return "memory:" + name; }
    std::string shown(const std::string& name) const override { return name; }

    std::vector<std::string> reads() const {
        std::lock_guard lock(mutex_);
        return reads_;
    }

private:
    std::map<std::string, std::string> files_;
    mutable std::mutex mutex_;
    mutable std::vector<std::string> reads_;
};

TEST(GameFilesVideo, IsReadOnceThroughTheFilesAndPlaysWithItsSound) {
    ScratchFolder scratch;
    FixtureVideo clip = solidClip(48, 32, 5);
    clip.soundMilliseconds = 500;
    writeFixtureVideo(scratch / "clip.webm", clip);
    const auto memory = std::make_shared<MemoryFiles>(
        std::map<std::string, std::string>{{"video/clip.webm", bytesOf(scratch / "clip.webm")}});
    VideoDecoder decoder(GameFiles(memory), "video/clip.webm", VideoOptions{.timing = Timing::Exact});
    EXPECT_EQ(decoder.file(), "memory:video/clip.webm") << "named for messages, never opened by that name";
    decoder.prepare();
    ASSERT_TRUE(decoder.waitUntilPrepared()) << decoder.error();
    EXPECT_TRUE(solid(*decoder.pictureAt(0), kTeal));
    EXPECT_EQ(drain(decoder.sound()), soundOf(scratch / "clip.webm", VideoOptions{}.soundRate))
        << "the same sound as the file on disk gives";
    EXPECT_TRUE(decoder.hasEnded(decoder.duration()));
    EXPECT_EQ(memory->reads(), std::vector<std::string>{"video/clip.webm"});
}

TEST(GameFilesVideo, AMissingFileIsTheFilesOwnRefusal) {
    VideoDecoder decoder(GameFiles(std::make_shared<MemoryFiles>(std::map<std::string, std::string>{})),
                         "video/none.webm");
    decoder.prepare();
    EXPECT_FALSE(decoder.waitUntilPrepared());
    EXPECT_EQ(decoder.error(), "video 'memory:video/none.webm': no such file");
}

}  // namespace
}  // namespace pelita::test
