// A clip may be several takes of one line: each play sounds the next take in turn, so a child
// who hears "coba lagi" twice in a row hears two recordings. The script that plays it does not
// know; the trace and the mixer get the take, the check names a missing one by its place.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <fstream>
#include <sstream>

#include "app/audio.h"
#include "media/spoken_word.h"
#include "platform/engine/clip_length.h"
#include "platform/record/trace.h"
#include "sdl_fixture.h"
#include "support.h"

namespace pelita {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Checks that a clip given as a list of takes sounds the next one at each play, starting over
// after the last. Scenes are built in memory and played by a script or straight through the
// player, and the takes are read back from the trace, the world's events or the mixer's chunks.
// Lengths are compared with those of the shipped sound files, which shows that the take itself
// counts and not the list. A further test writes faulty clips to a file and expects the scene
// check to report a single problem at the right place.
constexpr Ticks kFrame = kTicksPerSecond / 100;
const char* const kTakes[] = {"sounds/coba-lagi.ogg", "sounds/luar-biasa.ogg", "sounds/benar.ogg"};

// Gives an object with the single key "takes" holding the paths in order. An empty list stays an
// empty array, which the check has to refuse.
json takes(std::initializer_list<const char*> paths) { return {{"takes", paths}}; }

/// A voice with a spoken line given as three takes, as a board gives its "try again".
json spokenScene() {
    // The player's own sound is left empty, so what is heard comes from the script's clip. With no
    // delay and nothing in "quiet" or "unless", the word can start within the first frames.
    return {{"objects",
             {{{"name", "suara"}, {"sound", json::object()}},
              {{"name", "kata"},
               {"scripts",
                {{{"script", "SpokenWord"},
                  {"fields",
                   {{"voice", "suara"},
                    {"clip", takes({kTakes[0], kTakes[1], kTakes[2]})},
                    {"delay", 0},
                    {"quiet", json::array()},
                    {"unless", json::array()}}}}}}}}}};
}

// Expects one JSON value per line; a broken line makes the parser throw, which fails the test.
std::vector<json> lines(const std::string& text) {
    std::vector<json> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(json::parse(l));
    return out;
}

TEST(ClipTakes, AScriptsClipPlaysEachTakeInTurnForAsLongAsThatTakeLasts) {
    test::Harness h;
    std::ostringstream traced;
    // Attached before the scene is built, so that the trace covers it from its start.
    TraceWriter trace(h.world, traced);
    h.build(spokenScene());
    auto* word = h.world.script<SpokenWord>(h.world.find("kata"));
    ASSERT_NE(word, nullptr);
    const SoundPlayer voice = h.world.find("suara").soundPlayer();

    // The word says itself once at its start; a speaker button says it again.
    std::vector<double> heard;  // how long each play counted as playing, in seconds
    // Four plays over three takes: the fourth has to come round to the first.
    for (int say = 0; say < 4; ++say) {
        if (say == 0) {
            // The script starts by itself, so a few frames are allowed for it. The limit of five
            // makes a word that stays silent fail at the assertion below instead of looping on.
            for (int i = 0; i < 5 && !voice.isPlaying(); ++i) h.world.frame(kFrame);
        } else {
            word->Say();
        }
        ASSERT_TRUE(voice.isPlaying()) << "play " << say;
        const Ticks from = h.world.now();
        // Stops at the frame where the voice falls silent. A thousand frames of 10 ms cap the wait
        // at ten seconds.
        for (int i = 0; i < 1000 && voice.isPlaying(); ++i) h.world.frame(kFrame);
        heard.push_back(static_cast<double>(h.world.now() - from) / kTicksPerSecond);
    }

    std::vector<std::string> played, set;
    for (const json& l : lines(traced.str())) {
        if (l["event"] == "played") played.push_back(l["clip"]);
        if (l["event"] == "clip_set") set.push_back(l["clip"]);
    }
    EXPECT_EQ(played, (std::vector<std::string>{"coba-lagi", "luar-biasa", "benar", "coba-lagi"}));
    // The script sets the same clip once for each of the four plays, yet the takes move on, so
    // setting it again must not start the turn over. The trace names the whole list here and the
    // single take under "played".
    EXPECT_EQ(set, std::vector<std::string>(4, "takes:coba-lagi,luar-biasa,benar"));
    for (std::size_t i = 0; i < heard.size(); ++i) {
        const auto length = oggVorbisLength(h.world.assets().files(), kTakes[i % 3]);
        ASSERT_TRUE(length.has_value());
        // Playing is looked at once a frame, so the measured time can be off by a frame of 0.01 s;
        // the rest of the tolerance is for rounding.
        EXPECT_NEAR(heard[i], static_cast<double>(*length) / kTicksPerSecond, 0.011) << "play " << i;
    }
}

TEST(ClipTakes, APlayersOwnClipMayBeTakesAndOneTakeRepeats) {
    struct Case {
        json clip;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {takes({"sounds/benar.ogg", "sounds/bagus.ogg"}), {"benar", "bagus", "benar", "bagus"}},
        {takes({"sounds/hebat.ogg"}), {"hebat", "hebat", "hebat", "hebat"}},
        {"sounds/pintar.ogg", {"pintar", "pintar", "pintar", "pintar"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip.dump());
        test::Harness h;
        test::Recorder events(h.world);
        h.build({{"objects", {{{"name", "suara"}, {"sound", {{"clip", c.clip}}}}}}});
        // A frame of no length lets the scene start without moving the clock.
        h.world.frame(0);
        // No time passes between the plays, so the turn must move on at each play and not when a
        // take ends. A single take and a plain path come back to themselves.
        for (int i = 0; i < 4; ++i) h.world.find("suara").soundPlayer().play();
        std::vector<std::string> heard;
        for (const WorldEvent& e : events.events)
            if (e.type == EventType::Played) heard.push_back(e.clip->name);
        EXPECT_EQ(heard, c.heard);
    }
}

TEST(ClipTakes, TheCheckNamesAMissingTakeAndAnEmptyListByTheirPlace) {
    struct Case {
        const char* place;  // "sound": the player's clip, "field": a script's, "list": one of a list
        json clip;
        const char* where;
        const char* what;
    };
    // Places count from zero, so takes[1] is the second take. A misspelt key beside a good list is
    // a problem of its own, named by that key.
    const Case cases[] = {
        {"sound", takes({"sounds/benar.ogg", "sounds/tidak-ada.ogg"}), "(objects[0]).sound.clip.takes[1]",
         "missing asset 'sounds/tidak-ada.ogg'"},
        {"field", takes({"sounds/tidak-ada.ogg"}), "fields.clip.takes[0]", "missing asset 'sounds/tidak-ada.ogg'"},
        {"list", takes({"sounds/benar.ogg", "sounds/tidak-ada.ogg"}), "fields.praise[1].takes[1]",
         "missing asset 'sounds/tidak-ada.ogg'"},
        {"field", takes({}), "fields.clip.takes", "the list of takes is empty; it needs at least one take"},
        {"sound", takes({}), "(objects[0]).sound.clip.takes", "the list of takes is empty"},
        {"field", {{"takes", "sounds/benar.ogg"}}, "fields.clip.takes", "expected a list of sound paths"},
        {"field", {{"takes", {"sounds/benar.ogg"}}, {"tkaes", 1}}, "fields.clip.tkaes", "unknown key 'tkaes'"},
        {"field", 7, "fields.clip", "expected a sound path or {\"takes\": [paths]}"},
    };
    const fs::path dir = fs::path(::testing::TempDir()) / ("pelita-takes-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.place) + " " + c.clip.dump());
        const std::string place = c.place;
        // The clip under test goes into one of three spots and the other two get an existing
        // sound, so any problem found comes from the case. Wrapping the path in json gives both
        // branches of the choice the same type.
        json sound = {{"clip", place == "sound" ? c.clip : json("sounds/benar.ogg")}};
        json word = {{"script", "SpokenWord"},
                     {"fields",
                      {{"voice", "suara"},
                       {"clip", place == "field" ? c.clip : json("sounds/benar.ogg")},
                       {"delay", 0},
                       {"quiet", json::array()},
                       {"unless", json::array()}}}};
        json cheer = {{"script", "PairCheer"},
                      {"fields",
                       {{"cards", "suara"},
                        {"back", "pictures/ui/card-back.svg"},
                        {"burst", "suara"},
                        {"voice", "suara"},
                        {"praise", {"sounds/bagus.ogg", place == "list" ? c.clip : json("sounds/hebat.ogg")}},
                        {"finish", "suara"}}}};
        const json doc = {{"objects", {{{"name", "suara"}, {"sound", sound}, {"scripts", {word, cheer}}}}}};
        const fs::path file = dir / "takes.json";
        std::ofstream(file) << doc.dump();
        const SceneReport report = SceneLibrary(test::assetsDir()).checkFile(file);
        // One fault must give one problem, and the list is read only after its size is known.
        ASSERT_EQ(report.problems.size(), 1u) << (report.problems.empty() ? "" : report.problems[0]);
        const std::string& p = report.problems[0];
        // Searching backwards from position 0 can match only at the start, so the message has to
        // begin with the file's path.
        EXPECT_EQ(p.rfind(file.string() + ": ", 0), 0u) << p;
        EXPECT_NE(p.find(std::string(c.where) + ": " + c.what), std::string::npos) << p;
    }
    fs::remove_all(dir);
}

// -------------------------------------------------------------------------------------------
// On the mixer

class TakesAudioTest : public test::SdlTest {};

TEST_F(TakesAudioTest, TheMixerPlaysTheTakeThatThePlayTook) {
    test::Harness h;
    Audio audio(h.world);
    // Two takes of different files, so that the length of a chunk can tell which one was played.
    h.build({{"objects", {{{"name", "suara"}, {"sound", {{"clip", takes({kTakes[0], kTakes[2]})}}}}}}});
    h.world.frame(0);
    ASSERT_TRUE(audio.open());
    const SoundPlayer voice = h.world.find("suara").soundPlayer();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // Returns how many times the device has been opened, so 1 also rules out a second opening left
    // behind by something else.
    ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
    // Two bytes per sample, which holds for 16-bit audio: at 44100 Hz in stereo it gives 176400
    // bytes a second.
    const double bytesPerSecond = rate * channels * 2.0;

    std::vector<Mix_Chunk*> chunks;
    for (int play = 0; play < 3; ++play) {
        voice.play();
        // Asked right after the play with no frame in between, so the sound must already have its
        // channel.
        const int ch = audio.channelOf(h.world.find("suara").id(), 0);
        ASSERT_GE(ch, 0);
        Mix_Chunk* chunk = Mix_GetChunk(ch);
        ASSERT_NE(chunk, nullptr);
        // The chunk holds the take's samples: as long as that take's file says.
        const auto length = oggVorbisLength(h.world.assets().files(), kTakes[play % 2 == 0 ? 0 : 2]);
        ASSERT_TRUE(length.has_value());
        EXPECT_NEAR(chunk->alen / bytesPerSecond, static_cast<double>(*length) / kTicksPerSecond, 0.01)
            << "play " << play;
        chunks.push_back(chunk);
    }
    EXPECT_NE(chunks[0], chunks[1]);
    // Compares the pointers, not the samples: coming back to a take must reuse the chunk from its
    // first play.
    EXPECT_EQ(chunks[0], chunks[2]) << "each take is decoded once";
}

}  // namespace
}  // namespace pelita
