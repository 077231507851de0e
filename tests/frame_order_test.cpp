// The frame's order and the clock, as every script relies on them: routines resume before the
// frame hooks of the same frame and never in the frame they started in; a wait of s seconds
// ends at frame s * fps at any frame rate; a clone's bindings call the clone's own scripts.

#include <gtest/gtest.h>

#include "platform/engine/fixed_clock.h"
#include "replay_run.h"
#include "support.h"

namespace pelita {
namespace {

/// Journals the frame in which its routine resumed and what its frame hook saw.
class ClockProbe : public Script {
public:
    double waitSeconds = 1.0;
    std::uint64_t startedIn = 0;
    std::optional<std::uint64_t> resumedIn;
    std::optional<std::uint64_t> updateSawResumeIn;
    bool resumed = false;

    void start() override {
        startedIn = frameNow();
        startRoutine("Wait", waitOnce());
    }
    void update() override {
        if (resumed && !updateSawResumeIn) updateSawResumeIn = frameNow();
    }
    Routine waitOnce() {
        co_await wait(waitSeconds);
        resumed = true;
        resumedIn = frameNow();
    }
    std::uint64_t frameNow() const { return clock ? clock->frameCount() : 0; }
    const World* clock = nullptr;
};

/// Counts the calls of its handlers: a click target, a drag and a drop.
class CallCounter : public Script {
public:
    int clicks = 0, drags = 0, drops = 0;
    void Click() { ++clicks; }
    void Drag() { ++drags; }
    void Drop() { ++drops; }
};

const ScriptRegistration reg([](ScriptRegistry& r) {
    r.add<ClockProbe>("ClockProbe", [](ScriptType<ClockProbe>&) {});
    r.add<CallCounter>("CallCounter", [](ScriptType<CallCounter>& t) {
        t.handler("Click", &CallCounter::Click).handler("Drag", &CallCounter::Drag).handler("Drop", &CallCounter::Drop);
    });
});

ClockProbe* addProbe(test::Harness& h, double seconds) {
    auto* p = static_cast<ClockProbe*>(h.add(h.make("probe"), "ClockProbe"));
    p->waitSeconds = seconds;
    p->clock = &h.world;
    return p;
}

TEST(FrameOrder, ARoutineResumesBeforeTheFrameHooksOfItsFrame) {
    test::Harness h;
    ClockProbe* p = addProbe(h, 0.5);
    h.frames(10);
    ASSERT_TRUE(p->resumedIn.has_value());
    EXPECT_EQ(*p->resumedIn, 5u);  // 0.5 s at 0.1 s a frame
    ASSERT_TRUE(p->updateSawResumeIn.has_value());
    EXPECT_EQ(*p->updateSawResumeIn, *p->resumedIn) << "the frame hook of the same frame sees what the routine did";
}

TEST(FrameOrder, ARoutineNeverResumesInTheFrameItStartedIn) {
    test::Harness h;
    ClockProbe* p = addProbe(h, 0.0);  // due at once: still not before the next frame
    h.frames(1);
    EXPECT_EQ(p->startedIn, 0u);
    EXPECT_FALSE(p->resumedIn.has_value());
    h.frames(1);
    ASSERT_TRUE(p->resumedIn.has_value());
    EXPECT_EQ(*p->resumedIn, 1u);
}

TEST(FrameOrder, ACloneBindsItsEventsToItsOwnScripts) {
    test::Harness h;
    SceneObject templ = h.make("Kartu");
    auto* original = static_cast<CallCounter*>(h.add(templ, "CallCounter"));
    SceneObject face = h.make("wajah", {}, templ);
    face.setSize({100, 100});
    dataOf(face).button.emplace();
    test::bind(face, EventKind::Click, templ, "CallCounter", "Click");
    templ.hide();

    SceneObject copy = templ.clone();
    copy.show();
    copy.setPosition({400, 300, 0});
    auto* cloned = h.world.script<CallCounter>(copy);
    ASSERT_NE(cloned, nullptr);
    ASSERT_NE(cloned, original);
    h.world.input().pointerDown(1, {400, 300});
    h.world.input().pointerUp(1, {400, 300});
    h.frames(1);
    EXPECT_EQ(cloned->clicks, 1);
    EXPECT_EQ(original->clicks, 0);
}

TEST(FrameOrder, TheMemoryGamesClonedHomeButtonLeadsHome) {
    const test::ReplayRun run =
        test::runReplay("pasangan", R"({"frame": 5, "type": "tap", "at": "kembali/0"})", 10, {.seed = 7});
    int homeRequests = 0;
    for (const auto& l : run.trace) homeRequests += l["event"] == "load_requested" && l["scene"] == "main";
    EXPECT_EQ(homeRequests, 1);
}

struct RateCase {
    int fps;
};

class FrameRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(FrameRate, AOneSecondWaitEndsAtFrameFps) {
    test::Harness h;
    ClockProbe* p = addProbe(h, 1.0);
    const FixedClock clock(GetParam().fps);
    const auto fps = static_cast<std::uint64_t>(GetParam().fps);
    for (std::uint64_t f = 0; f <= fps + 2; ++f) h.world.frame(clock.step(f));
    ASSERT_TRUE(p->resumedIn.has_value());
    EXPECT_EQ(*p->resumedIn, fps);
    EXPECT_EQ(clock.at(fps), kTicksPerSecond);
}

TEST_P(FrameRate, TheSplashAsksForTheMenuAtFrameTwiceFps) {
    const auto fps = static_cast<std::uint64_t>(GetParam().fps);
    // A later start of the game: the intro was seen, so the splash goes on to the menu.
    const test::ReplayRun run =
        test::runReplay("splash", "", 2 * fps + 3, {.fps = GetParam().fps, .store = {{"intro_seen", 1}}});
    std::optional<std::uint64_t> asked;
    for (const auto& l : run.trace)
        if (l["event"] == "load_requested" && l["scene"] == "main" && !asked) asked = l["frame"].get<std::uint64_t>();
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(*asked, 2 * fps);
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameRate,
                         ::testing::Values(RateCase{30}, RateCase{60}, RateCase{90}, RateCase{120}, RateCase{144}),
                         [](const auto& p) { return "fps" + std::to_string(p.param.fps); });

TEST(FixedClock, EveryFrameFallsOnItsOwnTimeRoundedOnce) {
    const FixedClock clock(30);
    EXPECT_EQ(clock.at(0), 0);
    EXPECT_EQ(clock.at(1), 33333);
    EXPECT_EQ(clock.at(2), 66667);
    EXPECT_EQ(clock.at(30), kTicksPerSecond);
    Ticks sum = 0;
    for (std::uint64_t f = 1; f <= 3000; ++f) sum += clock.step(f);
    EXPECT_EQ(sum, 100 * kTicksPerSecond) << "the steps add up with no drift";
}

TEST(Input, ASecondFingerOnAHeldPieceIsIgnored) {
    test::Harness h;
    SceneObject board = h.make("Board");
    auto* counter = static_cast<CallCounter*>(h.add(board, "CallCounter"));
    SceneObject piece = h.make("beruang", {200, 200, 0});
    piece.setSize({120, 120});
    test::bind(piece, EventKind::Drag, board, "CallCounter", "Drag");
    test::bind(piece, EventKind::Drop, board, "CallCounter", "Drop");
    h.frames(1);
    h.world.input().pointerDown(1, {200, 200});
    h.world.input().pointerMove(1, {240, 200});
    h.frames(1);
    const int dragsOfFirst = counter->drags;
    EXPECT_GT(dragsOfFirst, 0);
    // A second finger lands on the piece the first one holds, moves and lifts: nothing happens.
    h.world.input().pointerDown(2, {240, 200});
    h.world.input().pointerMove(2, {400, 400});
    h.world.input().pointerUp(2, {400, 400});
    h.frames(1);
    EXPECT_EQ(counter->drags, dragsOfFirst);
    EXPECT_EQ(counter->drops, 0);
    // The first finger still has it.
    h.world.input().pointerMove(1, {260, 200});
    h.world.input().pointerUp(1, {260, 200});
    h.frames(1);
    EXPECT_EQ(counter->drags, dragsOfFirst + 1);
    EXPECT_EQ(counter->drops, 1);
}

}  // namespace
}  // namespace pelita

namespace pelita {
namespace {

TEST(Idle, LoopingDecorationsRestAfterTenSecondsWithoutATouchAndGoOnFromTheSamePose) {
    test::Harness h;
    SceneObject ring = h.make("muter", {300, 300, 0});
    AnimationState turn{.name = "turn", .length = 2, .loop = true, .scale = {{0, 1}, {1, 1.2f}, {2, 1}}};
    dataOf(ring).animation = AnimationData{.states = {turn}};
    h.frames(1);
    EXPECT_TRUE(h.world.moving());
    h.frames(99);  // 9.9 s
    EXPECT_TRUE(h.world.moving());
    h.frames(2);  // past 10 s without input
    EXPECT_FALSE(h.world.moving()) << "an untouched screen asks for no frames";
    const Ticks restingFor = h.world.now() - dataOf(ring).animation->stateStart;
    h.frames(30);
    EXPECT_EQ(h.world.now() - dataOf(ring).animation->stateStart, restingFor) << "its clock stands still";
    h.world.input().pointerDown(1, {900, 600});
    h.world.input().pointerUp(1, {900, 600});
    h.frames(1);
    EXPECT_TRUE(h.world.moving());
    EXPECT_EQ(h.world.now() - dataOf(ring).animation->stateStart, restingFor) << "it goes on from where it rested";
    h.frames(1);
    EXPECT_EQ(h.world.now() - dataOf(ring).animation->stateStart, restingFor + test::Harness::kStep);
}

TEST(Idle, ANonLoopingAnimationIsNeverHeldBack) {
    test::Harness h;
    SceneObject curtain = h.make("tirai");
    AnimationState close{.name = "close", .length = 1, .alpha = {{0, 0}, {1, 1}}};
    dataOf(curtain).animation = AnimationData{.states = {AnimationState{.name = "idle", .loop = true}, close},
                                              .transitions = {{"*", "end", "close"}}};
    h.frames(120);  // long idle
    EXPECT_FALSE(h.world.moving());
    curtain.animation().setTrigger("end");
    const Ticks started = dataOf(curtain).animation->stateStart;
    h.frames(1);
    EXPECT_EQ(dataOf(curtain).animation->stateStart, started);
    EXPECT_TRUE(h.world.moving());
}

}  // namespace
}  // namespace pelita

namespace pelita {
namespace {

// Objects step in the order of their slots, whatever order their work began in: a walk of every
// object went so, and the trace keeps that order.
TEST(FrameOrder, WhatComponentsDoByThemselvesComesInTheOrderOfTheirObjects) {
    test::Harness h;
    test::Recorder rec(h.world);
    std::vector<SceneObject> words;
    for (const char* name : {"satu", "dua", "tiga"}) {
        SceneObject o = h.world.createObject(name);
        o.hide();
        SoundPlayer p = o.addSoundPlayer();
        p.setClip(SoundClip(h.world.assets().clip("sounds/click.ogg")));
        p.setPlayOnCreate(true);
        dataOf(o).players[0].startDelay = secondsToTicks(0.5);
        words.push_back(o);
    }
    h.frames(2);
    // Started last first: all three fall due in the same frame.
    for (auto it = words.rbegin(); it != words.rend(); ++it) it->show();
    h.frames(6);
    std::vector<std::string> played;
    for (std::size_t i = 0; i < rec.events.size(); ++i)
        if (rec.events[i].type == EventType::Played) played.push_back(rec.paths[i]);
    EXPECT_EQ(played, (std::vector<std::string>{"satu", "dua", "tiga"}));
}

}  // namespace
}  // namespace pelita
