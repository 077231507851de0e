// The video player component on the decoder: getting ready on the worker, playing in game
// time into a texture view, ending, handing a prepared video on to the next scene, and a
// missing or broken file told once in the log while the scene goes on.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "platform/video/video_decoder.h"
#include "support.h"
#include "video_fixture.h"

namespace pelita::test {
namespace {

namespace fs = std::filesystem;
using video::Timing;

// The length of one picture in ticks, so t / kTenth is the number of the picture due at game time
// t, counted from 0.
constexpr Ticks kTenth = kTicksPerSecond / 10;  // one picture of the fixture
// The clip goes through these five twice, so pictures 2 and 7 look alike: a colour tells a picture
// from its neighbours, but only its index tells it from the one five places on. Neighbours must
// stay further apart than the 8 levels shows() allows.
const std::vector<Rgb> kColours = {{220, 40, 40}, {40, 200, 70}, {50, 80, 230}, {240, 220, 50}, {240, 240, 240}};

/// Ten pictures at 10 a second, neighbours of different colours, with a second of sound.
FixtureVideo tenPictures() {
    FixtureVideo video;
    for (int i = 0; i < 10; ++i) video.pictures.push_back(kColours[i % kColours.size()]);
    video.soundMilliseconds = 1000;
    return video;
}

/// True when the middle of the picture is within a few levels of `colour` (VP8 is lossy).
::testing::AssertionResult shows(const video::Picture* picture, Rgb colour) {
    if (!picture) return ::testing::AssertionFailure() << "no picture";
    // Four bytes a pixel, rows from the top: for a picture 64 wide and 48 high this is (24 * 64 +
    // 32) * 4 = 6272, the red byte of the middle pixel. The middle lies away from the picture's
    // edges.
    const std::size_t middle =
        (static_cast<std::size_t>(picture->height / 2) * picture->width + picture->width / 2) * 4;
    // Only red, green and blue are compared; the fourth byte is left out. The casts to int in the
    // message make the levels print as numbers, not as characters.
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(picture->rgba[middle + c]) - int(colour[c])) > 8)
            return ::testing::AssertionFailure()
                   << "channel " << c << " is " << int(picture->rgba[middle + c]) << ", wanted " << int(colour[c])
                   << " (picture " << picture->index << ")";
    return ::testing::AssertionSuccess();
}

/// A World whose assets folder is a scratch folder with the fixture video in it.
struct VideoWorld {
    // Exact timing by default, so that a test can say which picture belongs to which frame; a test
    // of the worker's own pace passes Live. The clip is written after the World is built, but
    // before any player can ask for it.
    explicit VideoWorld(Timing timing = Timing::Exact) : world(WorldConfig{scratch.path, std::nullopt, timing}) {
        fs::create_directories(scratch / "video");
        writeFixtureVideo(scratch / "video" / "clip.webm", tenPictures());
    }
    /// An object with a video player of `file` that draws into its own texture view.
    SceneObject player(const std::string& file, bool playOnCreate = false, const std::string& name = "Layar") {
        // The fields are set directly, not through scene data, so a name that SceneLibrary reports
        // as a problem, such as '../clip.webm', still reaches the player here. Nothing is opened
        // yet: that waits for prepare() or, with playOnCreate, for a frame.
        SceneObject o = world.createObject(name);
        dataOf(o).textureView = true;
        dataOf(o).video.emplace();
        dataOf(o).video->video = file;
        dataOf(o).video->playOnCreate = playOnCreate;
        return o;
    }
    // The default step is half a picture of the clip, so 20 frames cover its ten pictures.
    void frames(int n, Ticks step = kTicksPerSecond / 20) {
        for (int i = 0; i < n; ++i) world.frame(step);
    }
    /// Steps until `done` or two seconds of wall time (for the live timing's worker).
    template <class Done>
    bool framesUntil(Done done) {
        // The limit is in wall time because a live worker decodes at its own pace, while each pass
        // still moves game time on by a twentieth of a second.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more, so a condition that came true in the very last frame before the
        // deadline still counts.
        return done();
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        // log() cannot be called on a const World, hence the cast; the lines are only read. The
        // prefix takes in both "video '...'" and "video player '...'" lines.
        for (const auto& l : const_cast<World&>(world).log().lines())
            if (l.rfind("video", 0) == 0) out.push_back(l);
        return out;
    }

    // Must stay declared before world: members are built in this order and world's initializer
    // reads scratch.path. In the reverse order of destruction the folder also outlives the World
    // that uses it.
    ScratchFolder scratch;  // the World's assets folder
    World world;
};

TEST(VideoPlayback, PrepareDecodesTheFirstPictureAndOnlyThenReportsPrepared) {
    VideoWorld w;
    const SceneObject o = w.player("video/clip.webm");
    const VideoPlayback v = o.video();
    w.frames(1);
    EXPECT_FALSE(v.isPrepared()) << "nothing asked yet";
    v.prepare();
    // Asked between two frames: the state must not change under a script halfway through a frame,
    // so the answer turns true only after the next world frame.
    EXPECT_FALSE(v.isPrepared()) << "with exact timing, ready only at the frame's fixed point";
    w.frames(1);
    ASSERT_TRUE(v.isPrepared());
    const auto& decoder = dataOf(o).video->decoder;
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->state(), video::VideoState::Ready);
    EXPECT_TRUE(shows(decoder->pictureAt(0), kColours[0])) << "the first picture is decoded";
    EXPECT_FALSE(v.isPlaying()) << "preparing plays nothing";
    EXPECT_FALSE(v.hasEnded());
    v.prepare();
    EXPECT_EQ(dataOf(o).video->decoder, decoder) << "a second request opens nothing new";
    EXPECT_EQ(v.prepareRequests(), 2);
}

TEST(VideoPlayback, WithLiveTimingPreparedMeansTheFirstPictureIsThereAlready) {
    VideoWorld w(Timing::Live);
    const SceneObject o = w.player("video/clip.webm");
    o.video().prepare();
    ASSERT_TRUE(w.framesUntil([&] { return o.video().isPrepared(); }));
    // Live timing never waits: had the picture not been decoded, there would be none.
    EXPECT_TRUE(shows(dataOf(o).video->decoder->pictureAt(0), kColours[0]));
}

TEST(VideoPlayback, TheIntroScriptAsksOnceToPrepareAndNeverToPlay) {
    VideoWorld w;
    const SceneObject o = w.player("video/clip.webm");
    Script* s = w.world.addScript(o, *ScriptRegistry::global().find("vidoea"));
    // Wired before the first frame, since the script asks its player to prepare in that frame.
    wire(w.world, *s, "videoPlayer", obj(o));
    Recorder rec(w.world);
    w.frames(1);
    EXPECT_EQ(o.video().prepareRequests(), 1);
    EXPECT_TRUE(o.video().isPrepared()) << "the real file is ready by the end of the frame it was asked in";
    // Forty frames are two seconds of game time, twice the clip's pictures. A video played by
    // mistake could have ended by then and isPlaying() would be false again, so the recorded
    // events are counted too.
    w.frames(40);
    EXPECT_EQ(o.video().prepareRequests(), 1);
    EXPECT_EQ(o.video().playRequests(), 0);
    EXPECT_FALSE(o.video().isPlaying());
    EXPECT_EQ(rec.count(EventType::VideoPrepare), 1);
    EXPECT_EQ(rec.count(EventType::VideoPlay) + rec.count(EventType::VideoStarted), 0);
    EXPECT_FALSE(w.world.nextWakeTicks().has_value()) << "its routine has ended";
}

TEST(VideoPlayback, PlayWhenPreparedShowsThePicturesInOrderInGameTimeAndSaysWhenItEnds) {
    VideoWorld w;
    const SceneObject o = w.player("video/clip.webm", true);
    Recorder rec(w.world);
    // Uneven frames: the picture follows game time, not the count of frames.
    const Ticks steps[] = {30'000, 70'000};
    std::vector<std::int64_t> shown;
    std::optional<Ticks> endedAt;
    // A frame of no length starts the player at the present game time, so the loop's first look
    // finds picture 0. The Recorder is made before it, or the VideoStarted event would be missed.
    w.world.frame(0);
    for (int f = 0; f < 40 && !endedAt; ++f) {
        const Ticks t = w.world.now();
        const video::Picture* picture = videoPictureOn(w.world, o.id());
        // Asked before hasEnded() is looked at, so it also holds in the ending frame: the view
        // keeps a picture after the video is over.
        ASSERT_NE(picture, nullptr) << "at " << t;
        if (o.video().hasEnded()) {
            endedAt = t;
        } else {
            EXPECT_TRUE(o.video().isPlaying());
            // The last picture stays until the end: the sound track runs a little longer.
            const std::int64_t due = std::min<std::int64_t>(t / kTenth, 9);
            // Without the limit of 9, a time in the sound's tail would ask for picture 10, which
            // the clip does not have.
            EXPECT_EQ(picture->index, due) << "at " << t;
            EXPECT_TRUE(shows(picture, kColours[static_cast<std::size_t>(due) % kColours.size()]));
            shown.push_back(picture->index);
        }
        w.world.frame(steps[f % 2]);
    }
    // Repeats are allowed, as a picture may stay for several frames; going back is not.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 0);
    EXPECT_EQ(shown.back(), 9) << "every picture up to the last";
    ASSERT_TRUE(endedAt.has_value());
    const Ticks length = dataOf(o).video->decoder->duration();
    // The length is taken from the decoder and not assumed, because the sound may run past the
    // tenth picture's end.
    EXPECT_GE(length, kTicksPerSecond);
    EXPECT_GE(*endedAt, length) << "not before its end";
    // The longest step is 70'000, so the first frame at or after the end comes less than that
    // behind it. A later one would mean that a frame passed with the end unnoticed.
    EXPECT_LT(*endedAt, length + 70'000) << "in the first frame after it";
    EXPECT_FALSE(o.video().isPlaying());
    ASSERT_EQ(rec.count(EventType::VideoStarted, "Layar"), 1);
    ASSERT_EQ(rec.count(EventType::VideoEnded, "Layar"), 1);
    EXPECT_EQ(o.video().playRequests(), 0) << "its own setting played it, no script";
    EXPECT_TRUE(w.errors().empty());
    EXPECT_FALSE(w.world.moving()) << "an ended video keeps no frames coming";
}

TEST(VideoPlayback, TheSameFramesAtTheSameGameTimesOnEveryRun) {
    // Each run builds its own World, folder and clip, so nothing decoded in one run can help the
    // next.
    auto run = [] {
        VideoWorld w;
        const SceneObject o = w.player("video/clip.webm", true);
        std::vector<std::int64_t> indexes;
        for (int f = 0; f < 25; ++f) {
            w.world.frame(f == 0 ? 0 : 45'000);
            const video::Picture* p = videoPictureOn(w.world, o.id());
            // A frame without a picture is kept as -1 and not left out, so a picture that comes
            // late in one run makes the lists differ.
            indexes.push_back(p ? p->index : -1);
        }
        return indexes;
    };
    const auto first = run();
    EXPECT_EQ(first.front(), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(run(), first);
}

TEST(VideoPlayback, ItsSceneDataNamesTheViewItDrawsInto) {
    VideoWorld w;
    SceneReport report;
    SceneLibrary::buildDocument(w.world, nlohmann::json::parse(R"({"objects": [
        {"name": "Layar", "textureView": true},
        {"name": "Pemutar", "video": {"video": "video/clip.webm", "playOnCreate": true, "view": "Layar"}},
        {"name": "Tanpa", "video": {"video": "video/clip.webm", "playOnCreate": true, "view": "Hilang"}}
    ]})"),
                                report);
    // 'Hilang' names no object, yet building the scene reports no problem: the missing view is
    // told in the log by the player itself.
    ASSERT_TRUE(report.problems.empty()) << report.problems.front();
    w.frames(2);
    EXPECT_NE(videoPictureOn(w.world, w.world.find("Layar").id()), nullptr);
    // The picture is found on the object that has the view, not on the one that has the player.
    EXPECT_EQ(videoPictureOn(w.world, w.world.find("Pemutar").id()), nullptr);
    // The whole list is compared after two frames, so the line must come once and the player with
    // a good view must add none.
    EXPECT_EQ(w.errors(),
              (std::vector<std::string>{"video 'video/clip.webm': no UiTextureView on 'Hilang' to show it; only its "
                                        "sound plays"}));
    EXPECT_TRUE(w.world.find("Tanpa").video().isPlaying()) << "its sound plays all the same";
}

TEST(VideoPlayback, SceneDataThatCannotBeAVideoIsAProblemOfTheScene) {
    VideoWorld w;
    SceneReport report;
    SceneLibrary::buildDocument(w.world, nlohmann::json::parse(R"({"objects": [
        {"name": "Lama", "video": {"video": "video/clip.webm", "prepareSeconds": 0.5}},
        {"name": "Luar", "video": {"video": "../clip.webm"}},
        {"name": "Belum", "video": {"video": "video/later.webm"}}
    ]})"),
                                report);
    // The first object fails on its key and the second on its path, reported in the order of the
    // objects; the third is accepted.
    ASSERT_EQ(report.problems.size(), 2u) << "a file not there yet is said when it is played";
    EXPECT_NE(report.problems[0].find("unknown key 'prepareSeconds'"), std::string::npos) << report.problems[0];
    EXPECT_NE(report.problems[1].find("asset '../clip.webm' is outside the assets folder"), std::string::npos)
        << report.problems[1];
}

TEST(VideoPlayback, AVideoMadeReadyIsTakenOverByTheNextScenesPlayerOfTheSameFile) {
    VideoWorld w;
    w.world.setSceneBuilder([](const std::string& name) -> World::SceneBuild {
        // The name is copied into the returned function, which may run after the builder has
        // returned, when a reference to its parameter could no longer be used.
        return [name](World& world) {
            SceneReport report;
            const char* a = R"({"objects": [{"name": "Siap", "video": {"video": "video/clip.webm"}}]})";
            const char* b = R"({"objects": [{"name": "Main", "textureView": true,
                                 "video": {"video": "video/clip.webm", "playOnCreate": true}}]})";
            SceneLibrary::buildDocument(world, nlohmann::json::parse(name == "a" ? a : b), report);
        };
    });
    w.world.loadScene("a");
    w.frames(1);
    const SceneObject ready = w.world.find("Siap");
    ready.video().prepare();
    w.frames(1);
    ASSERT_TRUE(ready.video().isPrepared());
    // A bare pointer, kept only for comparison: it does not keep the decoder alive, so the
    // hand-over has to do that when scene "a" goes.
    const video::VideoDecoder* prepared = dataOf(ready).video->decoder.get();
    Recorder rec(w.world);
    w.world.loadScene("b");
    w.frames(1);
    const SceneObject main = w.world.find("Main");
    EXPECT_EQ(dataOf(main).video->decoder.get(), prepared) << "not opened a second time";
    EXPECT_EQ(rec.count(EventType::VideoStarted, "Main"), 1) << "it starts in the frame of the load";
    EXPECT_EQ(w.world.videos().size(), 0u) << "a video that plays is no one else's to take";

    // Ready and left behind with nobody to take it over: dropped at the end of that frame.
    w.world.loadScene("a");
    w.frames(1);
    w.world.find("Siap").video().prepare();
    w.frames(1);
    // One video is on offer as long as it is ready and not playing; destroying its player leaves
    // it unclaimed.
    EXPECT_EQ(w.world.videos().size(), 1u);
    w.world.find("Siap").destroy();
    w.frames(1);
    EXPECT_EQ(w.world.videos().size(), 0u);
}

TEST(VideoPlayback, ACloneStartsWithoutTheTemplatesVideo) {
    VideoWorld w;
    const SceneObject o = w.player("video/clip.webm", true);
    w.frames(3);
    ASSERT_TRUE(o.video().isPlaying());
    const SceneObject copy = o.clone();
    // Looked at before the next frame, while the copy has its settings, playOnCreate among them,
    // but no decoder. The frame after that starts it.
    EXPECT_EQ(dataOf(copy).video->decoder, nullptr);
    EXPECT_FALSE(copy.video().isPlaying());
    w.frames(1);
    EXPECT_TRUE(copy.video().isPlaying()) << "it plays on its own, from its own start";
    EXPECT_NE(dataOf(copy).video->decoder, dataOf(o).video->decoder);
}

// --- files that cannot play ---------------------------------------------------------------------

struct BadVideo {
    // Also becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* file;                      // under the assets folder
    // A plain function pointer, so the lambdas in the table can capture nothing and get the folder
    // as their argument.
    void (*make)(const fs::path& assets);  // writes it from the good clip (null: nothing)
    const char* line;                      // the log line, or its start when `whole` is false
    bool whole;
    bool opened = false;  // the resolver gives the file and the decoder finds it broken
};

// The stream is a temporary: it is closed, and the bytes written out, at the end of the statement,
// before a player opens the file.
void writeBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

/// A place beside the assets folder: a file there is outside it.
fs::path besideTheAssets(const fs::path& assets) { return fs::path(assets.string() + "-outside.webm"); }

const BadVideo kBadVideos[] = {
    {"Missing", "video/none.webm", nullptr, "video 'video/none.webm': no such file", true},
    {"AFolder", "video/folder.webm",
     [](const fs::path& assets) { fs::create_directories(assets / "video" / "folder.webm"); },
     "video 'video/folder.webm': no such file", true},
    {"ALinkOutOfTheAssets", "video/link.webm",
     [](const fs::path& assets) {
         // A video that would play, reached through a link that leads out of the folder.
         fs::copy_file(assets / "video" / "clip.webm", besideTheAssets(assets));
         fs::create_symlink(besideTheAssets(assets), assets / "video" / "link.webm");
     },
     "video 'video/link.webm': is outside the assets folder", true},
    {"Corrupt", "video/noise.webm",
     [](const fs::path& assets) {
         // A fixed seed gives the same noise on every run, so a failure can be repeated.
         std::mt19937 random(14);
         std::string bytes(8192, '\0');
         for (char& c : bytes) c = static_cast<char>(random() & 0xff);
         writeBytes(assets / "video" / "noise.webm", bytes);
     },
     "video 'video/noise.webm': ", false, true},
    {"CutShort", "video/cut.webm",
     [](const fs::path& assets) {
         const fs::path good = assets / "video" / "clip.webm";
         std::ifstream in(good, std::ios::binary);
         // Multiplied before it is divided: 6 / 10 alone is 0 in whole numbers, while a clip of
         // 50'000 bytes is cut to 30'000. The beginning stays intact, so the fault shows only
         // further on.
         std::string bytes(fs::file_size(good) * 6 / 10, '\0');
         in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
         writeBytes(assets / "video" / "cut.webm", bytes);
     },
     "video 'video/cut.webm': ends at ", false, true},
    {"APlaylist", "video/list.webm",
     [](const fs::path& assets) {
         // Its part lies in the folder, yet a playlist is never played.
         fs::copy_file(assets / "video" / "clip.webm", assets / "video" / "part.mkv");
         // Named .webm on purpose: the refusal has to come from what the file contains, not from
         // its extension.
         writeBytes(assets / "video" / "list.webm",
                    "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.0,\npart.mkv\n#EXT-X-ENDLIST\n");
     },
     "video 'video/list.webm': is Apple HTTP Live Streaming; a video must be WebM or Matroska with VP8 or VP9 "
     "pictures and Opus or Vorbis sound",
     true, true},
    {"PicturesTooLarge", "video/wide.webm",
     [](const fs::path& assets) {
         // Only the limit on a side is broken: 4100 is over 4096, but 4100 * 16 = 65'600 pixels is
         // far below 4096 * 2160 = 8'847'360.
         FixtureVideo wide;
         wide.width = 4100;
         wide.height = 16;
         wide.pictures = {kColours[0]};
         writeFixtureVideo(assets / "video" / "wide.webm", wide);
     },
     "video 'video/wide.webm': its pictures are 4100x16, larger than a video may have (4096 pixels on a side and "
     "4096x2160 in all)",
     true, true},
    {"OutsideTheAssets", "../clip.webm", nullptr, "video '../clip.webm': is outside the assets folder", true},
    {"NoFileNamed", "", nullptr, "video player 'Rusak' names no video file", true},
};

struct BadVideoCase {
    BadVideo bad;
    Timing timing;
};

class BadVideoFile : public ::testing::TestWithParam<BadVideoCase> {};

TEST_P(BadVideoFile, IsOneClearLogLineAndTheSceneGoesOn) {
    const BadVideo& bad = GetParam().bad;
    VideoWorld w(GetParam().timing);
    // The linked video lies outside the scratch folder, so it is removed here, also when an ASSERT
    // leaves the test early. The error_code form is used because an exception out of a destructor
    // would end the program.
    struct Tidy {
        fs::path file;
        ~Tidy() {
            std::error_code ec;
            fs::remove(file, ec);
        }
    } tidy{besideTheAssets(w.scratch.path)};
    if (bad.make) bad.make(w.scratch.path);
    // The counts belong to the whole process and include earlier tests, so only the difference
    // from here on is compared.
    const AssetResolverCounts before = assetResolverCounts();
    const SceneObject broken = w.player(bad.file, true, "Rusak");
    const SceneObject good = w.player("video/clip.webm", true, "Baik");
    Recorder rec(w.world);
    ASSERT_TRUE(w.framesUntil([&] { return broken.video().hasEnded() && good.video().hasEnded(); }))
        << "both end, the broken one without holding up the good one";
    // Both have ended; five more frames give a player that repeats its complaint the chance to
    // show it.
    w.frames(5);
    const auto lines = w.errors();
    ASSERT_EQ(lines.size(), 1u) << "one line, not one a frame";
    if (bad.whole)
        EXPECT_EQ(lines[0], bad.line);
    else
        EXPECT_EQ(lines[0].rfind(bad.line, 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].find(w.scratch.path.string()), std::string::npos) << "named as the scene names it";
    // Counts errors of any wording, where errors() sees only lines that begin with "video".
    EXPECT_EQ(w.world.log().errorCount(), 1);
    EXPECT_EQ(rec.count(EventType::VideoEnded, "Rusak"), 1) << "a scene waiting for its end goes on";
    EXPECT_EQ(rec.count(EventType::VideoEnded, "Baik"), 1);
    // The good clip accounts for one file given. A broken one adds a second only if it got past
    // the resolver and failed in the decoder.
    EXPECT_EQ(assetResolverCounts().given - before.given, bad.opened ? 2u : 1u)
        << "the decoder opens only what the resolver gave";
}

std::vector<BadVideoCase> badVideoCases() {
    std::vector<BadVideoCase> cases;
    // Each file is tried with both timings, as the failure may be met at the frame's fixed point
    // or whenever the worker gets to it. Nine files make 18 cases.
    for (const BadVideo& b : kBadVideos)
        for (Timing t : {Timing::Exact, Timing::Live}) cases.push_back({b, t});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, BadVideoFile, ::testing::ValuesIn(badVideoCases()), [](const auto& p) {
    // The suffix keeps the two cases of one file apart, as in Corrupt_exact and Corrupt_live; test
    // names must not repeat.
    return std::string(p.param.bad.name) + (p.param.timing == Timing::Exact ? "_exact" : "_live");
});

}  // namespace
}  // namespace pelita::test
