// The drag-and-drop piece and the seven animal boards.

#include <gtest/gtest.h>

#include <set>

#include "boards/animal_board.h"
#include "support.h"

namespace pelita {
namespace {

using test::Harness;

const std::vector<std::string> kAnimalBoards = {"Manager", "tigga33", "empa44",   "limaa",
                                                "enamm",   "tujuahh", "delapannn"};

/// An animal board built in code: the animals at the bottom, their slots at the top.
class AnimalBoardTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        root = h.make("Board");
        auto at = [&](const char* name, Vec3 p) { return h.make(name, p, root); };
        feed = at("feed_benar", {640, 360});
        bear = at("beruang", {200, 550});
        rabbit = at("kelinci", {640, 550});
        komodo = at("komodo", {1000, 550});
        bearSlot = at("beruangitem", {200, 200});
        rabbitSlot = at("kelinciitem", {640, 200});
        komodoSlot = at("komodoitem", {1000, 200});
        for (int i = 1; i <= 4; ++i) particles.push_back(at(("partikel" + std::to_string(i)).c_str(), {}));
        awal = at("awal", {});
        end = at("endSound", {});
        end.addSoundPlayer().setClip(clip("fanfare"));
        src = at("source", {});
        src.addSoundPlayer();
        board = static_cast<AnimalBoard*>(h.add(root, GetParam()));
        auto w = [&](const char* field, const WireValue& v) { test::wire(h.world, *board, field, v); };
        w("feed_benar", test::obj(feed));
        w("beruang", test::obj(bear));
        w("kelinci", test::obj(rabbit));
        w("komodo", test::obj(komodo));
        w("beruangitem", test::obj(bearSlot));
        w("kelinciitem", test::obj(rabbitSlot));
        w("komodoitem", test::obj(komodoSlot));
        for (int i = 0; i < 4; ++i)
            w(("partikel" + std::to_string(i + 1)).c_str(), test::obj(particles[static_cast<std::size_t>(i)]));
        if (GetParam() == "Manager") w("awal", test::obj(awal));
        w("endSound", test::obj(end));
        w("source", test::obj(src));
        w("correct", test::clips({clip("bagus"), clip("hebat")}));
        w("incorrect", test::clip(clip("coba-lagi")));
        for (auto [piece, name] : {std::pair{bear, "beruang"}, {rabbit, "kelinci"}, {komodo, "komodo"}}) {
            piece.setSize({180, 180});
            test::bind(piece, EventKind::Drag, root, GetParam(), std::string("Drag") + name);
            test::bind(piece, EventKind::Drop, root, GetParam(), std::string("Drop") + name);
        }
        h.frames(1);  // start hook
    }

    SoundClip clip(const std::string& name) { return SoundClip(h.world.assets().clip("sounds/" + name + ".ogg")); }

    /// Drags the piece from where it stands to `to` and lets go, then runs a frame.
    void dragTo(const SceneObject& piece, Vec2 to) {
        test::dragWithFinger(h.world, piece.position().xy(), to);
        h.frames(1);
    }
    void place(const SceneObject& piece, const SceneObject& slot) { dragTo(piece, slot.position().xy()); }

    /// Runs the drop handler of `piece` as a release would, with the piece at `at`.
    void releaseAt(const SceneObject& piece, Vec3 at) {
        piece.setPosition(at);
        h.world.guarded(*board, "Drop", [&] {
            if (piece == bear) board->Dropberuang();
            if (piece == rabbit) board->Dropkelinci();
            if (piece == komodo) board->Dropkomodo();
        });
    }
    std::string lastClip() const { return src.soundPlayer().clip() ? src.soundPlayer().clip().name() : ""; }

    Harness h;
    test::Recorder rec{h.world};
    AnimalBoard* board = nullptr;
    SceneObject root, feed, bear, rabbit, komodo, bearSlot, rabbitSlot, komodoSlot, awal, end, src;
    std::vector<SceneObject> particles;
};

TEST_P(AnimalBoardTest, StartHidesFeedbackAndParticlesAndRemembersStartPositions) {
    EXPECT_FALSE(feed.shown());
    for (const auto& p : particles) EXPECT_FALSE(p.shown());
    EXPECT_EQ(board->beruangInitialPos, Vec2(200, 550));
    EXPECT_EQ(board->komodoInitialPos, Vec2(1000, 550));
    EXPECT_EQ(awal.shown(), true);  // only Manager touches it, and it starts shown
}

TEST_P(AnimalBoardTest, ThreePlacementsInAnyOrderFinishOnceWithTheEndSoundOnce) {
    place(komodo, komodoSlot);
    EXPECT_TRUE(particles[2].shown());
    EXPECT_FALSE(particles[0].shown());
    place(bear, bearSlot);
    EXPECT_TRUE(particles[0].shown());
    EXPECT_FALSE(feed.shown());
    place(rabbit, rabbitSlot);
    EXPECT_TRUE(feed.shown());
    EXPECT_TRUE(particles[3].shown());
    EXPECT_TRUE(particles[1].shown());
    EXPECT_EQ(rabbit.position(), rabbitSlot.position());
    // A release on a placed animal praises again but the end sound never comes back.
    releaseAt(bear, bear.position());
    h.frames(30);
    EXPECT_EQ(rec.count(EventType::Played, "Board/endSound"), 1);
    EXPECT_TRUE(board->beruangCorrect);
}

TEST_P(AnimalBoardTest, PlacedAnimalsCannotBeDragged) {
    place(bear, bearSlot);
    const Vec3 onSlot = bear.position();
    dragTo(bear, {700, 650});
    EXPECT_EQ(bear.position(), onSlot);
    EXPECT_TRUE(board->beruangCorrect);
}

TEST_P(AnimalBoardTest, AWrongDropGoesHomeWithTheErrorClipAndChangesNoFlag) {
    dragTo(bear, {640, 360});
    EXPECT_EQ(bear.position(), Vec3(200, 550, 0));
    EXPECT_EQ(lastClip(), "coba-lagi");
    EXPECT_FALSE(board->beruangCorrect);
    EXPECT_FALSE(particles[0].shown());
}

INSTANTIATE_TEST_SUITE_P(AllAnimalBoards, AnimalBoardTest, ::testing::ValuesIn(kAnimalBoards), test::NameOfString());

// The drop test's edges, on one board: the mechanic is shared by all of them.
class PieceTest : public AnimalBoardTest {};

TEST_P(PieceTest, SnapDistanceIsStrictlyLessThanFifty) {
    struct Case {
        Vec3 at;
        bool snaps;
    };
    // The slot stands at (200, 200, 0).
    const Case cases[] = {
        {{250, 200, 0}, false},                             // exactly 50 does not snap
        {{249.99f, 200, 0}, true},                          // 49.99 does
        {{230, 240, 0}, false},                             // 3-4-5: exactly 50 again
        {{200, 200, 50}, false},                            // z counts
        {{200, 200, 49.9f}, true}, {{200, 550, 0}, false},  // released where it started
    };
    for (const Case& c : cases) {
        releaseAt(bear, c.at);
        EXPECT_EQ(bear.position() == bearSlot.position(), c.snaps) << c.at.x << "," << c.at.y << "," << c.at.z;
        EXPECT_EQ(board->beruangCorrect, c.snaps);
        EXPECT_EQ(lastClip() != "coba-lagi", c.snaps);
        board->beruangCorrect = false;
    }
}

TEST_P(PieceTest, AReturnWritesZeroZAndNoGrabOffsetIsKept) {
    bear.setPosition({200, 550, 30});
    h.world.guarded(*board, "start", [&] { board->start(); });  // remembers (200, 550), drops z
    releaseAt(bear, {600, 400, 30});
    EXPECT_EQ(bear.position(), Vec3(200, 550, 0));
    // The drag puts the piece's reference point on the finger, wherever it took hold.
    test::dragWithFinger(h.world, {230, 580}, {400, 420});
    h.world.frame(Harness::kStep);
    EXPECT_EQ(bear.position(), Vec3(200, 550, 0));  // released far: home again
    bool sawFinger = false;
    for (std::size_t i = 0; i < rec.events.size(); ++i)
        sawFinger |= rec.events[i].type == EventType::Position && rec.paths[i] == "Board/beruang" &&
                     rec.events[i].position == Vec3(400, 420, 0);
    EXPECT_TRUE(sawFinger);
}

TEST_P(PieceTest, AnEmptyPraiseListEndsTheSnapWithThePieceOnItsSlotAndUnplaced) {
    test::wire(h.world, *board, "correct", test::clips({}));
    releaseAt(bear, {210, 210, 0});
    EXPECT_EQ(bear.position(), bearSlot.position());
    EXPECT_FALSE(board->beruangCorrect);
    EXPECT_TRUE(h.logged("Manager.Drop: index 0 of 'correct' is out of range (0 items)"));
    dragTo(bear, {500, 400});  // not placed, so it can still be dragged
    EXPECT_EQ(bear.position(), Vec3(200, 550, 0));
}

TEST_P(PieceTest, EachRightDropDrawsAPraiseClipAnewAndTheSecondClipCutsTheFirst) {
    std::vector<std::pair<int, int>> draws;
    h.world.random().setObserver([&](int lo, int hi, int) { draws.emplace_back(lo, hi); });
    h.world.random().seed(7);
    std::set<std::string> heard;
    for (int i = 0; i < 20; ++i) {
        releaseAt(bear, bearSlot.position());
        heard.insert(lastClip());
    }
    EXPECT_EQ(draws.size(), 20u);
    EXPECT_EQ(draws.front(), std::make_pair(0, 2));
    EXPECT_EQ(heard, (std::set<std::string>{"bagus", "hebat"}));
    EXPECT_EQ(rec.count(EventType::Played, "Board/source"), 20);  // each play restarts the one player
}

TEST_P(PieceTest, ManagerHidesAwalAtFourSecondsWhateverHappened) {
    ASSERT_EQ(GetParam(), "Manager");
    place(bear, bearSlot);
    place(rabbit, rabbitSlot);
    place(komodo, komodoSlot);
    EXPECT_TRUE(feed.shown());
    EXPECT_TRUE(awal.shown());
    // Frame 0 ran at t = 0; the three drags took 3 frames. t = 3.9 s is frame 39.
    while (h.world.now() < 39 * Harness::kStep) h.frames(1);
    EXPECT_TRUE(awal.shown());
    h.frames(1);  // t = 4.0 s
    EXPECT_FALSE(awal.shown());
}

}  // namespace
}  // namespace pelita

// PieceTest runs on Manager, the one board with a timed opening object.
namespace pelita {
namespace {
INSTANTIATE_TEST_SUITE_P(OnManager, PieceTest, ::testing::Values(std::string("Manager")), test::NameOfString());
}
}  // namespace pelita
