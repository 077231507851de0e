// Every shipped word-board scene, played headless: dragging each letter that counts onto its
// slot finishes the board once.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "platform/engine/clip_length.h"
#include "platform/record/replay.h"
#include "platform/record/trace.h"
#include "platform/scene/scene_library.h"
#include "replay_run.h"
#include "support.h"

namespace pelita {
namespace {

using nlohmann::json;

struct WordScene {
    std::string scene;
    std::string script;
    int letters;
    int flagged;  // letters 1 .. flagged count for the finish
};
void PrintTo(const WordScene& c, std::ostream* os) { *os << c.scene << " (" << c.script << ")"; }

const WordScene kWordScenes[] = {
    {"kata-ibu", "pengaturan", 3, 1},       {"kata-api", "antikursor", 3, 1},    {"kata-air", "delapan88", 3, 1},
    {"kata-ubi", "empa4444", 3, 1},         {"kata-tas", "enamm66", 3, 1},       {"kata-jam", "lima55", 3, 1},
    {"kata-kue", "tigas333", 3, 1},         {"kata-bus", "tujuh777", 3, 1},      {"kata-a", "ya", 1, 1},
    {"kata-bola", "pengaturanwarna", 4, 2}, {"kata-ikan", "antikursor22", 4, 2}, {"kata-apel", "delapann", 4, 2},
    {"kata-hati", "empat444", 4, 2},        {"kata-ular", "enammm6", 4, 2},      {"kata-topi", "limaaa5", 4, 2},
    {"kata-roti", "sembilan999", 4, 2},     {"kata-pita", "tigaaaa33", 4, 2},    {"kata-baju", "tujuhhh7", 4, 2},
    {"kata-sapi", "empat", 4, 4},           {"kata-kuda", "empatasli", 4, 4},    {"kata-bunga", "lima", 5, 5},
    {"kata-kucing", "enam", 6, 6},          {"kata-kambing", "tujuh", 7, 7},
};

/// Drags the letters onto their slots in the order given, one every 20 frames from frame 10.
/// Each drag ends a little beside the slot's centre, near enough to snap: a letter that starts
/// on its slot is then still picked up and moved, not just tapped.
std::string placingReplay(const std::vector<int>& letters) {
    std::ostringstream out;
    int frame = 10;
    for (int k : letters) {
        out << json{{"frame", frame},
                    {"type", "drag"},
                    {"from", "Board/huruf" + std::to_string(k)},
                    {"to", "Board/huruf" + std::to_string(k) + "item"},
                    {"offset", {20, 0}}}
                   .dump()
            << '\n';
        frame += 20;
    }
    return out.str();
}

std::vector<int> lettersUpTo(int n) {
    std::vector<int> out;
    for (int k = 1; k <= n; ++k) out.push_back(k);
    return out;
}

struct SceneRun {
    std::vector<json> trace;
    std::string script;  // the script found on Board

    int count(const std::string& event, const std::string& object) const {
        int n = 0;
        for (const json& l : trace) n += l["event"] == event && l.value("object", "") == object;
        return n;
    }
};

SceneRun play(const std::string& scene, const std::string& replayText, int frames, const std::string& script) {
    const test::ReplayRun played = test::runReplay(scene, replayText, static_cast<std::uint64_t>(frames), {.seed = 11});
    SceneRun run;
    run.trace = played.trace;
    if (played.world->script(played.world->find("Board"), script)) run.script = script;
    return run;
}

class WordBoardScene : public ::testing::TestWithParam<WordScene> {};

TEST_P(WordBoardScene, PlacingTheLettersThatCountFinishesTheBoardOnce) {
    const WordScene& c = GetParam();
    const SceneRun run = play(c.scene, placingReplay(lettersUpTo(c.flagged)), 10 + 20 * c.flagged + 400, c.script);
    EXPECT_EQ(run.script, c.script);
    EXPECT_EQ(run.count("shown", "Board/feed_benar"), 1);
    EXPECT_EQ(run.count("played", "Board/endSound"), 1);
    for (const json& l : run.trace) EXPECT_NE(l.value("level", ""), "error") << l.dump();
    // A child who cannot read yet hears the word once the board's chime has sounded and the
    // praise for the last letter has been said to its end. The one-letter board shows "a" with a chicken
    // and says the whole word, ayam.
    const std::string word = c.scene == "kata-a" ? "kata-ayam" : "kata-" + c.scene.substr(5);
    double endAt = -1, wordAt = -1, praiseEnds = -1;
    for (const json& l : run.trace) {
        if (l["event"] != "played") continue;
        const double t = l["t"].get<double>();
        if (l.value("object", "") == "Board/endSound") endAt = t;
        if (l.value("object", "") == "Board/source" && wordAt < 0) {
            const auto length =
                oggVorbisLength(*GameFiles(test::assetsDir()), "sounds/" + l["clip"].get<std::string>() + ".ogg");
            ASSERT_TRUE(length);
            praiseEnds = t + static_cast<double>(*length) / static_cast<double>(secondsToTicks(1.0));
        }
        if (l.value("clip", "") == word && endAt >= 0 && wordAt < 0) wordAt = t;
    }
    ASSERT_GE(wordAt, 0) << word << " never said after the finish";
    EXPECT_GT(wordAt, endAt);
    EXPECT_GE(wordAt, praiseEnds - 1e-6) << "the word is said over the praise";
}

TEST_P(WordBoardScene, WithoutTheLastLetterThatCountsTheBoardStaysOpen) {
    const WordScene& c = GetParam();
    // Every other letter of the word, including those that never count (the third and fourth
    // of bola), and a drop of the missing one far from its slot.
    std::vector<int> letters = lettersUpTo(c.letters);
    letters.erase(std::find(letters.begin(), letters.end(), c.flagged));
    std::string replay = placingReplay(letters);
    replay += json{{"frame", 10 + 20 * c.letters},
                   {"type", "drag"},
                   {"from", "Board/huruf" + std::to_string(c.flagged)},
                   {"to", "Board/feed_benar"}}
                  .dump() +
              "\n";
    const SceneRun run = play(c.scene, replay, 10 + 20 * c.letters + 120, c.script);
    EXPECT_EQ(run.count("shown", "Board/feed_benar"), 0);
    EXPECT_EQ(run.count("played", "Board/endSound"), 0);
    EXPECT_EQ(run.count("clip_set", "Board/source"), c.letters);
}

INSTANTIATE_TEST_SUITE_P(Shipped, WordBoardScene, ::testing::ValuesIn(kWordScenes), [](const auto& param) {
    std::string name = param.param.scene;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

TEST(WordBoardSceneList, EveryWordSceneIsPlayedAndEveryWordScriptHasAScene) {
    std::set<std::string> listed, scripts;
    for (const WordScene& c : kWordScenes) {
        listed.insert(c.scene);
        scripts.insert(c.script);
    }
    std::set<std::string> shipped;
    for (const std::string& name : SceneLibrary(test::assetsDir()).sceneNames())
        if (name.rfind("kata-", 0) == 0) shipped.insert(name);
    EXPECT_EQ(listed, shipped);
    EXPECT_EQ(scripts.size(), 23u);
}

}  // namespace
}  // namespace pelita
