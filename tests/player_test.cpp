// The windowed front end: SDL's mouse, touch and key events reach the World as the same input
// a replay gives; sounds follow the SoundPlayer rules on the mixer; the app holds its sounds
// while away and quits cleanly.
//
// SDL runs on its dummy video and audio drivers here. Events are pushed into SDL's own queue
// and read back with SDL_PollEvent, as the player reads them.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/audio.h"
#include "app/input_mapper.h"
#include "app/player.h"
#include "platform/engine/clip_length.h"
#include "platform/record/replay.h"
#include "platform/record/trace.h"
#include "sdl_fixture.h"
#include "software_canvas.h"
#include "support.h"

namespace pelita {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using test::SdlTest;

// -------------------------------------------------------------------------------------------
// Input

/// One pointer event of a drag, in logical pixels.
struct Step {
    std::uint64_t frame;
    enum Kind { Down, Move, Up } kind;
    int pointer;  // 0: the mouse; 1, 2: fingers
    Vec2 at;
};

/// Down at `frame`, six moves on the next frames (whole pixels, as a mouse reports), up after.
void drag(std::vector<Step>& out, std::uint64_t frame, int pointer, Vec2 from, Vec2 to) {
    out.push_back({frame, Step::Down, pointer, from});
    for (int i = 1; i <= 6; ++i) {
        const float t = static_cast<float>(i) / 6;
        out.push_back({frame + static_cast<std::uint64_t>(i),
                       Step::Move,
                       pointer,
                       {std::round(from.x + (to.x - from.x) * t), std::round(from.y + (to.y - from.y) * t)}});
    }
    out.push_back({frame + 7, Step::Up, pointer, to});
}

/// A board world with a trace, as the headless runtime makes it.
struct TracedBoard {
    explicit TracedBoard(const std::string& scene) {
        library.attach(world);
        world.random().seed(11);
        world.loadScene(scene);
    }
    std::vector<json> lines() const {
        std::vector<json> out;
        std::istringstream in(text.str());
        for (std::string l; std::getline(in, l);) out.push_back(json::parse(l));
        return out;
    }
    World world{WorldConfig{test::assetsDir(), std::nullopt}};
    SceneLibrary library{test::assetsDir()};
    std::ostringstream text;
    TraceWriter trace{world, text};
};

/// SDL's event for a step, for a window of `fit`'s size.
SDL_Event sdlEvent(const Step& s, const CanvasFit& fit) {
    SDL_Event e{};
    const Vec2 px = fit.toOutput(s.at);
    if (s.pointer == Input::kMouse) {
        if (s.kind == Step::Move) {
            e.type = SDL_MOUSEMOTION;
            e.motion.x = static_cast<Sint32>(std::lround(px.x));
            e.motion.y = static_cast<Sint32>(std::lround(px.y));
        } else {
            e.type = s.kind == Step::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<Sint32>(std::lround(px.x));
            e.button.y = static_cast<Sint32>(std::lround(px.y));
        }
        return e;
    }
    e.type = s.kind == Step::Down ? SDL_FINGERDOWN : s.kind == Step::Move ? SDL_FINGERMOTION : SDL_FINGERUP;
    e.tfinger.touchId = 3;
    e.tfinger.fingerId = 9000 + s.pointer * 17;  // SDL's finger ids are not small numbers
    e.tfinger.x = px.x / static_cast<float>(fit.width);
    e.tfinger.y = px.y / static_cast<float>(fit.height);
    return e;
}

SDL_Event resized(int w, int h) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}

using InputTest = SdlTest;

// The same drags, once from a replay and once as SDL events through the mapper, leave the same
// trace. The one difference: a finger's place comes as a fraction of the window, so positions
// from touches agree to within a hundredth of a pixel rather than exactly. The window also
// grows to 2560x1440 in the middle of the mouse drag, and the bear does not jump.
TEST_F(InputTest, SdlEventsGiveTheSameTraceAsTheReplayIncludingTwoFingersAtOnce) {
    std::vector<Step> steps;
    drag(steps, 5, Input::kMouse, {1030, 560}, {250, 250});  // the bear, with the mouse
    drag(steps, 20, 1, {250, 560}, {640, 250});              // the rabbit and the komodo
    drag(steps, 20, 2, {640, 560}, {1030, 250});             // with two fingers together
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.frame < b.frame; });

    TracedBoard replayed("hewan2"), played("hewan2");
    std::ostringstream lines;
    for (const Step& s : steps)
        lines << json{{"frame", s.frame},
                      {"type", s.kind == Step::Down   ? "down"
                               : s.kind == Step::Move ? "move"
                                                      : "up"},
                      {"pointer", s.pointer},
                      {"at", {s.at.x, s.at.y}}}
                     .dump()
              << '\n';
    std::istringstream in(lines.str());
    std::vector<std::string> problems;
    Replay replay = Replay::parse(in, problems);
    ASSERT_TRUE(problems.empty());

    InputMapper mapper(played.world);
    mapper.setWindowSize(1280, 720);
    CanvasFit window = CanvasFit::of(1280, 720);
    const Ticks dt = secondsToTicks(1.0 / 60);
    for (std::uint64_t f = 0; f < 40; ++f) {
        replay.feed(replayed.world, f);
        replayed.world.frame(dt);

        if (f == 8) {
            push(resized(2560, 1440));
            window = CanvasFit::of(2560, 1440);
        }
        for (const Step& s : steps)
            if (s.frame == f) push(sdlEvent(s, window));
        for (SDL_Event e; SDL_PollEvent(&e);) mapper.handle(e);
        played.world.frame(dt);
    }

    const auto want = replayed.lines(), got = played.lines();
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        json a = want[i], b = got[i];
        if (a.contains("position") && b.contains("position")) {
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(a["position"][c].get<float>(), b["position"][c].get<float>(), 0.01) << a;
            a.erase("position");
            b.erase("position");
        }
        EXPECT_EQ(a, b) << "trace line " << i;
    }
    // And the drags did what they should: all three animals placed, the board finished.
    const SceneObject feed = played.world.find("Board/feed_benar");
    ASSERT_TRUE(feed.alive());
    EXPECT_TRUE(feed.shown());
    EXPECT_EQ(played.world.find("Board/beruang").position().xy(),
              played.world.find("Board/beruangitem").position().xy());
    EXPECT_EQ(mapper.fingers(), 0u);
}

TEST_F(InputTest, AReleaseOutsideTheWindowStillEndsTheDrag) {
    for (int pointer : {Input::kMouse, 1}) {
        SCOPED_TRACE(pointer == Input::kMouse ? "mouse" : "finger");
        TracedBoard board("hewan2");
        board.world.frame(0);
        InputMapper mapper(board.world);
        mapper.setWindowSize(1280, 720);
        const CanvasFit window = CanvasFit::of(1280, 720);
        const SceneObject bear = board.world.find("Board/beruang");
        const Vec3 home = bear.position();
        std::vector<Step> steps;
        drag(steps, 0, pointer, home.xy(), {1300, 800});  // the last point is past the window's corner
        for (const Step& s : steps) {
            push(sdlEvent(s, window));
            for (SDL_Event e; SDL_PollEvent(&e);) mapper.handle(e);
            if (s.kind == Step::Move && s.at.x < 1280) {
                board.world.frame(kTicksPerSecond / 60);
                EXPECT_NE(bear.position(), home) << "the bear follows while it is dragged";
            }
        }
        board.world.frame(kTicksPerSecond / 60);
        EXPECT_EQ(bear.position(), home) << "dropped far from its slot, it went home";
        EXPECT_FALSE(board.world.input().busy());
    }
}

TEST_F(InputTest, MadeUpEventsRepeatsAndOtherButtonsAreNotInput) {
    World world{WorldConfig{test::assetsDir(), std::nullopt}};
    InputMapper mapper(world);
    mapper.setWindowSize(1280, 720);
    std::vector<std::pair<const char*, SDL_Event>> cases;
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    cases.emplace_back("mouse press made from a touch", e);
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = SDL_TOUCH_MOUSEID;
    cases.emplace_back("mouse motion made from a touch", e);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = SDL_MOUSE_TOUCHID;
    cases.emplace_back("touch made from the mouse", e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    cases.emplace_back("right button", e);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_SPACE;
    e.key.repeat = 1;
    cases.emplace_back("space bar held down", e);
    e = {};
    e.type = SDL_FINGERMOTION;
    e.tfinger.touchId = 3;
    e.tfinger.fingerId = 1234;
    cases.emplace_back("a finger that never went down", e);
    for (const auto& [what, event] : cases) {
        EXPECT_FALSE(mapper.handle(event)) << what;
        EXPECT_FALSE(world.input().pending()) << what;
    }
}

TEST_F(InputTest, KeysBecomeTheGamesKeysOnceEach) {
    struct Case {
        SDL_Keycode sym;
        Key key;
    };
    for (const Case& c : {Case{SDLK_SPACE, Key::Space}, Case{SDLK_ESCAPE, Key::Back}, Case{SDLK_AC_BACK, Key::Back}}) {
        World world{WorldConfig{test::assetsDir(), std::nullopt}};
        InputMapper mapper(world);
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = c.sym;
        EXPECT_TRUE(mapper.handle(e));
        world.frame(0);
        EXPECT_TRUE(world.input().keyDown(c.key)) << SDL_GetKeyName(c.sym);
        world.frame(1000);
        EXPECT_FALSE(world.input().keyDown(c.key)) << "only in the frame it went down";
    }
}

// What the loop asks before it sleeps: does anything move, and when is the next routine due.
// A routine that shows the next question leaves that question's start hooks to the next frame:
// the player must not sleep before they have run, or the question is never asked.
TEST(IdleTest, AScriptThatComesOnKeepsFramesComingUntilItHasStarted) {
    test::Harness h;
    const SceneObject question = h.make("question");
    h.add(question, "GiveWay");
    question.hide();
    h.frames(1);
    EXPECT_FALSE(h.world.moving()) << "an inactive script waits for nothing";
    question.show();
    EXPECT_TRUE(h.world.moving());
    h.frames(1);
    EXPECT_FALSE(h.world.moving()) << "started: nothing more to do";
}

TEST(IdleTest, ABoardAtRestOnlyWaitsForItsRoutineAndABurstKeepsItDrawing) {
    // The board says its task 0.4 s after it opens; Manager hides its opening object after 4 s.
    TracedBoard board("hewan1");
    board.world.frame(0);
    EXPECT_FALSE(board.world.moving());
    ASSERT_TRUE(board.world.nextWakeTicks().has_value());
    EXPECT_EQ(*board.world.nextWakeTicks(), secondsToTicks(0.4));
    // Speech lowers the rest, a tenth of a second going down and again coming back after the
    // line: frames only while the level changes, and a wake at the line's end.
    board.world.frame(secondsToTicks(0.4));
    EXPECT_TRUE(board.world.moving()) << "the music goes down under the task";
    board.world.frame(secondsToTicks(0.1));
    EXPECT_FALSE(board.world.moving());
    ASSERT_TRUE(board.world.nextWakeTicks().has_value());
    const auto task = oggVorbisLength(*GameFiles(test::assetsDir()), "sounds/tugas-seret-hewan.ogg");
    ASSERT_TRUE(task);
    EXPECT_EQ(*board.world.nextWakeTicks(), secondsToTicks(0.4) + *task) << "the line's end";
    board.world.frame(*board.world.nextWakeTicks() - board.world.now());
    EXPECT_TRUE(board.world.moving()) << "the music comes back";
    board.world.frame(secondsToTicks(0.4));
    EXPECT_FALSE(board.world.moving());
    ASSERT_TRUE(board.world.nextWakeTicks().has_value());
    EXPECT_EQ(*board.world.nextWakeTicks(), secondsToTicks(4.0));

    // A finger on the board keeps frames coming until it lets go. (On the sky at the top,
    // away from the corners, whose buttons take touches out to the edge.)
    board.world.input().pointerDown(1, {640, 10});
    EXPECT_TRUE(board.world.moving());
    board.world.frame(1000);
    EXPECT_TRUE(board.world.moving());
    board.world.input().pointerUp(1, {640, 10});
    board.world.frame(1000);
    EXPECT_FALSE(board.world.moving());

    // A burst moves for its lifetime; one under a hidden parent does not count.
    const SceneObject burst = board.world.find("Board/partikel4");
    burst.show();
    EXPECT_TRUE(board.world.moving());
    board.world.find("Board").hide();
    EXPECT_FALSE(board.world.moving());
    board.world.find("Board").show();
    board.world.frame(secondsToTicks(1.5));
    EXPECT_FALSE(board.world.moving()) << "the burst is over";
    board.world.frame(secondsToTicks(3.0));
    EXPECT_FALSE(board.world.nextWakeTicks().has_value()) << "the routine has run";
}

// -------------------------------------------------------------------------------------------
// Sound

class AudioTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        h.build(json::parse(R"({"objects": [
            {"name": "musik", "sound": {"clip": "sounds/music.ogg", "loop": true}},
            {"name": "tetap", "sound": {"clip": "sounds/music.ogg", "loop": true, "volume": 0.5}},
            {"name": "tombol", "sound": [{"clip": "sounds/click.ogg"}, {"clip": "sounds/hover.ogg"}],
             "children": [{"name": "anak", "sound": {"clip": "sounds/music.ogg", "loop": true}}]}
        ]})"));
        h.frames(1);
        music = h.world.find("musik");
        keeper = h.world.find("tetap");
        button = h.world.find("tombol");
        child = h.world.find("tombol/anak");
    }
    bool playing(const SceneObject& o, int player = 0) const { return audio->playing(o.id(), player); }

    test::Harness h;
    std::unique_ptr<Audio> audio = std::make_unique<Audio>(h.world);
    SceneObject music, keeper, button, child;
};

TEST_F(AudioTest, APlayRestartsOnThePlayersChannelAndAOneShotLeavesItAlone) {
    ASSERT_TRUE(audio->open());
    music.soundPlayer().play();
    const int channel = audio->channelOf(music.id(), 0);
    ASSERT_GE(channel, 0);
    EXPECT_TRUE(playing(music));
    music.soundPlayer().play();
    EXPECT_EQ(audio->channelOf(music.id(), 0), channel) << "a replay stays on its channel";
    EXPECT_EQ(audio->soundingChannels(), 1);

    music.soundPlayer().playOneShot(SoundClip(h.world.assets().clip("sounds/fanfare.ogg")));
    EXPECT_EQ(audio->soundingChannels(), 2) << "the one-shot sounds on a channel of its own";
    EXPECT_TRUE(playing(music));
    EXPECT_EQ(audio->channelOf(music.id(), 0), channel);

    // Two players on one object have a channel each.
    button.soundPlayer(0).play();
    button.soundPlayer(1).play();
    EXPECT_NE(audio->channelOf(button.id(), 0), audio->channelOf(button.id(), 1));

    music.soundPlayer().stop();
    EXPECT_FALSE(playing(music));
    keeper.soundPlayer().play();
    keeper.soundPlayer().setClip(SoundClip(h.world.assets().clip("sounds/chime.ogg")));
    EXPECT_FALSE(playing(keeper)) << "a new clip stops the old one";
}

TEST_F(AudioTest, VolumeIsThePlayersAndPauseHoldsEveryChannel) {
    ASSERT_TRUE(audio->open());
    keeper.soundPlayer().play();
    const int channel = audio->channelOf(keeper.id(), 0);
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2);
    audio->pause();
    EXPECT_EQ(Mix_Paused(channel), 1);
    audio->resume();
    EXPECT_EQ(Mix_Paused(channel), 0);
    EXPECT_TRUE(playing(keeper));
}

TEST_F(AudioTest, StoredVolumesScaleTheirSoundsAndAreHeldFrom0To100) {
    // The store holds whatever 32-bit number its file had: a volume outside 0..100 is held to it.
    ASSERT_TRUE(audio->open());
    struct Case {
        std::int32_t music, voice;
        int musicMix, voiceMix;
    };
    for (const Case c : {Case{50, 100, MIX_MAX_VOLUME / 2, MIX_MAX_VOLUME}, Case{-7, 250, 0, MIX_MAX_VOLUME},
                         Case{INT32_MIN, INT32_MAX, 0, MIX_MAX_VOLUME}, Case{INT32_MAX, 0, MIX_MAX_VOLUME, 0}}) {
        SCOPED_TRACE(std::to_string(c.music) + ", " + std::to_string(c.voice));
        h.world.store().setInt(Audio::kMusicVolumeKey, c.music);
        h.world.store().setInt(Audio::kVoiceVolumeKey, c.voice);
        music.soundPlayer().play();
        button.soundPlayer().play();
        EXPECT_EQ(Mix_Volume(audio->channelOf(music.id(), 0), -1), c.musicMix);
        EXPECT_EQ(Mix_Volume(audio->channelOf(button.id(), 0), -1), c.voiceMix);
    }
}

TEST_F(AudioTest, EndedObjectsFallSilentWhileSurvivorsPlayOn) {
    ASSERT_TRUE(audio->open());
    for (const SceneObject& o : {music, keeper, child}) o.soundPlayer().play();
    button.soundPlayer().playOneShot(SoundClip(h.world.assets().clip("sounds/music.ogg")));
    EXPECT_EQ(audio->soundingChannels(), 4);

    button.destroy();  // its child's clip and its own one-shot end with it
    EXPECT_EQ(audio->soundingChannels(), 2);

    keeper.surviveSceneLoads();
    h.world.setSceneBuilder([](const std::string&) { return [](World& w) { w.createObject("kosong"); }; });
    h.world.loadScene("lain");
    h.frames(1);
    EXPECT_FALSE(music.alive());
    EXPECT_EQ(audio->soundingChannels(), 1);
    EXPECT_TRUE(playing(keeper)) << "the survivor plays across the load";
}

TEST_F(AudioTest, SoundsPlayedBeforeTheDeviceOpensStartWhenItDoes) {
    music.soundPlayer().play();
    EXPECT_FALSE(playing(music));
    ASSERT_TRUE(audio->open());
    EXPECT_TRUE(playing(music));
}

TEST_F(AudioTest, WithoutADeviceTheGameGoesOnSilently) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const bool opened = audio->open();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_FALSE(opened);
    EXPECT_FALSE(audio->open()) << "no second try, no second log line";
    music.soundPlayer().play();
    button.soundPlayer().playOneShot(SoundClip(h.world.assets().clip("sounds/click.ogg")));
    h.frames(2);
    EXPECT_FALSE(playing(music));
    int lines = 0;
    for (const auto& l : h.log()) lines += l.rfind("sound is off", 0) == 0;
    EXPECT_EQ(lines, 1);
}

// -------------------------------------------------------------------------------------------
// The player

class PlayerTest : public SdlTest {
protected:
    // A folder of its own: ctest runs the player's tests side by side, and two stores in one
    // folder would rename each other's temporary files away.
    PlayerTest() : data_(fs::path(::testing::TempDir()) / ("pelita-player-data-" + std::to_string(getpid()))) {}
    ~PlayerTest() override {
        std::error_code ec;
        fs::remove_all(data_, ec);
    }
    Options options() const {
        Options o;
        o.scene = "hewan2";
        o.sceneGiven = true;
        o.dataDir = data_.string();
        return o;
    }
    fs::path data_;
    static SDL_Event windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    static SDL_Event appEvent(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    }
    std::ostringstream err;
};

TEST_F(PlayerTest, RunsTheFirstSceneAndQuitsAfterItsFrames) {
    Player player(options(), Player::Setup{test::assetsDir(), 3}, err);
    ASSERT_TRUE(player.open()) << err.str();
    EXPECT_EQ(player.run(), 0);
    EXPECT_EQ(player.framesPresented(), 3u);
    EXPECT_EQ(player.world().sceneName(), "hewan2");
    EXPECT_TRUE(player.audio().isOpen()) << "sound opens after the first picture";
    EXPECT_EQ(err.str(), "");
}

TEST_F(PlayerTest, GoingAwayHoldsTheSoundsAndComingBackLetsThemGo) {
    Player player(options(), Player::Setup{test::assetsDir(), 0}, err);
    ASSERT_TRUE(player.open()) << err.str();
    player.frame(0);
    const SceneObject end = player.world().find("Board/endSound");
    end.soundPlayer().setLoop(true);
    end.soundPlayer().play();
    const int channel = player.audio().channelOf(end.id(), 0);
    ASSERT_GE(channel, 0);
    struct Case {
        const char* what;
        SDL_Event away, back;
    };
    const Case cases[] = {
        {"minimised", windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_RESTORED)},
        {"hidden", windowEvent(SDL_WINDOWEVENT_HIDDEN), windowEvent(SDL_WINDOWEVENT_SHOWN)},
        {"background", appEvent(SDL_APP_WILLENTERBACKGROUND), appEvent(SDL_APP_DIDENTERFOREGROUND)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player.handle(c.away);
        EXPECT_TRUE(player.suspended());
        EXPECT_EQ(Mix_Paused(channel), 1);
        player.handle(c.back);
        EXPECT_FALSE(player.suspended());
        EXPECT_EQ(Mix_Paused(channel), 0);
    }
    // Another window in front is not going away: the music plays on.
    player.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(player.suspended());
    EXPECT_EQ(Mix_Paused(channel), 0);
    // Two reasons to be away: back only when both are over.
    player.handle(windowEvent(SDL_WINDOWEVENT_HIDDEN));
    player.handle(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    player.handle(windowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_TRUE(player.suspended());
    EXPECT_EQ(Mix_Paused(channel), 1);
    player.handle(windowEvent(SDL_WINDOWEVENT_SHOWN));
    EXPECT_EQ(Mix_Paused(channel), 0);

    EXPECT_TRUE(player.running());
    player.handle(appEvent(SDL_QUIT));
    EXPECT_FALSE(player.running());
}

TEST_F(PlayerTest, AResizeKeepsTheDraggedTileUnderTheFinger) {
    Player player(options(), Player::Setup{test::assetsDir(), 0}, err);
    ASSERT_TRUE(player.open()) << err.str();
    player.frame(0);
    const SceneObject bear = player.world().find("Board/beruang");
    CanvasFit window = CanvasFit::of(1280, 720);
    std::vector<Step> steps;
    drag(steps, 0, 1, bear.position().xy(), {600, 400});
    for (std::size_t i = 0; i < steps.size() - 1; ++i) player.handle(sdlEvent(steps[i], window));
    player.frame(1000);
    EXPECT_NEAR(bear.position().x, 600, 0.01);
    EXPECT_NEAR(bear.position().y, 400, 0.01);
    // The window turns into a tall phone; the finger has not moved on the canvas.
    player.handle(resized(720, 1280));
    window = CanvasFit::of(720, 1280);
    player.handle(sdlEvent({0, Step::Move, 1, {610, 400}}, window));
    player.frame(1000);
    EXPECT_NEAR(bear.position().x, 610, 0.01);
    EXPECT_NEAR(bear.position().y, 400, 0.01);
}

TEST_F(PlayerTest, AFrameThatLooksLikeTheOneOnScreenIsNotShownAgain) {
    int frames = 0;
    Player player(options(), Player::Setup{test::assetsDir(), 0, [&](Player&) { ++frames; }}, err);
    ASSERT_TRUE(player.open()) << err.str();
    player.frame(0);
    ASSERT_EQ(player.framesPresented(), 1u);
    player.frame(0);
    player.frame(0);
    EXPECT_EQ(player.framesPresented(), 1u) << "nothing changed on screen";
    EXPECT_EQ(frames, 3) << "the frames ran all the same";
    player.handle(windowEvent(SDL_WINDOWEVENT_EXPOSED));
    player.frame(0);
    EXPECT_EQ(player.framesPresented(), 2u) << "the window lost its picture";
    const SceneObject bear = player.world().find("Board/beruang");
    bear.setPosition({600, 400, 0});
    player.frame(0);
    EXPECT_EQ(player.framesPresented(), 3u) << "the bear moved";
}

/// The drawing call of a picture centred on `at` (logical) and `w` logical pixels wide, if any.
std::optional<std::size_t> drawnAt(const Renderer& r, Vec2 at, float w) {
    const CanvasFit& fit = r.fit();
    const Vec2 c = fit.toOutput(at);
    const auto& ops = r.lastFrame();
    for (std::size_t i = ops.size(); i-- > 0;) {
        const DrawOp& op = ops[i];
        if (op.kind != DrawOp::Kind::Copy) continue;
        if (std::abs(op.x + op.w / 2 - c.x) < 1.5f && std::abs(op.y + op.h / 2 - c.y) < 1.5f &&
            std::abs(op.w - w * fit.scale) < 1.5f)
            return i;
    }
    return std::nullopt;
}

// The touch feel as the window shows it, through the renderer that skips frames like the last:
// a held piece is drawn lifted over everything with its shadow; let go away from its slot it is
// back at its start in the World at once, but glides there on screen for a fifth of a second,
// over the rest of the board, every frame of which is shown; then it rests and nothing more is
// drawn for it.
TEST_F(PlayerTest, AHeldPieceIsLiftedAndOneLetGoGlidesBackWithEveryFrameShown) {
    Player player(options(), Player::Setup{test::assetsDir(), 0}, err);
    ASSERT_TRUE(player.open()) << err.str();
    player.frame(0);
    const Ticks frame = secondsToTicks(1.0 / 60);
    const SceneObject bear = player.world().find("Board/beruang");
    const Vec2 start = bear.position().xy(), away{640, 380};
    const float w = bear.size().x;
    const CanvasFit window = CanvasFit::of(1280, 720);
    std::vector<Step> steps;
    drag(steps, 0, 1, start, away);
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        player.handle(sdlEvent(steps[i], window));
        player.frame(frame);
    }
    const Renderer& r = player.renderer();
    const auto lifted = drawnAt(r, away, w * TouchFeel::kLift);
    ASSERT_TRUE(lifted) << "the held bear is not drawn lifted under the finger";
    EXPECT_FALSE(drawnAt(r, away, w)) << "the held bear is drawn at its resting size too";
    // Over everything: after it come only its own name and nothing of the board.
    EXPECT_GE(*lifted + 3, r.lastFrame().size());
    const auto shadow = drawnAt(r, {away.x + TouchFeel::kShadowX, away.y + TouchFeel::kShadowY}, w * TouchFeel::kLift);
    ASSERT_TRUE(shadow) << "the lifted bear casts no shadow";
    EXPECT_LT(*shadow, *lifted);

    player.handle(sdlEvent(steps.back(), window));
    player.frame(frame);
    EXPECT_EQ(bear.position().xy(), start) << "the World puts it back at once";
    // Where along the way from `away` to `start` the bear is drawn, 0 to 1, if it is on the way.
    const auto along = [&]() -> std::optional<float> {
        const float dx = start.x - away.x, dy = start.y - away.y, len2 = dx * dx + dy * dy;
        for (const DrawOp& op : r.lastFrame()) {
            if (op.kind != DrawOp::Kind::Copy || std::abs(op.w - w * r.fit().scale) > 1.5f) continue;
            const Vec2 c = r.fit().toLogical(op.x + op.w / 2, op.y + op.h / 2);
            const float u = ((c.x - away.x) * dx + (c.y - away.y) * dy) / len2;
            const float offX = away.x + u * dx - c.x, offY = away.y + u * dy - c.y;
            if (u > 0 && u <= 1.001f && offX * offX + offY * offY < 4) return u;
        }
        return std::nullopt;
    };
    int glideFrames = 0;
    float last = 0;
    while (r.animating() && glideFrames < 60) {
        const std::uint64_t shown = player.framesPresented();
        player.frame(frame);
        ++glideFrames;
        EXPECT_EQ(player.framesPresented(), shown + 1) << "a frame of the glide was skipped";
        const auto u = along();
        ASSERT_TRUE(u) << "frame " << glideFrames << " of the glide shows the bear nowhere on its way";
        // Still over the board on its way home: no other animal's name covers it.
        std::size_t bearOp = 0;
        for (std::size_t i = 0; i < r.lastFrame().size(); ++i)
            if (std::abs(r.lastFrame()[i].w - w * r.fit().scale) < 1.5f) bearOp = i;
        if (*u < 0.999f) {
            EXPECT_GE(bearOp + 3, r.lastFrame().size()) << "frame " << glideFrames << " draws the bear under the board";
        }
        EXPECT_TRUE(*u > last || *u > 0.999f) << "frame " << glideFrames << " does not bring it closer";
        last = *u;
    }
    EXPECT_GE(glideFrames, 10);
    EXPECT_LE(glideFrames, 14) << "the glide takes about 0.2 s";
    player.frame(frame);
    EXPECT_FALSE(r.animating());
    EXPECT_TRUE(drawnAt(r, start, w)) << "the bear rests at its start";
}

TEST_F(PlayerTest, AButtonLooksRaisedUnderTheMouseAndPressedWhileHeld) {
    Player player(options(), Player::Setup{test::assetsDir(), 0}, err);
    ASSERT_TRUE(player.open()) << err.str();
    player.frame(0);
    const SceneObject home = player.world().find("Kembali");
    ASSERT_TRUE(home.alive());
    const Vec2 at = home.position().xy();
    const float w = home.size().x;
    const Renderer& r = player.renderer();
    EXPECT_TRUE(drawnAt(r, at, w));
    const CanvasFit window = CanvasFit::of(1280, 720);
    player.handle(sdlEvent({0, Step::Move, Input::kMouse, at}, window));
    player.frame(0);
    EXPECT_TRUE(drawnAt(r, at, w * TouchFeel::kHover)) << "no hover look";
    // Held without letting go: pressed, and the home button does not go home yet.
    SDL_Event down = sdlEvent({0, Step::Down, Input::kMouse, at}, window);
    player.handle(down);
    player.frame(0);
    EXPECT_TRUE(drawnAt(r, at, w * TouchFeel::kPress)) << "no pressed look";
    EXPECT_EQ(player.world().sceneName(), "hewan2");
}

TEST_F(PlayerTest, AFrameThatAsksForAnotherSceneIsNotShownAndTheNextShowsThatScene) {
    Player player(options(), Player::Setup{test::assetsDir(), 0}, err);
    ASSERT_TRUE(player.open()) << err.str();
    player.frame(0);
    const std::uint64_t shown = player.framesPresented();
    // The home button, top left: a tap asks for the animal menu.
    const CanvasFit window = CanvasFit::of(1280, 720);
    player.handle(sdlEvent({0, Step::Down, Input::kMouse, {80, 70}}, window));
    player.handle(sdlEvent({0, Step::Up, Input::kMouse, {80, 70}}, window));
    player.frame(1000);
    EXPECT_TRUE(player.world().loadPending());
    EXPECT_EQ(player.framesPresented(), shown) << "its picture would be replaced at once";
    player.frame(1000);
    EXPECT_EQ(player.world().sceneName(), "bermain");
    EXPECT_EQ(player.framesPresented(), shown + 1);
}

// The software renderer draws on the window's own pixels: pictures made in the window's order
// (alpha kept where the picture has some) are copied or blended there without their channels
// being swapped on the way.
TEST_F(PlayerTest, PicturesAndTextsAreMadeInTheWindowsOwnChannelOrder) {
    Player player(options(), Player::Setup{test::assetsDir(), 0}, err);
    ASSERT_TRUE(player.open()) << err.str();
    player.frame(0);
    SDL_DisplayMode mode{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0) << SDL_GetError();
    int bpp = 0;
    Uint32 r = 0, g = 0, b = 0, a = 0;
    ASSERT_TRUE(SDL_PixelFormatEnumToMasks(mode.format, &bpp, &r, &g, &b, &a));
    int copies = 0, withAlpha = 0;
    for (const DrawOp& op : player.renderer().lastFrame()) {
        if (op.kind != DrawOp::Kind::Copy) continue;
        Uint32 format = 0;
        ASSERT_EQ(SDL_QueryTexture(op.texture, &format, nullptr, nullptr, nullptr), 0);
        Uint32 tr = 0, tg = 0, tb = 0, ta = 0;
        ASSERT_TRUE(SDL_PixelFormatEnumToMasks(format, &bpp, &tr, &tg, &tb, &ta));
        EXPECT_EQ(std::make_tuple(tr, tg, tb), std::make_tuple(r, g, b))
            << SDL_GetPixelFormatName(format) << " on a " << SDL_GetPixelFormatName(mode.format) << " window";
        ++copies;
        withAlpha += ta != 0;
    }
    EXPECT_GT(copies, 5);
    EXPECT_GT(withAlpha, 3) << "the animals and their shadows keep their alpha";
}

// A board waiting for a child: only the question mark bobs, and each frame after the first is
// drawn, and shown, only where it changed.
TEST_F(PlayerTest, AWaitingBoardShowsOnlyWhatChangedFrameAfterFrame) {
    Options o = options();
    o.scene = "kata-a";
    Player player(o, Player::Setup{test::assetsDir(), 0}, err);
    ASSERT_TRUE(player.open()) << err.str();
    player.frame(0);
    ASSERT_EQ(player.framesPresented(), 1u);
    int whole = 0;
    for (int f = 0; f < 60; ++f) {
        const std::uint64_t before = player.framesPresented();
        player.frame(kTicksPerSecond / 60);
        if (player.framesPresented() > before && !player.renderer().drewPart()) ++whole;
    }
    EXPECT_GT(player.framesPresented(), 5u) << "the question mark moved";
    EXPECT_EQ(whole, 0) << "no frame of it needed the whole window";
    // The window holds what the last frame drawn whole would show.
    SDL_Surface* shown = SDL_GetWindowSurface(player.window());
    ASSERT_NE(shown, nullptr) << SDL_GetError();
    {
        const test::SoftwareCanvas full(shown->w, shown->h, shown->format->format);
        {
            TextureCache cache(full.sdl, test::assetsDir(), player.world().log());
            cache.setOutputFormat(shown->format->format);
            Renderer renderer(full.sdl, cache);
            renderer.draw(player.world());
            SDL_RenderFlush(full.sdl);
        }
        ASSERT_EQ(shown->pitch, full.surface->pitch);
        EXPECT_EQ(std::memcmp(shown->pixels, full.surface->pixels,
                              static_cast<std::size_t>(full.surface->pitch * full.surface->h)),
                  0);
    }
    player.handle(windowEvent(SDL_WINDOWEVENT_EXPOSED));
    player.frame(kTicksPerSecond / 60);
    EXPECT_FALSE(player.renderer().drewPart()) << "the window lost its picture";
}

// While all that moves is looping decorations, frames come a 12th of a second apart; a touch,
// a burst of stars or a piece gliding back brings back the full rate.
TEST_F(PlayerTest, LoopingDecorationsAloneAreDrawnAtATwelfthOfASecond) {
    Options o = options();
    o.scene = "kata-bola";
    Player player(o, Player::Setup{test::assetsDir(), 0}, err);
    ASSERT_TRUE(player.open()) << err.str();
    for (int f = 0; f < 5; ++f) player.frame(f == 0 ? 0 : kTicksPerSecond / 60);
    ASSERT_TRUE(player.world().moving()) << "its rings pulse";
    EXPECT_TRUE(Player::onlyDecorationsMove(player.world()));
    EXPECT_EQ(player.frameGap(), Player::kDecorationFrameMicros);
    const CanvasFit window = CanvasFit::of(1280, 720);
    player.handle(sdlEvent({0, Step::Down, Input::kMouse, {640, 700}}, window));
    EXPECT_EQ(player.frameGap(), Player::kFrameMicros) << "a touch waits to be taken";
    player.frame(kTicksPerSecond / 60);
    EXPECT_EQ(player.frameGap(), Player::kFrameMicros) << "a touch is held";
    player.handle(sdlEvent({0, Step::Up, Input::kMouse, {640, 700}}, window));
    for (int f = 0; f < 3; ++f) player.frame(kTicksPerSecond / 60);
    EXPECT_EQ(player.frameGap(), Player::kDecorationFrameMicros);

    // hewan2: the bear put on its shadow sends up a burst of stars.
    Player board(options(), Player::Setup{test::assetsDir(), 0}, err);
    ASSERT_TRUE(board.open()) << err.str();
    std::istringstream lines(R"({"frame": 2, "type": "drag", "from": "Board/beruang", "to": "Board/beruangitem"})");
    std::vector<std::string> problems;
    Replay replay = Replay::parse(lines, problems);
    bool burst = false;
    for (std::uint64_t f = 0; f < 20; ++f) {
        replay.feed(board.world(), f);
        board.frame(f == 0 ? 0 : kTicksPerSecond / 60);
        if (f > 10 && board.world().moving()) {
            burst = true;
            EXPECT_FALSE(Player::onlyDecorationsMove(board.world()));
            EXPECT_EQ(board.frameGap(), Player::kFrameMicros);
        }
    }
    EXPECT_TRUE(burst);
}

// Which loops are slow decorations: a bob of a few pixels, a ring that swells a little; not a
// hand that crosses the board to show the way, nor a move that plays once.
TEST(DecorationTest, OnlySlowLoopsAreDecorations) {
    struct Case {
        const char* what;
        AnimationState state;
        Vec2 reach;
        bool decoration;
    };
    const Case cases[] = {
        {"a question mark bobbing 8 px",
         {.name = "goyang", .length = 1.2, .loop = true, .y = {{0, 0}, {0.6, -8}, {1.2, 0}}},
         {},
         true},
        {"a ring swelling by an eighth",
         {.name = "muter",
          .length = 1.6,
          .loop = true,
          .alpha = {{0, 1}, {0.8, 0.55f}, {1.6, 1}},
          .scale = {{0, 0.94f}, {0.8, 1.08f}, {1.6, 0.94f}}},
         {},
         true},
        {"a hand crossing 400 px",
         {.name = "tunjukkan", .length = 2.2, .loop = true, .along = {{0, 0}, {0.45, 0}, {1.45, 1}, {2.2, 1}}},
         {400, 0},
         false},
        {"a slide that plays once", {.name = "masuk", .length = 5, .x = {{0, 0}, {5, 10}}}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Harness h;
        SceneObject o = h.make("hiasan", {640, 360});
        dataOf(o).size = {176, 176};
        dataOf(o).image = ImageData{.color = {1, 0, 0, 1}};
        dataOf(o).animation = AnimationData{.states = {c.state}, .reach = c.reach};
        h.frames(1);
        ASSERT_TRUE(h.world.moving());
        EXPECT_EQ(Player::onlyDecorationsMove(h.world), c.decoration);
    }
}

TEST_F(PlayerTest, TheFirstSceneIsTheOneAskedForElseTheSplashElseTheFirstBoard) {
    const fs::path withSplash = fs::path(::testing::TempDir()) / "pelita-assets-splash";
    fs::create_directories(withSplash / "scenes");
    std::ofstream(withSplash / "scenes" / "splash.json") << "{}";
    Options asked;
    asked.scene = "menu";
    asked.sceneGiven = true;
    EXPECT_EQ(Player::firstScene(asked, *GameFiles(withSplash)), "menu");
    EXPECT_EQ(Player::firstScene(Options{}, *GameFiles(withSplash)), "splash");
    EXPECT_EQ(Player::firstScene(Options{}, *GameFiles(fs::path(::testing::TempDir()) / "pelita-no-assets")), "hewan1");
}

}  // namespace
}  // namespace pelita
