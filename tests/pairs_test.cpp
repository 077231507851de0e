// The memory pairs game: the board AddButtons and GameController build, the play of pairs and
// mismatches, the finish, and the shipped scene played to the end.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "pairs/game_controller.h"
#include "platform/record/replay.h"
#include "platform/record/trace.h"
#include "replay_run.h"
#include "run_binary.h"
#include "support.h"

namespace pelita {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr Ticks kStep = kTicksPerSecond / 10;

/// An assets folder of its own with `pictures` animal pictures named A, B, C, ... and two card
/// pictures: the template's own ("blank") and the card back the controller is given ("back").
fs::path makeAssets(int pictures) {
    static int made = 0;
    const fs::path dir =
        fs::temp_directory_path() / ("pelita-pairs-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    fs::remove_all(dir);
    fs::create_directories(dir / "pictures" / "binatang");
    fs::create_directories(dir / "pictures" / "ui");
    const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)";
    for (int i = 0; i < pictures; ++i)
        std::ofstream(dir / "pictures" / "binatang" / (std::string(1, static_cast<char>('A' + i)) + ".svg")) << svg;
    std::ofstream(dir / "pictures" / "ui" / "blank.svg") << svg;
    std::ofstream(dir / "pictures" / "ui" / "back.svg") << svg;
    return dir;
}

/// The board as a scene would give it. The controller sits on an object made before the one
/// that makes the cards, so it finds them only because every on-load hook runs first.
json boardScene(bool dealAtRandom = false) {
    json doc = json::parse(R"({
        "prefabs": [
            {"name": "kartu", "size": [100, 100], "tag": "PuzzleButton", "image": "pictures/ui/blank.svg",
             "button": true},
            {"name": "pulang", "size": [60, 60], "image": "pictures/ui/blank.svg", "button": true}
        ],
        "objects": [
            {"name": "Papan", "scripts": [{"script": "GameController",
                "fields": {"partikel": "partikel", "bgimage": "pictures/ui/back.svg", "dealAtRandom": false}}]},
            {"name": "Grid", "position": [640, 400],
             "grid": {"columns": 4, "cell": [120, 120], "spacing": [10, 10]}},
            {"name": "kembali", "position": [60, 60]},
            {"name": "partikel", "particles": true},
            {"name": "Pembuat", "scripts": [{"script": "AddButtons",
                "fields": {"puzzleField": "Grid", "kembali": "kembali", "btn": "prefab:kartu",
                           "kembali1": "prefab:pulang"}}]}
        ]
    })");
    doc["objects"][0]["scripts"][0]["fields"]["dealAtRandom"] = dealAtRandom;
    return doc;
}

/// `cards` tagged cards standing in the scene already, for boards of other sizes.
json sceneWithCards(int cards) {
    json doc = json::parse(R"({"objects": [
        {"name": "Papan", "scripts": [{"script": "GameController",
            "fields": {"partikel": "partikel", "bgimage": "pictures/ui/back.svg", "dealAtRandom": false}}]},
        {"name": "Grid", "position": [640, 400], "children": [],
         "grid": {"columns": 5, "cell": [100, 100], "spacing": [10, 10]}},
        {"name": "partikel", "particles": true}
    ]})");
    for (int i = 0; i < cards; ++i)
        doc["objects"][1]["children"].push_back({{"name", std::to_string(i)},
                                                 {"tag", "PuzzleButton"},
                                                 {"image", "pictures/ui/blank.svg"},
                                                 {"button", true}});
    return doc;
}

/// A World on its own assets folder, stepped by hand at 0.1 s a frame.
struct PairsWorld {
    explicit PairsWorld(int pictures) : dir(makeAssets(pictures)), world(WorldConfig{dir, std::nullopt}) {}
    ~PairsWorld() { fs::remove_all(dir); }

    /// Loads `doc` as a scene (so on-load hooks run before start hooks) and runs its first frame.
    void load(const json& doc, std::uint32_t seed = 1) {
        world.random().seed(seed);
        world.setSceneBuilder([doc](const std::string&) {
            return std::function<void(World&)>([doc](World& w) {
                SceneReport report;
                SceneLibrary::buildDocument(w, doc, report);
                for (const auto& p : report.problems) ADD_FAILURE() << p;
            });
        });
        world.loadScene("pasangan-uji");
        world.frame(kStep);
        gc = world.script<GameController>(world.find("Papan"));
        ASSERT_NE(gc, nullptr);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kStep);
    }
    /// Runs frames until `seconds` have passed since `from`.
    void runUntil(Ticks from, double seconds) {
        while (world.now() < from + secondsToTicks(seconds)) world.frame(kStep);
    }
    SceneObject card(int k) const { return world.find("Grid/" + std::to_string(k)); }
    /// A finger's tap on card k, dispatched in the next frame.
    void tap(int k) {
        const Vec2 at = card(k).position().xy();
        world.input().pointerDown(1, at);
        world.input().pointerUp(1, at);
        world.frame(kStep);
    }
    /// Calls the handler as a click would, with `selected` as the UI's selected object.
    void pickWith(const SceneObject& selected) {
        world.setSelectedObject(selected);
        world.guarded(*gc, "PickAPuzzle", [&] { gc->PickAPuzzle(); });
    }

    std::string dealt(int k) const { return gc->gamePuzzles[static_cast<std::size_t>(k)].name(); }
    std::string shows(int k) const { return gc->btns[static_cast<std::size_t>(k)].image().picture().name(); }
    Color colour(int k) const { return gc->btns[static_cast<std::size_t>(k)].image().color(); }
    bool interactable(int k) const { return gc->btns[static_cast<std::size_t>(k)].interactable(); }
    /// The other card dealt the same picture as card k.
    int pairOf(int k) const {
        for (int i = 0; i < gc->gamePuzzles.size(); ++i)
            if (i != k && dealt(i) == dealt(k)) return i;
        ADD_FAILURE() << "card " << k << " has no partner in the deal";
        return k;
    }
    /// A card dealt another picture than card k.
    int otherThan(int k) const {
        for (int i = 0; i < gc->gamePuzzles.size(); ++i)
            if (dealt(i) != dealt(k)) return i;
        ADD_FAILURE() << "every card holds the picture of card " << k;
        return k;
    }
    /// The game writes no log lines of its own here, so every line is a failure.
    std::vector<std::string> log() { return world.log().lines(); }
    std::map<std::string, int> dealCounts() const {
        std::map<std::string, int> counts;
        for (const ImageAsset& p : gc->gamePuzzles) ++counts[p.name()];
        return counts;
    }

    fs::path dir;
    World world;
    GameController* gc = nullptr;
};

class PairsBoard : public ::testing::Test {
protected:
    void SetUp() override { b.load(boardScene()); }
    PairsWorld b{5};
};

// Set-up --------------------------------------------------------------------------------------

TEST_F(PairsBoard, EightCardsStandInTheGridInIndexOrderAndTheBackButtonUnderKembali) {
    const SceneObject grid = b.world.find("Grid");
    ASSERT_EQ(grid.childCount(), 8);
    ASSERT_EQ(b.gc->btns.size(), 8);
    for (int k = 0; k < 8; ++k) {
        const SceneObject c = grid.child(k);
        EXPECT_EQ(c.name(), std::to_string(k));
        EXPECT_EQ(c.tag(), "PuzzleButton");
        EXPECT_TRUE(b.gc->btns[static_cast<std::size_t>(k)].object() == c) << k;
        EXPECT_EQ(b.gc->btns[static_cast<std::size_t>(k)].listenerCount(), 1) << k;
    }
    const SceneObject back = b.world.find("kembali");
    ASSERT_EQ(back.childCount(), 1);
    EXPECT_EQ(back.child(0).name(), "0");
    EXPECT_EQ(back.child(0).button().listenerCount(), 0);
    // The templates stay outside the scene: the tag search found the eight clones alone.
    EXPECT_TRUE(b.world.find("prefab:kartu").alive());
    EXPECT_EQ(b.world.findWithTag("PuzzleButton").size(), 8u);
}

TEST_F(PairsBoard, AfterSetUpEveryCardShowsTheBackAndTheBoardIsIdle) {
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(b.shows(k), "back") << k;
        EXPECT_TRUE(b.interactable(k)) << k;
    }
    EXPECT_FALSE(b.world.find("partikel").shown());
    EXPECT_EQ(b.gc->gameGuess, 4);
    EXPECT_FALSE(b.gc->firstGuess);
    EXPECT_FALSE(b.gc->SecondGuess);
    EXPECT_EQ(b.gc->countGueses, 0);
    EXPECT_EQ(b.gc->countCorrectGuess, 0);
    EXPECT_TRUE(b.log().empty());
}

TEST(PairsDeal, HoldsTwoOfEachOfTheFirstFourPicturesAndNoneOfTheFifth) {
    for (std::uint32_t seed : {1u, 2u, 3u, 17u, 4242u}) {
        PairsWorld b(5);
        b.load(boardScene(), seed);
        ASSERT_EQ(b.gc->puzzles.size(), 5);
        EXPECT_EQ(b.gc->puzzles[0].name(), "A");
        EXPECT_EQ(b.gc->puzzles[4].name(), "E");
        EXPECT_EQ(b.dealCounts(), (std::map<std::string, int>{{"A", 2}, {"B", 2}, {"C", 2}, {"D", 2}})) << seed;
    }
}

TEST(PairsDeal, ShuffleDrawsOncePerPositionFromThereToTheEndAndSwaps) {
    PairsWorld b(5);
    struct Draw {
        int min, max, result;
    };
    std::vector<Draw> draws;
    b.world.random().setObserver([&](int lo, int hi, int r) { draws.push_back({lo, hi, r}); });
    b.load(boardScene(), 99);
    ASSERT_EQ(draws.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(draws[static_cast<std::size_t>(i)].min, i);
        EXPECT_EQ(draws[static_cast<std::size_t>(i)].max, 8);
    }
    EXPECT_EQ(draws.back().result, 7);
    // The same draws applied to the unshuffled deal give the board's deal.
    std::vector<std::string> deal = {"A", "B", "C", "D", "A", "B", "C", "D"};
    for (std::size_t i = 0; i < deal.size(); ++i) std::swap(deal[i], deal[static_cast<std::size_t>(draws[i].result)]);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(b.dealt(k), deal[static_cast<std::size_t>(k)]) << k;
}

TEST(PairsDeal, NineCardsDealPictureZeroThreeTimesForFourPairs) {
    PairsWorld b(5);
    b.load(sceneWithCards(9));
    ASSERT_EQ(b.gc->gamePuzzles.size(), 9);
    EXPECT_EQ(b.dealCounts(), (std::map<std::string, int>{{"A", 3}, {"B", 2}, {"C", 2}, {"D", 2}}));
    EXPECT_EQ(b.gc->gameGuess, 4);
}

TEST(PairsDeal, TooFewPicturesEndTheSetUpAtTheFirstMissingOne) {
    PairsWorld b(2);
    int draws = 0;
    b.world.random().setObserver([&](int, int, int) { ++draws; });
    b.load(boardScene());
    // Cards face down with their listeners; the deal stops at picture 2 and nothing after it runs.
    EXPECT_EQ(b.shows(7), "back");
    EXPECT_EQ(b.gc->btns[7].listenerCount(), 1);
    ASSERT_EQ(b.gc->gamePuzzles.size(), 2);
    EXPECT_EQ(b.dealt(0), "A");
    EXPECT_EQ(b.dealt(1), "B");
    EXPECT_EQ(draws, 0);
    EXPECT_TRUE(b.world.find("partikel").shown());
    EXPECT_EQ(b.gc->gameGuess, 0);
    EXPECT_EQ(b.log(),
              std::vector<std::string>{"GameController.start: index 2 of 'puzzles' is out of range (2 items)"});
}

// A scene whose folder holds more animals than one game shows has them shuffled as they are
// loaded: the game deals the first four of that order, so another seed deals other animals and
// the same seed the same ones in the same places.
TEST(PairsDeal, AShuffledFolderDealsFourOfItsPicturesBySeed) {
    const std::multiset<std::string> folder = {"A", "B", "C", "D", "E", "F", "G", "H"};
    std::set<std::set<std::string>> hands;
    std::set<std::string> seen;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        PairsWorld b(8), again(8);
        b.load(boardScene(true), seed);
        again.load(boardScene(true), seed);
        ASSERT_EQ(b.gc->puzzles.size(), 8);
        std::multiset<std::string> loaded;
        for (const ImageAsset& p : b.gc->puzzles) loaded.insert(p.name());
        EXPECT_EQ(loaded, folder) << "the shuffle lost or doubled a picture";
        std::map<std::string, int> expected;
        std::set<std::string> hand;
        for (std::size_t i = 0; i < 4; ++i) {
            expected[b.gc->puzzles[i].name()] = 2;
            hand.insert(b.gc->puzzles[i].name());
        }
        EXPECT_EQ(b.dealCounts(), expected);
        for (int k = 0; k < 8; ++k) EXPECT_EQ(b.dealt(k), again.dealt(k)) << k;
        EXPECT_TRUE(b.log().empty());
        hands.insert(hand);
        seen.insert(hand.begin(), hand.end());
    }
    EXPECT_GT(hands.size(), 1u);
    EXPECT_EQ(seen.size(), 8u);
}

TEST(PairsDeal, TheFolderIsShuffledAtLoadBeforeTheCardsAndLikeThem) {
    PairsWorld b(8);
    std::vector<std::pair<int, int>> draws;
    b.world.random().setObserver([&](int lo, int hi, int) { draws.emplace_back(lo, hi); });
    b.load(boardScene(true), 5);
    // One draw per picture of the folder, then one per card, each from its position to the end.
    ASSERT_EQ(draws.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(draws[static_cast<std::size_t>(i)], std::make_pair(i % 8, 8)) << i;
}

// Play ----------------------------------------------------------------------------------------

TEST_F(PairsBoard, APairShowsForTwoSecondsThenVanishesAndPicksResumeAfterThree) {
    const int a = 0, c = b.pairOf(0);
    b.tap(a);
    EXPECT_TRUE(b.gc->firstGuess);
    EXPECT_EQ(b.shows(a), b.dealt(a));
    b.tap(c);
    const Ticks second = b.world.now();
    EXPECT_TRUE(b.gc->SecondGuess);
    EXPECT_EQ(b.shows(c), b.dealt(c));
    EXPECT_EQ(b.gc->countGueses, 1);

    b.runUntil(second, 1.9);
    EXPECT_TRUE(b.interactable(a));
    EXPECT_EQ(b.colour(c).a, 1.0f);
    b.runUntil(second, 2.0);
    for (int k : {a, c}) {
        EXPECT_FALSE(b.interactable(k)) << k;
        EXPECT_EQ(b.colour(k), (Color{0, 0, 0, 0})) << k;
        EXPECT_EQ(b.shows(k), b.dealt(k)) << k;
    }
    EXPECT_EQ(b.gc->countCorrectGuess, 1);
    b.runUntil(second, 2.9);
    EXPECT_TRUE(b.gc->SecondGuess);
    b.runUntil(second, 3.0);
    EXPECT_FALSE(b.gc->SecondGuess);
    EXPECT_FALSE(b.gc->firstGuess);

    const int next = b.otherThan(a);
    b.tap(next);
    EXPECT_TRUE(b.gc->firstGuess);
    EXPECT_EQ(b.gc->firstGuessIndex, next);
    EXPECT_FALSE(b.world.find("partikel").shown());
}

TEST_F(PairsBoard, AMismatchTurnsBackAfterOneSecondAndPicksResumeAfterTwo) {
    const int a = 0, d = b.otherThan(0);
    b.tap(a);
    b.tap(d);
    const Ticks second = b.world.now();
    b.runUntil(second, 0.9);
    EXPECT_EQ(b.shows(a), b.dealt(a));
    EXPECT_EQ(b.shows(d), b.dealt(d));
    b.runUntil(second, 1.0);
    for (int k : {a, d}) {
        EXPECT_EQ(b.shows(k), "back") << k;
        EXPECT_TRUE(b.interactable(k)) << k;
        EXPECT_EQ(b.colour(k).a, 1.0f) << k;
    }
    EXPECT_EQ(b.gc->countCorrectGuess, 0);
    b.runUntil(second, 1.9);
    EXPECT_TRUE(b.gc->firstGuess);
    b.runUntil(second, 2.0);
    EXPECT_FALSE(b.gc->firstGuess);
    EXPECT_FALSE(b.gc->SecondGuess);

    b.tap(d);
    EXPECT_EQ(b.gc->firstGuessIndex, d);
    EXPECT_EQ(b.shows(d), b.dealt(d));
    EXPECT_EQ(b.gc->countGueses, 1);
}

TEST_F(PairsBoard, AThirdCardDuringTheCheckChangesNothing) {
    const int a = 0, d = b.otherThan(0);
    int third = 1;
    while (third == a || third == d) ++third;
    b.tap(a);
    b.tap(d);
    const Ticks second = b.world.now();
    // Right after the second pick, and once the mismatch lies face down but the check still runs.
    for (double at : {0.1, 1.5}) {
        b.runUntil(second, at);
        b.tap(third);
        EXPECT_EQ(b.shows(third), "back") << at;
        EXPECT_EQ(b.gc->countGueses, 1) << at;
        EXPECT_EQ(b.gc->firstGuessIndex, a) << at;
        EXPECT_EQ(b.gc->secondGuessIndex, d) << at;
    }
    b.runUntil(second, 2.0);
    EXPECT_FALSE(b.gc->firstGuess);
    EXPECT_EQ(b.shows(third), "back");
}

TEST_F(PairsBoard, TheCardAlreadyUpIsNoSecondPickAndNeverAPairWithItself) {
    const int a = 3;
    b.tap(a);
    b.tap(a);
    EXPECT_TRUE(b.gc->firstGuess);
    EXPECT_FALSE(b.gc->SecondGuess);
    EXPECT_EQ(b.gc->countGueses, 0);
    b.frames(40);
    EXPECT_EQ(b.shows(a), b.dealt(a));
    EXPECT_TRUE(b.interactable(a));
    EXPECT_EQ(b.colour(a).a, 1.0f);
    EXPECT_EQ(b.gc->countCorrectGuess, 0);
    // The card stays up as the first pick: its partner makes the pair.
    b.tap(b.pairOf(a));
    EXPECT_EQ(b.gc->countGueses, 1);
    b.frames(30);
    EXPECT_EQ(b.gc->countCorrectGuess, 1);
    EXPECT_FALSE(b.interactable(a));
    EXPECT_FALSE(b.interactable(b.pairOf(a)));
}

TEST_F(PairsBoard, AClickOnAnythingButACardIsIgnoredAndPicksGoOn) {
    const SceneObject backButton = b.world.find("kembali/0");  // a button named "0", not a card
    ASSERT_TRUE(backButton.alive());
    const SceneObject gone = b.world.createObject("2");
    gone.destroy();
    std::vector<std::pair<std::string, SceneObject>> strays = {
        {"no selection", SceneObject{}},
        {"a destroyed object", gone},
        {"the back button", backButton},
        {"a stranger named like a card", b.world.createObject("5")},
    };
    for (const char* name : {"kucing", "", "8", "-1", " 3", "3x", "+2", "99999999999"})
        strays.emplace_back(std::string("an object named '") + name + "'", b.world.createObject(name));

    for (const auto& [what, selected] : strays) {
        b.pickWith(selected);
        EXPECT_FALSE(b.gc->firstGuess) << what;
    }
    const int a = 1;
    b.tap(a);
    for (const auto& [what, selected] : strays) {
        b.pickWith(selected);
        EXPECT_FALSE(b.gc->SecondGuess) << what;
        EXPECT_EQ(b.gc->countGueses, 0) << what;
        EXPECT_EQ(b.gc->firstGuessIndex, a) << what;
    }
    EXPECT_TRUE(b.log().empty());
    b.tap(b.pairOf(a));
    EXPECT_TRUE(b.gc->SecondGuess);
    EXPECT_EQ(b.gc->secondGuessIndex, b.pairOf(a));
}

TEST_F(PairsBoard, TheFourthPairShowsTheParticlesOnceAndEveryAttemptIsCounted) {
    test::Recorder rec(b.world);
    const SceneObject partikel = b.world.find("partikel");
    // One mismatch first: attempts count it alongside the pairs.
    b.tap(0);
    b.tap(b.otherThan(0));
    b.frames(20);
    std::vector<bool> done(8, false);
    int pairs = 0;
    for (int k = 0; k < 8; ++k) {
        if (done[static_cast<std::size_t>(k)]) continue;
        const int other = b.pairOf(k);
        done[static_cast<std::size_t>(k)] = done[static_cast<std::size_t>(other)] = true;
        EXPECT_FALSE(partikel.shown()) << "before pair " << pairs + 1;
        b.tap(k);
        b.tap(other);
        b.frames(30);
        ++pairs;
    }
    EXPECT_EQ(pairs, 4);
    EXPECT_TRUE(partikel.shown());
    EXPECT_EQ(rec.count(EventType::Shown, "partikel"), 1);
    EXPECT_EQ(b.gc->countCorrectGuess, 4);
    EXPECT_EQ(b.gc->countGueses, 5);
    for (int k = 0; k < 8; ++k) {
        EXPECT_FALSE(b.interactable(k)) << k;
        EXPECT_EQ(b.colour(k).a, 0.0f) << k;
    }
    // A finished board takes no more picks: every card refuses the click.
    b.tap(0);
    EXPECT_FALSE(b.gc->firstGuess);
}

// The name of a pair ---------------------------------------------------------------------------

// A pair found is named by its picture's word, once the praise for it has ended; a picture that
// has no word is one line in the log, and the game goes on.
TEST(PairName, SaysAPairsWordOnceThePraiseHasEndedAndLogsAPictureWithoutOne) {
    PairsWorld b(5);
    fs::create_directories(b.dir / "sounds");
    fs::copy_file(test::assetsDir() / "sounds" / "kata-kucing.ogg", b.dir / "sounds" / "kata-A.ogg");
    fs::copy_file(test::assetsDir() / "sounds" / "bagus.ogg", b.dir / "sounds" / "pujian.ogg");
    json doc = boardScene();
    doc["objects"].push_back({{"name", "Sorak"}, {"sound", {{"clip", "sounds/pujian.ogg"}}}});
    doc["objects"].push_back(json::parse(R"({"name": "Nama", "sound": {"speech": true}, "scripts": [
        {"script": "PairName", "fields": {"cards": "Grid", "back": "pictures/ui/back.svg", "voice": "Nama",
                                          "quiet": ["Sorak"], "delay": 0.3}}]})"));
    b.load(doc);
    test::Recorder rec(b.world);
    const SoundPlayer praise = b.world.find("Sorak").soundPlayer();
    const SoundPlayer name = b.world.find("Nama").soundPlayer();
    auto cardOf = [&](const std::string& picture) {
        for (int k = 0; k < 8; ++k)
            if (b.dealt(k) == picture) return k;
        ADD_FAILURE() << "no card holds " << picture;
        return 0;
    };

    const int a = cardOf("A");
    b.tap(a);
    b.tap(b.pairOf(a));
    praise.play();  // as the praise does the moment the pair turns up
    bool praised = false;
    std::size_t said = 0;
    for (int i = 0; i < 25 && !said; ++i) {
        praised |= praise.isPlaying();
        EXPECT_FALSE(name.isPlaying()) << "the name talks over the praise";
        b.frames(1);
        for (std::size_t e = 0; e < rec.events.size(); ++e)
            if (rec.events[e].type == EventType::Played && rec.paths[e] == "Nama") said = e + 1;
    }
    ASSERT_TRUE(praised);
    ASSERT_GT(said, 0u) << "the pair was never named";
    EXPECT_EQ(rec.events[said - 1].clip->name, "kata-A");
    EXPECT_FALSE(praise.isPlaying());
    EXPECT_TRUE(b.log().empty());

    b.frames(30);
    const int c = cardOf("B");
    b.tap(c);
    b.tap(b.pairOf(c));
    b.frames(30);
    EXPECT_EQ(rec.count(EventType::Played, "Nama"), 1) << "a picture without a word was named";
    EXPECT_EQ(b.log(), std::vector<std::string>{"PairName.update: no word 'sounds/kata-B.ogg' for the picture 'B'"});
    EXPECT_EQ(b.gc->countCorrectGuess, 2);
}

// The shipped scene ---------------------------------------------------------------------------

constexpr std::uint32_t kShippedSeed = 11;

/// Replay lines that play the shipped board to the end: one mismatch, then every pair, with
/// taps by card path. `deal` is the picture name of each card in order.
std::string wholeGame(const std::vector<std::string>& deal, std::uint64_t& lastFrame) {
    std::ostringstream out;
    std::uint64_t frame = 30;
    auto tap = [&](std::size_t k) {
        out << json{{"frame", frame}, {"type", "tap"}, {"at", "Grid/" + std::to_string(k)}}.dump() << '\n';
        frame += 10;
    };
    std::size_t odd = 1;
    while (odd < deal.size() && deal[odd] == deal[0]) ++odd;
    tap(0);
    tap(odd);
    frame += 130;  // 2 s at 60 frames a second, and a little more
    std::vector<bool> done(deal.size(), false);
    for (std::size_t k = 0; k < deal.size(); ++k) {
        if (done[k]) continue;
        std::size_t other = k + 1;
        while (other < deal.size() && deal[other] != deal[k]) ++other;
        if (other == deal.size()) {
            ADD_FAILURE() << "card " << k << " has no partner in the deal";
            break;
        }
        done[k] = done[other] = true;
        tap(k);
        tap(other);
        frame += 190;  // 3 s and a little more
    }
    lastFrame = frame;
    return out.str();
}

/// The shipped scene's deal for a seed, read from the World after set-up.
std::vector<std::string> shippedDeal(std::uint32_t seed) {
    SceneLibrary library(test::assetsDir());
    World world(WorldConfig{test::assetsDir(), std::nullopt});
    library.attach(world);
    world.random().seed(seed);
    world.loadScene("pasangan");
    world.frame(secondsToTicks(1.0 / 60));
    const GameController* gc = world.script<GameController>(world.find("Papan"));
    std::vector<std::string> deal;
    if (gc)
        for (const ImageAsset& p : gc->gamePuzzles) deal.push_back(p.name());
    return deal;
}

/// What a finished board leaves in a trace: the particles shown once, every card transparent
/// and not interactable, no error.
void expectFinished(const std::vector<json>& trace) {
    int particles = 0;
    std::map<std::string, bool> transparent, locked;
    for (const json& l : trace) {
        const std::string object = l.value("object", "");
        if (l["event"] == "shown" && object == "partikel") ++particles;
        if (l["event"] == "colour" && l["colour"][3] == 0) transparent[object] = true;
        if (l["event"] == "interactable" && l["interactable"] == false) locked[object] = true;
        EXPECT_NE(l.value("level", ""), "error") << l.dump();
    }
    EXPECT_EQ(particles, 1);
    for (int k = 0; k < 8; ++k) {
        const std::string card = "Grid/" + std::to_string(k);
        EXPECT_TRUE(transparent[card]) << card;
        EXPECT_TRUE(locked[card]) << card;
    }
}

TEST(PairsScene, TheShippedBoardHasEightLargeCardsAndTheFirstFourAnimals) {
    SceneLibrary library(test::assetsDir());
    World world(WorldConfig{test::assetsDir(), std::nullopt});
    library.attach(world);
    world.loadScene("pasangan");
    world.frame(secondsToTicks(1.0 / 60));
    const GameController* gc = world.script<GameController>(world.find("Papan"));
    ASSERT_NE(gc, nullptr);
    ASSERT_GE(gc->puzzles.size(), 4);
    std::map<std::string, int> counts;
    for (const ImageAsset& p : gc->gamePuzzles) ++counts[p.name()];
    std::map<std::string, int> expected;
    for (std::size_t i = 0; i < 4; ++i) expected[gc->puzzles[i].name()] = 2;
    EXPECT_EQ(counts, expected);
    for (int k = 0; k < 8; ++k) {
        const SceneObject c = world.find("Grid/" + std::to_string(k));
        ASSERT_TRUE(c.alive()) << k;
        EXPECT_GE(c.size().x, 180) << k;  // big enough for a small child's finger
        EXPECT_EQ(c.image().picture().name(), "card-back") << k;
    }
    EXPECT_TRUE(world.find("kembali/0").alive());
    EXPECT_FALSE(world.find("partikel").shown());
    EXPECT_TRUE(world.log().lines().empty());
}

TEST(PairsScene, AReplayPlaysTheShippedBoardToTheEnd) {
    const std::vector<std::string> deal = shippedDeal(kShippedSeed);
    ASSERT_EQ(deal.size(), 8u);
    std::uint64_t frames = 0;
    const std::string game = wholeGame(deal, frames);
    const test::ReplayRun run = test::runReplay("pasangan", game, frames, {.seed = kShippedSeed});
    const World& world = *run.world;
    const std::vector<json>& trace = run.trace;
    expectFinished(trace);
    const GameController* gc = world.script<GameController>(world.find("Papan"));
    ASSERT_NE(gc, nullptr);
    EXPECT_EQ(gc->countCorrectGuess, 4);
    EXPECT_EQ(gc->countGueses, 5);
    EXPECT_TRUE(world.find("partikel").shown());
    for (const UiButton& card : gc->btns) {
        EXPECT_FALSE(card.interactable()) << card.object().name();
        EXPECT_EQ(card.image().color().a, 0.0f) << card.object().name();
    }
}

// The praise comes the moment the second card of a pair turns up, with its burst between the
// two cards, not when the game later takes the pair away; a mismatch gets none.
TEST(PairsScene, EveryPairFoundIsPraisedAtOnceWithABurstBetweenItsCards) {
    const std::vector<std::string> deal = shippedDeal(kShippedSeed);
    ASSERT_EQ(deal.size(), 8u);
    std::uint64_t frames = 0;
    const std::string game = wholeGame(deal, frames);
    const test::ReplayRun run = test::runReplay("pasangan", game, frames, {.seed = kShippedSeed});
    struct TurnUp {
        std::uint64_t frame;
        std::string card, picture;
    };
    std::vector<TurnUp> ups;
    std::vector<std::uint64_t> praise;
    std::map<std::uint64_t, std::vector<float>> bursts;  // frame -> where the burst was put
    for (const json& l : run.trace) {
        const std::string object = l.value("object", "");
        const std::uint64_t f = l["frame"];
        if (l["event"] == "picture" && object.rfind("Grid/", 0) == 0 && l["picture"] != "card-back")
            ups.push_back({f, object, l["picture"]});
        if (l["event"] == "played" && object == "Sorak") praise.push_back(f);
        if (l["event"] == "position" && object == "sorakan") bursts[f] = l["position"].get<std::vector<float>>();
    }
    ASSERT_EQ(ups.size(), 10u) << "one mismatch and four pairs";
    std::size_t heard = 0;
    for (std::size_t i = 0; i + 1 < ups.size(); i += 2) {
        const TurnUp &a = ups[i], &b = ups[i + 1];
        SCOPED_TRACE(a.card + " and " + b.card);
        if (a.picture != b.picture) {
            for (const std::uint64_t f : praise) EXPECT_FALSE(f >= b.frame && f < b.frame + 60) << "a mismatch praised";
            continue;
        }
        ASSERT_LT(heard, praise.size()) << "a pair not praised";
        EXPECT_LE(praise[heard] - b.frame, 1u) << "praised " << praise[heard] - b.frame << " frames after it was found";
        const Vec3 pa = run.world->find(a.card).position(), pb = run.world->find(b.card).position();
        ASSERT_TRUE(bursts.count(praise[heard]));
        EXPECT_NEAR(bursts[praise[heard]][0], (pa.x + pb.x) / 2, 0.5);
        EXPECT_NEAR(bursts[praise[heard]][1], (pa.y + pb.y) / 2, 0.5);
        ++heard;
    }
    EXPECT_EQ(heard, 4u);
    EXPECT_EQ(praise.size(), 4u);
}

// The folder holds more animals than one game shows: each game deals four of them, chosen by
// the game's random source, so a seeded run deals the same again.
TEST(PairsScene, EachGameDealsFourOfTheFoldersAnimalsBySeed) {
    Assets assets(test::assetsDir());
    std::set<std::string> folder;
    for (const ImageAsset& p : assets.pictureFolder(GameController::kPictureFolder)) folder.insert(p.name());
    ASSERT_GE(folder.size(), 8u);
    std::set<std::set<std::string>> hands;
    std::set<std::string> seen;
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::vector<std::string> deal = shippedDeal(seed);
        ASSERT_EQ(deal.size(), 8u);
        std::map<std::string, int> counts;
        for (const std::string& p : deal) {
            EXPECT_TRUE(folder.count(p)) << p << " is not a picture of the folder";
            ++counts[p];
        }
        std::set<std::string> hand;
        for (const auto& [p, n] : counts) {
            EXPECT_EQ(n, 2) << p;
            hand.insert(p);
        }
        EXPECT_EQ(hand.size(), 4u);
        EXPECT_EQ(shippedDeal(seed), deal) << "the same seed deals another game";
        hands.insert(hand);
        seen.insert(hand.begin(), hand.end());
    }
    EXPECT_GT(hands.size(), 1u) << "every seed deals the same four animals";
    EXPECT_EQ(seen, folder) << "some animals of the folder never come up";
}

/// The animal each picture of the shipped folder shows, by its name.
const std::map<std::string, std::string> kAnimalOf = {
    {"a-kucing", "kucing"}, {"b-anjing", "anjing"}, {"c-gajah", "gajah"}, {"d-ikan", "ikan"},
    {"e-burung", "burung"}, {"f-singa", "singa"},   {"g-katak", "katak"}, {"h-penguin", "penguin"},
};

TEST(PairsScene, EveryAnimalOfTheFolderHasItsNameToSay) {
    Assets assets(test::assetsDir());
    std::set<std::string> folder, named;
    for (const ImageAsset& p : assets.pictureFolder(GameController::kPictureFolder)) folder.insert(p.name());
    for (const auto& [picture, animal] : kAnimalOf) {
        named.insert(picture);
        EXPECT_TRUE(std::filesystem::is_regular_file(test::assetsDir() / "sounds" / ("kata-" + animal + ".ogg")))
            << animal;
    }
    EXPECT_EQ(folder, named);
}

// When a pair is found its praise comes first and then the animal's name, while the pair still
// shows; a mismatch names nothing.
TEST(PairsScene, EveryPairFoundSaysItsAnimalsNameAfterItsPraise) {
    const std::vector<std::string> deal = shippedDeal(kShippedSeed);
    ASSERT_EQ(deal.size(), 8u);
    std::uint64_t frames = 0;
    const std::string game = wholeGame(deal, frames);
    const test::ReplayRun run = test::runReplay("pasangan", game, frames, {.seed = kShippedSeed});
    struct Said {
        std::uint64_t frame;
        std::string clip;
    };
    std::vector<std::pair<std::uint64_t, std::string>> ups;  // frame, picture of each card turned up
    std::vector<std::uint64_t> praise;
    std::vector<Said> names;
    for (const json& l : run.trace) {
        const std::string object = l.value("object", "");
        const std::uint64_t f = l["frame"];
        if (l["event"] == "picture" && object.rfind("Grid/", 0) == 0 && l["picture"] != "card-back")
            ups.emplace_back(f, l["picture"]);
        if (l["event"] == "played" && object == "Sorak") praise.push_back(f);
        if (l["event"] == "played" && l.value("clip", "").rfind("kata-", 0) == 0) names.push_back({f, l["clip"]});
    }
    ASSERT_EQ(ups.size(), 10u) << "one mismatch and four pairs";
    std::size_t pairs = 0;
    for (std::size_t i = 0; i + 1 < ups.size(); i += 2) {
        const auto& [found, picture] = ups[i + 1];
        SCOPED_TRACE(ups[i].second + " and " + picture);
        std::vector<std::string> heard;
        std::uint64_t praisedAt = 0;
        for (const std::uint64_t f : praise)
            if (f >= found && f < found + 60) praisedAt = f;
        for (const Said& s : names) {
            if (s.frame < found || s.frame >= found + 120) continue;  // the pair shows for 2 s
            heard.push_back(s.clip);
            EXPECT_GT(s.frame, praisedAt) << "the name came before the praise";
        }
        if (ups[i].second != picture) {
            EXPECT_TRUE(heard.empty()) << "a mismatch named " << heard.front();
            continue;
        }
        ++pairs;
        ASSERT_TRUE(kAnimalOf.count(picture));
        EXPECT_EQ(heard, std::vector<std::string>{"kata-" + kAnimalOf.at(picture)});
    }
    EXPECT_EQ(pairs, 4u);
    EXPECT_EQ(names.size(), 4u) << "a name said when no pair was found";
}

TEST(PairsScene, TheCommandLinePlaysTheShippedBoardToTheEnd) {
    const std::vector<std::string> deal = shippedDeal(kShippedSeed);
    ASSERT_EQ(deal.size(), 8u);
    std::uint64_t frames = 0;
    const std::string game = wholeGame(deal, frames);
    const test::BinaryRun run = test::runHeadless(
        "--scene pasangan --frames " + std::to_string(frames) + " --seed " + std::to_string(kShippedSeed) + " --strict",
        game);
    ASSERT_TRUE(run.exitedWith(0)) << run.output;
    const std::vector<json>& trace = run.trace;
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front()["event"], "load_requested");
    expectFinished(trace);
    // Each card shows its own picture when turned up: the trace tells the deal back.
    for (std::size_t k = 0; k < deal.size(); ++k) {
        bool shown = false;
        for (const json& l : trace)
            shown |= l["event"] == "picture" && l.value("object", "") == "Grid/" + std::to_string(k) &&
                     l["picture"] == deal[k];
        EXPECT_TRUE(shown) << k;
    }
}

}  // namespace
}  // namespace pelita
