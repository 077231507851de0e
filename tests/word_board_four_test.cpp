// The four-letter word boards: the first two letters finish the board, the last two never count.

#include <gtest/gtest.h>

#include "word_board_rig.h"

namespace pelita {
namespace {

using test::WordRig;

// Runs each listed script through one parameterized suite on a board built in code, then follows
// the two hand cursors of pengaturanwarna in a second suite and a single test. A test drags
// letters with `place` or `dragTo`, both of which also run a frame, then reads which objects are
// shown and what the recorder has counted. The start frame has to run before the first drag,
// because it puts the markers and feedback into their opening state.
const std::vector<std::string> kFourLetterBoards = {"antikursor22", "delapann", "empat444",
                                                    "enammm6",      "limaaa5",  "sembilan999",
                                                    "tigaaaa33",    "tujuhhh7", "pengaturanwarna"};

class WordBoardFour : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { rig.start(); }
    // Built from the parameter before `SetUp` runs; gtest makes a new fixture for each test, so no
    // placement carries over.
    WordRig rig{GetParam()};
};

TEST_P(WordBoardFour, StartHidesTheFeedbackAndSetsBothMarkersTurning) {
    // `shownOf` keeps the order of its argument, so the expected names must follow that order too.
    EXPECT_EQ(rig.shownOf({"feed_benar", "partikel1", "partikel2", "partikel3", "muter", "muter2"}),
              (std::vector<std::string>{"muter", "muter2"}));
    EXPECT_EQ(rig.board().huruf4InitialPos, WordRig::tileAt(4).xy());
}

TEST_P(WordBoardFour, TheSecondLetterAloneLightsItsOwnParticlesAndStopsItsOwnMarker) {
    rig.place(2);
    // The numbers do not line up: letter 2 goes with partikel3 but with muter2.
    EXPECT_TRUE(rig["partikel3"].shown());
    EXPECT_FALSE(rig["muter2"].shown());
    EXPECT_FALSE(rig["partikel1"].shown());
    EXPECT_TRUE(rig["muter"].shown());
    EXPECT_FALSE(rig["feed_benar"].shown());
}

TEST_P(WordBoardFour, BothFlaggedLettersFinishTheBoardInEitherOrder) {
    for (const auto& order : {std::vector<int>{1, 2}, std::vector<int>{2, 1}}) {
        // Each order needs a fresh board, since the first pass leaves its own finished.
        WordRig board(GetParam());
        board.start();
        for (int k : order) board.place(k);
        EXPECT_EQ(board.shownOf({"feed_benar", "partikel1", "partikel2", "partikel3", "muter", "muter2"}),
                  (std::vector<std::string>{"feed_benar", "partikel1", "partikel2", "partikel3"}))
            << order.front();
        // Thirty more frames would expose a finish that runs again, as the count would pass 1.
        board.h.frames(30);
        EXPECT_EQ(board.played("endSound"), 1) << order.front();
        EXPECT_EQ(board["huruf3"].position(), WordRig::tileAt(3));
    }
}

TEST_P(WordBoardFour, TheLastTwoLettersSnapWithPraiseFinishNothingAndStayDraggable) {
    rig.place(3);
    rig.place(4);
    EXPECT_EQ(rig["huruf4"].position(), WordRig::slotAt(4));
    EXPECT_NE(rig.lastClip(), "coba-lagi");
    EXPECT_EQ(rig.shownOf({"feed_benar", "partikel1", "partikel2", "partikel3"}), std::vector<std::string>{});
    rig.place(1);
    rig.place(2);
    ASSERT_TRUE(rig["feed_benar"].shown());
    // Slot 3 is at (450, 250), so this drop lands 450 to the side and 200 off in height: a miss
    // that sends the tile back to (450, 600).
    rig.dragTo(3, {900, 450});
    EXPECT_EQ(rig["huruf3"].position(), WordRig::tileAt(3));
    EXPECT_EQ(rig.lastClip(), "coba-lagi");
    rig.dragTo(4, {1000, 450});
    EXPECT_EQ(rig["huruf4"].position(), WordRig::tileAt(4));
    EXPECT_TRUE(rig["feed_benar"].shown());
    EXPECT_EQ(rig.played("endSound"), 1);
}

INSTANTIATE_TEST_SUITE_P(AllFourLetterBoards, WordBoardFour, ::testing::ValuesIn(kFourLetterBoards),
                         test::NameOfString());

// pengaturanwarna's two hands, after each placement.
struct HandCase {
    std::vector<int> order;
    // Holds one entry more than `order`, because the test reads index i + 1 after placement i.
    std::vector<std::vector<std::string>> shownAfter;  // after the start, then after each placement
};
void PrintTo(const HandCase& c, std::ostream* os) { *os << "letter " << c.order.front() << " first"; }

class WordBoardPengaturanwarna : public ::testing::TestWithParam<HandCase> {};

TEST_P(WordBoardPengaturanwarna, TheHandsFollowThePlacements) {
    WordRig rig("pengaturanwarna");
    rig.start();
    const HandCase& c = GetParam();
    EXPECT_EQ(rig.shownOf({"kursor", "kursor2"}), c.shownAfter[0]);
    for (std::size_t i = 0; i < c.order.size(); ++i) {
        rig.place(c.order[i]);
        EXPECT_EQ(rig.shownOf({"kursor", "kursor2"}), c.shownAfter[i + 1]) << "after letter " << c.order[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, WordBoardPengaturanwarna,
                         ::testing::Values(HandCase{{1, 2}, {{"kursor"}, {"kursor2"}, {}}},
                                           // Second letter first: the first letter's rule shows kursor2 and the finish
                                           // in the same frame hides it again.
                                           HandCase{{2, 1}, {{"kursor"}, {}, {}}}),
                         [](const auto& p) { return test::orderName(p.param.order); });

TEST(WordBoardPengaturanwarnaFinish, TheHandThatTheFirstLetterShowsGoesInTheSameFrame) {
    WordRig rig("pengaturanwarna");
    rig.start();
    rig.place(2);
    // Taken after letter 2, so that only events caused by letter 1 make the difference.
    const int before = rig.rec.count(EventType::Shown, "Board/kursor2");
    rig.place(1);
    // The end state alone cannot prove this, since a hand never shown would also be hidden here.
    EXPECT_EQ(rig.rec.count(EventType::Shown, "Board/kursor2"), before + 1);
    EXPECT_FALSE(rig["kursor2"].shown());
}

}  // namespace
}  // namespace pelita
