// The short word boards: three letters of which only the first counts, and the one-letter `ya`.

#include <gtest/gtest.h>

#include "word_board_rig.h"

namespace pelita {
namespace {

using test::WordRig;

// Drives the short word boards through a rig that starts a scene, places or drags letters and runs
// frames. The three-letter cases run once per name in this list, each test with a freshly started
// rig, and check that letter 1 alone brings the finish while letters 2 and 3 only snap or go home.
// Rigs built with `endSound` left out show which finish steps come before the sound and which
// after it. The tests for `pengaturan` and `ya` cover what only those boards have, a pointing hand
// and the `hilang` object.
const std::vector<std::string> kThreeLetterBoards = {"antikursor", "delapan88", "empa4444", "enamm66",
                                                     "lima55",     "tigas333",  "tujuh777", "pengaturan"};

class WordBoardThree : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { rig.start(); }
    WordRig rig{GetParam()};
};

TEST_P(WordBoardThree, StartHidesTheFeedbackAndRemembersWhereTheLettersStand) {
    EXPECT_FALSE(rig["feed_benar"].shown());
    EXPECT_FALSE(rig["partikel1"].shown());
    // Later tests compare positions with these tile places, so the board's remembered start must
    // equal them.
    EXPECT_EQ(rig.board().huruf1InitialPos, WordRig::tileAt(1).xy());
    EXPECT_EQ(rig.board().huruf3InitialPos, WordRig::tileAt(3).xy());
}

TEST_P(WordBoardThree, TheFirstLetterAloneFinishesTheBoardAndTheEndSoundPlaysOnce) {
    rig.place(1);
    EXPECT_TRUE(rig.board().huruf1Correct);
    EXPECT_TRUE(rig["feed_benar"].shown());
    EXPECT_TRUE(rig["partikel1"].shown());
    EXPECT_EQ(rig["huruf2"].position(), WordRig::tileAt(2));
    EXPECT_EQ(rig["huruf3"].position(), WordRig::tileAt(3));
    // The placed letter does not follow the finger, and its release praises again; the end
    // sound never comes back.
    rig.dragTo(1, {700, 650});
    EXPECT_EQ(rig["huruf1"].position(), WordRig::slotAt(1));
    EXPECT_NE(rig.lastClip(), "coba-lagi");
    // Fifty more frames give a second end sound room to show itself; the count must still be one.
    rig.h.frames(50);
    EXPECT_EQ(rig.played("endSound"), 1);
    EXPECT_TRUE(rig["feed_benar"].shown());
}

TEST_P(WordBoardThree, TheOtherLettersSnapWithPraiseButFinishNothing) {
    rig.place(2);
    rig.place(3);
    EXPECT_EQ(rig["huruf3"].position(), WordRig::slotAt(3));
    EXPECT_NE(rig.lastClip(), "coba-lagi");
    EXPECT_FALSE(rig["feed_benar"].shown());
    EXPECT_EQ(rig.played("endSound"), 0);
    // Letters 2 and 3 already sit on their slots, so only this placement can bring the finish.
    rig.place(1);
    EXPECT_TRUE(rig["feed_benar"].shown());
}

TEST_P(WordBoardThree, AfterTheFinishTheOtherLettersStillMoveAndAFarReleaseSendsThemHome) {
    rig.place(1);
    rig.place(2);
    EXPECT_EQ(rig["huruf2"].position(), WordRig::slotAt(2));
    // This drop point is far from the slot, so letter 2 returns to its tile even though it had
    // been placed before.
    rig.dragTo(2, {900, 420});
    EXPECT_EQ(rig["huruf2"].position(), WordRig::tileAt(2));
    EXPECT_EQ(rig.lastClip(), "coba-lagi");
    rig.dragTo(3, {1000, 420});
    EXPECT_EQ(rig["huruf3"].position(), WordRig::tileAt(3));
    EXPECT_TRUE(rig["feed_benar"].shown());
    EXPECT_EQ(rig.played("endSound"), 1);
}

TEST_P(WordBoardThree, WithNoEndSoundTheFeedbackStandsButTheParticlesNeverCome) {
    // A second rig is needed because the fixture's own one has its end sound. The missing field
    // ends the finish at the sound step: feedback, shown before it, stays, and the particles after
    // it do not come.
    WordRig broken(GetParam(), {"endSound"});
    broken.start();
    broken.place(1);
    broken.h.frames(5);
    EXPECT_TRUE(broken["feed_benar"].shown());
    EXPECT_FALSE(broken["partikel1"].shown());
}

INSTANTIATE_TEST_SUITE_P(AllThreeLetterBoards, WordBoardThree, ::testing::ValuesIn(kThreeLetterBoards),
                         test::NameOfString());

TEST(WordBoardPengaturan, TheHandPointsUntilTheFinishAndGoesInItsFrame) {
    WordRig rig("pengaturan");
    rig.start();
    EXPECT_TRUE(rig["kursor"].shown());
    // Letter 2 is placed first to show that a snap alone does not remove the hand.
    rig.place(2);
    EXPECT_TRUE(rig["kursor"].shown());
    rig.place(1);
    EXPECT_TRUE(rig["feed_benar"].shown());
    EXPECT_FALSE(rig["kursor"].shown());
}

TEST(WordBoardYa, HilangGivesWayToTheFeedbackWhenTheLetterIsPlaced) {
    WordRig rig("ya");
    rig["hilang"].hide();  // the start hook brings it up whatever the scene says
    rig.start();
    EXPECT_TRUE(rig["hilang"].shown());
    EXPECT_FALSE(rig["feed_benar"].shown());
    EXPECT_FALSE(rig["partikel"].shown());
    // A miss comes first: it must give the retry clip and leave `hilang` up, so that its going can
    // be put down to the placement.
    rig.dragTo(1, {640, 420});
    EXPECT_EQ(rig.lastClip(), "coba-lagi");
    EXPECT_TRUE(rig["hilang"].shown());
    rig.place(1);
    EXPECT_FALSE(rig["hilang"].shown());
    EXPECT_TRUE(rig["partikel"].shown());
    EXPECT_TRUE(rig["feed_benar"].shown());
    rig.h.frames(20);
    EXPECT_EQ(rig.played("endSound"), 1);
}

TEST(WordBoardYa, WithNoEndSoundEverythingButTheSoundHasHappened) {
    // The end sound is the last step here, unlike on the three-letter boards.
    WordRig rig("ya", {"endSound"});
    rig.start();
    rig.place(1);
    rig.h.frames(3);
    EXPECT_TRUE(rig["partikel"].shown());
    EXPECT_FALSE(rig["hilang"].shown());
    EXPECT_TRUE(rig["feed_benar"].shown());
    // The log line shows that the sound step was reached and failed, not skipped.
    EXPECT_TRUE(rig.logged("update: field 'endSound' is not wired"));
}

}  // namespace
}  // namespace pelita
