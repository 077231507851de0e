// The boards on which every letter counts: empat and empatasli (four letters), lima, enam and
// tujuh (five to seven), with their letter feedback, completion, opening routines and hands.

#include <gtest/gtest.h>

#include <map>

#include "word_board_rig.h"

namespace pelita {
namespace {

using test::WordRig;

std::string particle(int k) { return "partikel" + std::to_string(k); }
std::string marker(int k) { return k == 1 ? "muter" : "muter" + std::to_string(k); }

struct SpellingCase {
    std::string script;
    int letters;
    bool hilang;
    double openingSeconds;
    bool awal1AtStart, awal1Later;  // awal is hidden at start and shown later on every board
    bool feedbackWithoutEndSound;   // whether the completion gets as far as feed_benar
    std::string completionParticles() const { return particle(letters + 1); }
};
void PrintTo(const SpellingCase& c, std::ostream* os) { *os << c.script; }

const SpellingCase kSpellingBoards[] = {
    {"empat", 4, true, 2.0, false, true, false}, {"empatasli", 4, true, 3.0, true, false, false},
    {"lima", 5, true, 3.0, true, false, false},  {"enam", 6, true, 3.0, true, false, true},
    {"tujuh", 7, false, 3.0, true, false, true},
};

class WordBoardSpelling : public ::testing::TestWithParam<SpellingCase> {
protected:
    void SetUp() override { rig.start(); }
    const SpellingCase& c() const { return GetParam(); }
    /// Letter rules of letters 1 to `upTo` have run, and no others.
    void expectLetterFeedback(int upTo) const {
        for (int k = 1; k <= c().letters; ++k) {
            EXPECT_EQ(rig[particle(k)].shown(), k <= upTo) << particle(k);
            // The start hook of enam and tujuh never shows muter6 and muter7; the rig made them shown.
            EXPECT_EQ(rig[marker(k)].shown(), k > upTo) << marker(k);
        }
    }
    WordRig rig{GetParam().script};
};

TEST_P(WordBoardSpelling, StartHidesTheFinishAndSetsEveryMarkerTurning) {
    expectLetterFeedback(0);
    EXPECT_FALSE(rig[c().completionParticles()].shown());
    EXPECT_FALSE(rig["feed_benar"].shown());
    EXPECT_FALSE(rig["gambar"].shown());
    if (c().hilang) {
        EXPECT_TRUE(rig["hilang"].shown());
    }
    EXPECT_EQ(rig.board().huruf1InitialPos, WordRig::tileAt(1).xy());
}

TEST_P(WordBoardSpelling, EachLetterGivesItsFeedbackAndTheLastOneTheCompletionOnce) {
    for (int k = 1; k <= c().letters; ++k) {
        EXPECT_FALSE(rig["feed_benar"].shown()) << "before letter " << k;
        rig.place(k);
        expectLetterFeedback(k);
    }
    // The last letter's rule and the completion come in the same frame.
    EXPECT_TRUE(rig["feed_benar"].shown());
    EXPECT_TRUE(rig["gambar"].shown());
    EXPECT_TRUE(rig[c().completionParticles()].shown());
    if (c().hilang) {
        EXPECT_FALSE(rig["hilang"].shown());
    }
    rig.h.frames(40);
    EXPECT_EQ(rig.played("endSound"), 1);
    EXPECT_EQ(rig.rec.count(EventType::Shown, "Board/feed_benar"), 1);
}

TEST_P(WordBoardSpelling, BackwardsTheBoardFinishesAsWell) {
    for (int k = c().letters; k >= 1; --k) rig.place(k);
    EXPECT_TRUE(rig["feed_benar"].shown());
    expectLetterFeedback(c().letters);
    EXPECT_EQ(rig.played("endSound"), 1);
}

TEST_P(WordBoardSpelling, TheOpeningSwitchesOnTimeAlsoOnAFinishedBoard) {
    EXPECT_FALSE(rig["awal"].shown());
    EXPECT_EQ(rig["awal1"].shown(), c().awal1AtStart);
    for (int k = 1; k <= c().letters; ++k) rig.place(k);
    ASSERT_TRUE(rig["feed_benar"].shown());
    const Ticks switchAt = secondsToTicks(c().openingSeconds);
    while (rig.h.world.now() + test::Harness::kStep < switchAt) rig.h.frames(1);
    EXPECT_FALSE(rig["awal"].shown());
    EXPECT_EQ(rig["awal1"].shown(), c().awal1AtStart);
    rig.h.frames(1);
    ASSERT_EQ(rig.h.world.now(), switchAt);
    EXPECT_TRUE(rig["awal"].shown());
    EXPECT_EQ(rig["awal1"].shown(), c().awal1Later);
}

TEST_P(WordBoardSpelling, WithNoEndSoundTheCompletionStopsAtTheSound) {
    WordRig broken(c().script, {"endSound"});
    broken.start();
    for (int k = 1; k <= c().letters; ++k) broken.place(k);
    broken.h.frames(5);
    EXPECT_TRUE(broken["gambar"].shown());
    EXPECT_TRUE(broken[c().completionParticles()].shown());
    EXPECT_EQ(broken["feed_benar"].shown(), c().feedbackWithoutEndSound);
    EXPECT_TRUE(broken.logged("update: field 'endSound' is not wired"));
}

INSTANTIATE_TEST_SUITE_P(AllSpellingBoards, WordBoardSpelling, ::testing::ValuesIn(kSpellingBoards),
                         [](const auto& p) { return p.param.script; });

// The hands of empat and lima: which cursors are shown after the start and after each placement.
struct HandCase {
    std::string script;
    std::vector<int> order;
    std::vector<std::vector<std::string>> shownAfter;
};
void PrintTo(const HandCase& c, std::ostream* os) {
    *os << c.script << " in the order";
    for (int k : c.order) *os << ' ' << k;
}

const std::vector<std::string> kEmpatHands = {"kursor1", "kursor2", "kursor3", "kursor4"};
const std::vector<std::string> kLimaHands = {"kursor", "kursor2", "kursor3", "kursor4", "kursor5"};

class WordBoardHands : public ::testing::TestWithParam<HandCase> {};

TEST_P(WordBoardHands, FollowThePlacements) {
    const HandCase& c = GetParam();
    WordRig rig(c.script);
    rig.start();
    const auto& hands = c.script == "empat" ? kEmpatHands : kLimaHands;
    EXPECT_EQ(rig.shownOf(hands), c.shownAfter[0]);
    for (std::size_t i = 0; i < c.order.size(); ++i) {
        rig.place(c.order[i]);
        EXPECT_EQ(rig.shownOf(hands), c.shownAfter[i + 1]) << "after letter " << c.order[i];
    }
}

using Shown = std::vector<std::vector<std::string>>;

INSTANTIATE_TEST_SUITE_P(
    Orders, WordBoardHands,
    ::testing::Values(
        HandCase{"empat", {1, 2, 3, 4}, Shown{{"kursor1"}, {"kursor2"}, {"kursor3"}, {"kursor4"}, {}}},
        // The hand follows the letter placed last: the fourth hides every hand while two are open.
        HandCase{"empat", {3, 1, 4, 2}, Shown{{"kursor1"}, {"kursor4"}, {"kursor2"}, {}, {"kursor3"}}},
        HandCase{"lima", {1, 2, 3, 4, 5}, Shown{{"kursor"}, {"kursor2"}, {"kursor3"}, {"kursor4"}, {"kursor5"}, {}}},
        // Letter 1's rule hides only kursor, so kursor4 from letter 3 stays beside kursor2.
        HandCase{"lima", {3, 1, 5, 2, 4}, Shown{{"kursor"}, {"kursor4"}, {"kursor2", "kursor4"}, {}, {"kursor3"}, {}}},
        // Backwards: letter 1's rule shows kursor2 and the completion in the same frame hides it.
        HandCase{"lima", {5, 4, 3, 2, 1}, Shown{{"kursor"}, {}, {"kursor5"}, {"kursor4"}, {"kursor3"}, {}}}),
    [](const auto& p) { return p.param.script + "_" + test::orderName(p.param.order); });

TEST(WordBoardEmpat, ALetterWhoseParticlesAreHiddenAgainGivesItsFeedbackAgain) {
    // Its particles are the only mark that a letter's feedback has run, so the hand moves back.
    WordRig rig("empat");
    rig.start();
    rig.place(1);
    rig.place(2);
    ASSERT_EQ(rig.shownOf(kEmpatHands), std::vector<std::string>{"kursor3"});
    rig["partikel1"].hide();
    rig["muter"].show();
    rig.h.frames(1);
    EXPECT_TRUE(rig["partikel1"].shown());
    EXPECT_FALSE(rig["muter"].shown());
    EXPECT_EQ(rig.shownOf(kEmpatHands), std::vector<std::string>{"kursor2"});
}

TEST(WordBoardEnam, PartikelSevenIsTheCompletionsAndComesOnlyWithIt) {
    WordRig rig("enam");
    rig.start();
    for (int k = 1; k <= 5; ++k) rig.place(k);
    EXPECT_FALSE(rig["partikel7"].shown());
    rig.place(6);
    EXPECT_TRUE(rig["partikel7"].shown());
    EXPECT_EQ(rig.rec.count(EventType::Shown, "Board/partikel7"), 1);
}

TEST(WordBoardTujuh, PartikelSevenIsTheSeventhLettersAndPartikelEightTheCompletions) {
    WordRig rig("tujuh");
    rig.start();
    rig.place(7);
    EXPECT_TRUE(rig["partikel7"].shown());
    EXPECT_FALSE(rig["muter7"].shown());
    EXPECT_FALSE(rig["partikel8"].shown());
    EXPECT_FALSE(rig["feed_benar"].shown());
    for (int k = 1; k <= 6; ++k) rig.place(k);
    EXPECT_TRUE(rig["partikel8"].shown());
    EXPECT_TRUE(rig["feed_benar"].shown());
}

struct LateMarkerCase {
    std::string script;
    std::map<int, bool> shownByScene;  // the letters whose markers the start hook leaves alone
};
void PrintTo(const LateMarkerCase& c, std::ostream* os) { *os << c.script; }

class WordBoardLateMarkers : public ::testing::TestWithParam<LateMarkerCase> {};

TEST_P(WordBoardLateMarkers, StayAsTheSceneMadeThemUntilTheirLetter) {
    const LateMarkerCase& c = GetParam();
    WordRig rig(c.script);
    for (auto [k, shown] : c.shownByScene) rig[marker(k)].setActive(shown);
    std::map<int, int> switches;
    for (auto [k, shown] : c.shownByScene) switches[k] = rig.switches(marker(k));
    rig.start();
    for (int k = 1; k <= 5; ++k) rig.place(k);
    for (auto [k, shown] : c.shownByScene) {
        EXPECT_EQ(rig.switches(marker(k)), switches[k]) << marker(k);
        EXPECT_EQ(rig[marker(k)].shown(), shown) << marker(k);
    }
    for (auto [k, shown] : c.shownByScene) {
        rig.place(k);
        EXPECT_FALSE(rig[marker(k)].shown()) << marker(k);
    }
    EXPECT_TRUE(rig["feed_benar"].shown());
}

INSTANTIATE_TEST_SUITE_P(EnamAndTujuh, WordBoardLateMarkers,
                         ::testing::Values(LateMarkerCase{"enam", {{6, true}}},
                                           LateMarkerCase{"tujuh", {{6, false}, {7, true}}}),
                         [](const auto& p) { return p.param.script; });

}  // namespace
}  // namespace pelita
