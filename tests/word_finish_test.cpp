// Every shipped word board, family by family: its finish shows only when every slot holds its
// letter as the screen draws it (a letter let go glides onto its slot; the test follows the
// drawing's own touch feel), whatever order the child places the letters in and whatever it
// does with the letters that wait on their slots; and once it shows, the task's banners have
// gone.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "app/touch_feel.h"
#include "shipped_scene.h"

namespace pelita {
namespace {

using nlohmann::json;

struct Family {
    const char* name;
    std::vector<std::string> scenes;
    int letters;  // 0: as many as the word has
    int flagged;  // the letters the child places; the others start on their slots (0: all)
};

const Family kFamilies[] = {
    {"OneLetter", {"kata-a"}, 1, 1},
    {"ThreeLetters",
     {"kata-ibu", "kata-api", "kata-air", "kata-ubi", "kata-tas", "kata-jam", "kata-kue", "kata-bus"},
     3,
     1},
    {"FourLetters",
     {"kata-bola", "kata-ikan", "kata-apel", "kata-hati", "kata-ular", "kata-topi", "kata-roti", "kata-pita",
      "kata-baju"},
     4,
     2},
    {"HintedFourLetters", {"kata-sapi", "kata-kuda"}, 4, 4},
    {"LongWords", {"kata-bunga", "kata-kucing", "kata-kambing"}, 0, 0},
};

/// One drag of letter `k` to `to` (an object path), ending a little beside its centre.
json drag(int frame, int k, const std::string& to, std::vector<int> offset = {20, 0}) {
    return json{{"frame", frame},
                {"type", "drag"},
                {"from", "Board/huruf" + std::to_string(k)},
                {"to", to},
                {"offset", offset}};
}
std::string slot(int k) { return "Board/huruf" + std::to_string(k) + "item"; }

struct Play {
    std::string what;
    std::string replay;
    int frames;
};

/// The ways a child plays a board of `letters` letters of which the first `flagged` are missing.
std::vector<Play> plays(int letters, int flagged) {
    std::vector<Play> out;
    int f = 10;
    std::ostringstream inOrder;
    for (int k = 1; k <= flagged; ++k, f += 20) inOrder << drag(f, k, slot(k)).dump() << '\n';
    out.push_back({"the missing letters in word order", inOrder.str(), f + 90});

    // The letters that wait on their slots are picked up and dropped in the middle of the board
    // (they go back); then the missing letters come, the last one first.
    std::ostringstream wander;
    f = 10;
    for (int k = flagged + 1; k <= letters; ++k, f += 20)
        wander << drag(f, k, "Board/huruf1", {0, -150}).dump() << '\n';
    // A missing letter dropped on the wrong slot goes back too.
    if (flagged >= 2) {
        wander << drag(f, 1, slot(2)).dump() << '\n';
        f += 20;
    }
    for (int k = flagged; k >= 1; --k, f += 20) wander << drag(f, k, slot(k)).dump() << '\n';
    out.push_back({"after the other letters and a wrong drop went back", wander.str(), f + 90});
    return out;
}

int lettersOf(const World& world) {
    int n = 0;
    while (world.find("Board/huruf" + std::to_string(n + 1)).alive()) ++n;
    return n;
}

class WordFinish : public ::testing::TestWithParam<Family> {};

TEST_P(WordFinish, ShowsOnlyWhenEverySlotHoldsItsLetterOnScreen) {
    const Family& family = GetParam();
    for (const std::string& scene : family.scenes) {
        int letters = family.letters, flagged = family.flagged;
        if (letters == 0) {
            test::ShippedScene probe(scene);
            probe.frames(1);
            letters = flagged = lettersOf(probe.world);
        }
        for (const Play& play : plays(letters, flagged)) {
            SCOPED_TRACE(scene + ": " + play.what);
            test::ShippedScene board(scene, 1, play.replay);
            TouchFeel feel;
            int finishedFrames = 0;
            for (int f = 0; f < play.frames; ++f) {
                board.frames(1);
                World& world = board.world;
                feel.begin(world);
                bool whole = true;
                for (int k = 1; k <= letters; ++k) {
                    const SceneObject tile = world.find("Board/huruf" + std::to_string(k));
                    const SceneObject place = world.find(slot(k));
                    ASSERT_TRUE(tile.alive() && place.alive()) << k;
                    const Vec2 drawn = feel.place(tile.id(), tile.position().xy());
                    const Vec2 at = place.position().xy();
                    whole &=
                        std::abs(drawn.x - at.x) < place.size().x / 2 && std::abs(drawn.y - at.y) < place.size().y / 2;
                }
                if (!world.find("Board/feed_benar").activeInHierarchy()) continue;
                ++finishedFrames;
                EXPECT_TRUE(whole) << "the finish shows at frame " << board.frameNumber()
                                   << " while a slot is still empty on screen";
                // A finished board no longer asks for the task (one frame for it to give way).
                for (const char* task : {"Board/awal", "Board/awal1"})
                    if (finishedFrames > 1 && world.find(task).alive()) {
                        EXPECT_FALSE(world.find(task).activeInHierarchy())
                            << task << " still shows at frame " << board.frameNumber() << " of the finish";
                    }
            }
            EXPECT_GT(finishedFrames, 0) << "the board never finished";
        }
    }
}

TEST(WordFinishFamilies, HoldEveryShippedWordBoard) {
    std::set<std::string> listed, shipped;
    for (const Family& f : kFamilies) listed.insert(f.scenes.begin(), f.scenes.end());
    for (const std::string& s : test::shippedScenes())
        if (s.rfind("kata-", 0) == 0) shipped.insert(s);
    EXPECT_EQ(listed, shipped) << "a word board is missing from the families above, or one listed is gone";
}

INSTANTIATE_TEST_SUITE_P(Shipped, WordFinish, ::testing::ValuesIn(kFamilies),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pelita
