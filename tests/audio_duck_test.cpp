// A voice is always heard: while a speech player speaks, every other sound plays at a quarter of
// its volume. The World works the level out in game time (ramping down and up, holding between
// lines); the audio layer puts it on the mixer's channels after each frame, and the player's
// loop asks it to.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "app/audio.h"
#include "app/player.h"
#include "platform/engine/clip_length.h"
#include "platform/engine/speech_duck.h"
#include "sdl_fixture.h"
#include "support.h"

namespace pelita {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// These tests follow the lowering of other sounds through three layers, all on the same small
// scene and in steps of 10 ms. DuckWorld steps the World alone and reads the computed level;
// DuckAudioTest adds the audio layer, calls it by hand after each frame and reads the mixer's
// channel volumes; DuckPlayerTest runs a real player and calls nothing but its frame. A failure in
// the last group alone therefore points at the player's loop. Time moves only by the frames a test
// runs, so ramps and holds can be checked to the frame.
constexpr Ticks kFrame = kTicksPerSecond / 100;
// The most the level may move in one frame: a tenth of a second from full to a quarter.
constexpr float kMostPerFrame = 0.75f * kFrame / kDuckRamp + 1e-4f;

// Two speech players let one line follow or overlap another, and "tombol" is the sound that is not
// speech. The text is both parsed directly and written out as a scene file, so a clip added here
// must also be copied by DuckPlayerTest.
const char* const kScene = R"({"objects": [
    {"name": "musik", "sound": {"clip": "sounds/music.ogg", "loop": true}},
    {"name": "suara", "sound": {"clip": "sounds/benar.ogg", "speech": true}},
    {"name": "suara2", "sound": {"clip": "sounds/bagus.ogg", "speech": true}},
    {"name": "tombol", "sound": {"clip": "sounds/fanfare.ogg"}}
]})";

double at(Ticks t) { return static_cast<double>(t) / kTicksPerSecond; }

/// The World alone, stepped at 10 ms a frame, with the level read after every frame.
struct DuckWorld {
    // The music plays from the start in each test that uses this struct, so a level of 1 is read
    // with a sound already running.
    DuckWorld() {
        h.build(json::parse(kScene));
        h.world.frame(0);
        h.world.find("musik").soundPlayer().play();
    }
    // All stepping goes through here, so the limit on a single step is checked on every frame of a
    // test, upwards and downwards. With a ramp of a tenth of a second it is 0.75 * 10 / 100 =
    // 0.075, plus a little for rounding.
    void frame() {
        h.world.frame(kFrame);
        const float gain = speechDuckGain(h.world);
        EXPECT_LE(std::fabs(gain - last), kMostPerFrame) << "a step at " << at(h.world.now()) << " s would click";
        last = gain;
    }
    // Runs whole frames until the time is reached, so a span that is no multiple of 10 ms
    // overshoots by less than a frame.
    void frames(Ticks span) {
        for (Ticks end = h.world.now() + span; h.world.now() < end;) frame();
    }
    /// Frames until the player has said its line; returns when it fell silent.
    Ticks untilQuiet(const SceneObject& o) {
        // The bound of 1000 frames is 10 s of game time; a line that never ends fails the check
        // below instead of hanging the test.
        for (int i = 0; i < 1000 && o.soundPlayer().isPlaying(); ++i) frame();
        EXPECT_FALSE(o.soundPlayer().isPlaying());
        return h.world.now();
    }
    float gain() const { return speechDuckGain(h.world); }

    test::Harness h;
    // Starts at full level, so the very first frame is held to the limit too.
    float last = 1;
};

// Walks through one whole cycle: full, ramp down, held low, hold after the line, ramp up, full. At
// each stage moving() is checked beside the level, because it must be true while the level has yet
// to change and false when a player may sleep.
TEST(SpeechDuck, OtherSoundsGoDownWhileAVoiceSpeaksAndComeBackAfter) {
    // A line that ends by its length and one stopped half-way let the music back up alike.
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "to its end");
        DuckWorld w;
        const SceneObject voice = w.h.world.find("suara");
        w.frames(kTicksPerSecond / 2);
        EXPECT_EQ(w.gain(), 1.0f) << "nothing speaks yet";
        EXPECT_FALSE(w.h.world.moving());

        voice.soundPlayer().play();
        // Taken before the next frame, because the expected wake time counts from the moment
        // play() was called.
        const Ticks from = w.h.world.now();
        w.frame();
        EXPECT_GT(w.gain(), kDuckedGain) << "it ramps down, it does not jump";
        EXPECT_TRUE(w.h.world.moving()) << "frames keep coming while it ramps";
        // With the frame above this is one frame more than the ramp needs. The level must then
        // equal the ducked gain exactly, not merely come near it.
        w.frames(kDuckRamp);
        EXPECT_EQ(w.gain(), kDuckedGain);
        EXPECT_FALSE(w.h.world.moving()) << "down, it waits for the end of the line";
        // The length comes from the clip's file, which gives the wake time a source apart from the
        // sound player. Equality also shows that the looping music asks for no earlier wake.
        const auto length = oggVorbisLength(w.h.world.assets().files(), "sounds/benar.ogg");
        ASSERT_TRUE(length.has_value());
        EXPECT_EQ(w.h.world.nextWakeTicks(), from + *length) << "a sleeping player wakes when the line ends";

        if (stopped) {
            // The ramp and one frame have already passed, so the stop falls about 0.41 s into the
            // line.
            w.frames(secondsToTicks(0.4) - kDuckRamp);
            voice.soundPlayer().stop();
        }
        // A stopped voice is already silent, so this returns the present time at once; otherwise
        // it runs the line to its end.
        const Ticks quiet = w.untilQuiet(voice);
        // Stops one frame short of the hold's end, the last frame on which the level must still be
        // down.
        w.frames(kDuckHold - kFrame);
        EXPECT_EQ(w.gain(), kDuckedGain) << "held after the line at " << at(w.h.world.now() - quiet) << " s";
        EXPECT_TRUE(w.h.world.moving());
        // The extra frame makes up for the one left out above, so this is the hold plus half a
        // ramp. A straight ramp from 0.25 to 1 would stand near 0.625 here.
        w.frames(kDuckRamp / 2 + kFrame);
        EXPECT_GT(w.gain(), kDuckedGain);
        EXPECT_LT(w.gain(), 1.0f) << "it ramps up";
        w.frames(kDuckRamp / 2);
        EXPECT_EQ(w.gain(), 1.0f);
        EXPECT_FALSE(w.h.world.moving()) << "back up, a player may sleep again";
    }
}

TEST(SpeechDuck, LinesCloseTogetherKeepTheMusicDownBetweenThem) {
    struct Case {
        double gap;  // seconds from the end of one line to the start of the next
        bool rises;
    };
    // The gaps of 0.2 s and 0.3 s lie on either side of the hold, so changing its length beyond
    // them fails a case.
    for (const Case c : {Case{0.0, false}, Case{0.2, false}, Case{0.3, true}, Case{1.0, true}}) {
        SCOPED_TRACE("gap " + std::to_string(c.gap));
        DuckWorld w;
        w.h.world.find("suara").soundPlayer().play();
        w.untilQuiet(w.h.world.find("suara"));
        // With a gap of 0 the loop below does not run, so the level at the end of the line has to
        // be taken here.
        float highest = w.gain();
        for (const Ticks end = w.h.world.now() + secondsToTicks(c.gap); w.h.world.now() < end;) {
            w.frame();
            highest = std::max(highest, w.gain());
        }
        // The second line is another player's; the per-frame limit holds across the change too.
        w.h.world.find("suara2").soundPlayer().play();
        // Twenty frames are two ramps, enough to come down even from full level. The highest level
        // is still tracked, since a rise just after the second line starts would be heard as well.
        for (int i = 0; i < 20; ++i) {
            w.frame();
            highest = std::max(highest, w.gain());
        }
        EXPECT_EQ(highest > kDuckedGain, c.rises) << "the highest level between the lines was " << highest;
        EXPECT_EQ(w.gain(), kDuckedGain) << "the second line has the music down";
    }
}

TEST(SpeechDuck, SoundsThatAreNotSpeechLowerNothing) {
    DuckWorld w;
    w.h.world.find("tombol").soundPlayer().play();
    // The same clip lowers the music when "suara" plays it. Speech belongs to the player's
    // setting, not to the clip.
    w.h.world.find("tombol").soundPlayer().playOneShot(SoundClip(w.h.world.assets().clip("sounds/benar.ogg")));
    for (int i = 0; i < 50; ++i) {
        w.frame();
        ASSERT_EQ(w.gain(), 1.0f) << "at frame " << i;
    }
    // Shows that the 50 frames above were measured with the sound still playing, not after it had
    // ended.
    EXPECT_TRUE(w.h.world.find("tombol").soundPlayer().isPlaying());
}

// -------------------------------------------------------------------------------------------
// On the mixer

class DuckAudioTest : public test::SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        h.build(json::parse(kScene));
        h.world.frame(0);
        ASSERT_TRUE(audio->open());
    }
    /// A frame as the player runs it: the World, then the audio layer.
    void frames(Ticks span) {
        for (Ticks end = h.world.now() + span; h.world.now() < end;) {
            h.world.frame(kFrame);
            audio->afterFrame();
        }
    }
    // A volume of -1 only asks for the present one. A missing channel must not reach Mix_Volume,
    // because there a channel of -1 means all of them.
    int volume(const std::string& path) const {
        const int ch = audio->channelOf(h.world.find(path).id(), 0);
        EXPECT_GE(ch, 0) << path;
        return ch < 0 ? -1 : Mix_Volume(ch, -1);
    }
    SoundPlayer player(const std::string& path) const { return h.world.find(path).soundPlayer(); }
    // Taken before and after a one-shot, the difference between two such sets gives the channel it
    // was put on.
    static std::set<int> sounding() {
        std::set<int> out;
        for (int ch = 0; ch < Audio::kChannels; ++ch)
            if (Mix_Playing(ch)) out.insert(ch);
        return out;
    }

    test::Harness h;
    // Declared after the harness, so it is destroyed before the World it was built on.
    std::unique_ptr<Audio> audio = std::make_unique<Audio>(h.world);
};

TEST_F(DuckAudioTest, TheMusicChannelIsAQuarterWhileAVoiceSpeaksOnTopOfTheStoredVolumes) {
    struct Case {
        int musicStored, voiceStored;  // -1: never set by the parents
        int full, ducked, voice, effect;
    };
    // Stored volume and lowering multiply. Music stored at 50 gives 128 / 2 = 64, and 16 under a
    // voice. Effects follow the stored voice volume: at 50 they start at 128 / 2 / 4 = 16.
    const Case cases[] = {
        {-1, -1, MIX_MAX_VOLUME, MIX_MAX_VOLUME / 4, MIX_MAX_VOLUME, MIX_MAX_VOLUME / 4},
        {50, 100, MIX_MAX_VOLUME / 2, MIX_MAX_VOLUME / 8, MIX_MAX_VOLUME, MIX_MAX_VOLUME / 4},
        {100, 50, MIX_MAX_VOLUME, MIX_MAX_VOLUME / 4, MIX_MAX_VOLUME / 2, MIX_MAX_VOLUME / 8},
    };
    // The cases share one World and one store, and stored volumes stay set. The case without any
    // must therefore come first.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.musicStored) + ", " + std::to_string(c.voiceStored));
        if (c.musicStored >= 0) h.world.store().setInt(Audio::kMusicVolumeKey, c.musicStored);
        if (c.voiceStored >= 0) h.world.store().setInt(Audio::kVoiceVolumeKey, c.voiceStored);
        player("musik").play();
        frames(kFrame);
        EXPECT_EQ(volume("musik"), c.full);

        player("suara").play();
        // Half a ramp in, the channel must lie strictly between the two volumes, which shows that
        // the mixer follows the ramp and does not jump.
        frames(kDuckRamp / 2);
        EXPECT_GT(volume("musik"), c.ducked);
        EXPECT_LT(volume("musik"), c.full);
        frames(kDuckRamp);
        EXPECT_EQ(volume("musik"), c.ducked);
        EXPECT_EQ(volume("suara"), c.voice) << "the voice itself is not lowered";
        // No frame runs between play() and the reading, so this and the checks below see the
        // volume a sound starts with, not one corrected by the next frame.
        player("suara2").play();
        EXPECT_EQ(volume("suara2"), c.voice) << "nor one that starts under another";
        // An effect and a one-shot that start under the voice start lowered.
        player("tombol").play();
        EXPECT_EQ(volume("tombol"), c.effect);
        const std::set<int> before = sounding();
        player("tombol").playOneShot(SoundClip(h.world.assets().clip("sounds/coba-lagi.ogg")));
        const std::set<int> after = sounding();
        ASSERT_EQ(after.size(), before.size() + 1);
        for (const int ch : after)
            if (!before.count(ch)) {
                EXPECT_EQ(Mix_Volume(ch, -1), c.effect) << "the one-shot";
            }

        // Waits for both voices, because either of them keeps the music down; 200 frames are at
        // most 2 s.
        for (int i = 0; i < 200 && (player("suara").isPlaying() || player("suara2").isPlaying()); ++i) frames(kFrame);
        frames(kDuckHold + kDuckRamp + kFrame);
        EXPECT_EQ(volume("musik"), c.full) << "back up after the line";
        // The effect may outlast the voices; stopped, it starts afresh in the next case.
        player("tombol").stop();
    }
}

TEST_F(DuckAudioTest, AnEffectDoesNotLowerTheMusic) {
    player("musik").play();
    player("tombol").play();
    // Three ramps long: had the effect counted as speech, the music would be at a quarter by now.
    frames(secondsToTicks(0.3));
    EXPECT_EQ(volume("musik"), MIX_MAX_VOLUME);
    EXPECT_EQ(volume("tombol"), MIX_MAX_VOLUME);
}

// -------------------------------------------------------------------------------------------
// The player's loop

class DuckPlayerTest : public test::SdlTest {
protected:
    // The folder serves as the player's whole assets folder, with just this scene and its clips.
    // The process id keeps test processes that run side by side apart.
    DuckPlayerTest() : dir_(fs::path(::testing::TempDir()) / ("pelita-duck-" + std::to_string(getpid()))) {
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "sounds");
        for (const char* clip : {"music.ogg", "benar.ogg", "bagus.ogg", "fanfare.ogg"})
            fs::copy_file(test::assetsDir() / "sounds" / clip, dir_ / "sounds" / clip,
                          fs::copy_options::overwrite_existing);
        std::ofstream(dir_ / "scenes" / "duck.json") << kScene;
    }
    ~DuckPlayerTest() override {
        // With an error code remove_all reports failure instead of throwing, which would end the
        // program from a destructor.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    Options options() const {
        Options o;
        o.scene = "duck";
        o.sceneGiven = true;
        // The player's data goes into the test's own folder, so volumes stored elsewhere cannot
        // change the expected numbers.
        o.dataDir = (dir_ / "data").string();
        return o;
    }
    fs::path dir_;
    std::ostringstream err;
};

// Nothing here calls afterFrame(). If the player's loop did not pass the level on, the channel
// would stay at full volume.
TEST_F(DuckPlayerTest, EachFrameOfThePlayerPutsTheLevelOnTheChannels) {
    Player player(options(), Player::Setup{dir_, 0}, err);
    ASSERT_TRUE(player.open()) << err.str();
    player.frame(0);
    player.frame(kFrame);
    ASSERT_TRUE(player.audio().isOpen());
    const SceneObject music = player.world().find("musik");
    music.soundPlayer().play();
    const int ch = player.audio().channelOf(music.id(), 0);
    ASSERT_GE(ch, 0);
    EXPECT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME);
    player.world().find("suara").soundPlayer().play();
    // 15 frames are 0.15 s, past the ramp and still within the line.
    for (int i = 0; i < 15; ++i) player.frame(kFrame);
    EXPECT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME / 4);
    // 150 frames are 1.5 s, which has to cover the rest of the line, the hold and the ramp up.
    for (int i = 0; i < 150; ++i) player.frame(kFrame);
    EXPECT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME);
    EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace pelita
