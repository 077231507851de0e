// The World's promises to scripts: hook order, routines, the failure model, scene loads,
// tag search, handles, cloning and input dispatch.

#include <gtest/gtest.h>

#include "support.h"

namespace pelita {
namespace {

using test::Harness;

// Checks what a World does to its scripts by stepping it frame by frame and reading back what they
// wrote. The small scripts below append to one shared journal, which outlives each test and is
// therefore cleared in the fixture's set-up. Tests build objects through the harness, add scripts
// by registered name, run frames of a tenth of a second, the first at t = 0, and compare the
// journal, the object state or the log. Failures are expected to reach the log while the frames
// carry on.
std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

/// Writes each hook it runs to the journal; its routine waits 1 s between steps.
class Probe : public Script {
public:
    SceneObject target;
    std::string label = "?";
    void onLoad() override { journal().push_back(label + ".onLoad"); }
    void start() override {
        journal().push_back(label + ".start");
        // The routine body runs inside this call up to its first wait, so "routine 0" lands in the
        // journal straight after "start" and before the first update.
        startRoutine("Steps", steps());
    }
    void update() override { journal().push_back(label + ".update"); }
    void pointerDown() override { journal().push_back(label + ".pointerDown"); }
    void pointerUp() override { journal().push_back(label + ".pointerUp"); }
    // The entries around the hide show how far the call got: with a dead or unwired target, "Poke"
    // is written and "after" is not.
    void Poke() {
        journal().push_back(label + ".Poke");
        target.hide();  // throws when unwired
        journal().push_back(label + ".after");
    }
    void Say(const std::string& s) { journal().push_back(label + ".Say " + s); }
    void Flag(bool b) { journal().push_back(label + (b ? ".Flag true" : ".Flag false")); }
    Routine steps() {
        journal().push_back(label + ".routine 0");
        co_await wait(1.0);
        journal().push_back(label + ".routine 1");
        target.show();  // throws when unwired
        journal().push_back(label + ".routine 2");
    }
};

/// Waits a quarter of a second twice, counting the steps done.
class TwoWaits : public Script {
public:
    int steps = 0;
    void start() override { startRoutine("Twice", twice()); }
    Routine twice() {
        co_await wait(0.25);
        ++steps;
        co_await wait(0.25);
        ++steps;
    }
};

/// Fails in every hook that touches its unwired field.
class Broken : public Script {
public:
    SceneObject awal;
    CheckedList<SoundClip> correct;
    void start() override {
        // The two entries bracket the failing call, so a test can tell that the hook ended at that
        // step.
        journal().push_back("Broken.before");
        awal.show();
        journal().push_back("Broken.after");
    }
    // The list is left empty, so the checked index fails again in each frame, which gives the log
    // a run of equal messages.
    void update() override { (void)correct[0]; }
};

// The names given here are what the harness, the wiring calls and the scene JSON use, as in
// "p:Probe.Say", and the field names reappear in failure messages. Renaming one means changing
// those strings too.
const ScriptRegistration reg([](ScriptRegistry& r) {
    r.add<Probe>("Probe", [](ScriptType<Probe>& t) {
        t.field("target", &Probe::target)
            .field("label", &Probe::label)
            .handler("Poke", &Probe::Poke)
            .handler("Say", &Probe::Say)
            .handler("Flag", &Probe::Flag);
    });
    r.add<TwoWaits>("TwoWaits", [](ScriptType<TwoWaits>&) {});
    r.add<Broken>("Broken",
                  [](ScriptType<Broken>& t) { t.field("awal", &Broken::awal).field("correct", &Broken::correct); });
});

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { journal().clear(); }
    Probe* probe(const SceneObject& o, const std::string& label) {
        // The cast is unchecked and relies on "Probe" being registered for this type. The label is
        // set after the script is added, so a hook run inside the add would be journalled under
        // "?".
        auto* p = static_cast<Probe*>(h.add(o, "Probe"));
        p->label = label;
        return p;
    }
    Harness h;
};

TEST_F(WorldTest, EveryOnLoadOfASceneRunsBeforeAnyStartThenFramesFollow) {
    // The outer lambda turns a scene name into a build, and the returned one fills the world when
    // the load is carried out.
    h.world.setSceneBuilder([this](const std::string&) {
        return [this](World&) {
            probe(h.make("a"), "A");
            probe(h.make("b"), "B");
        };
    });
    // This only asks for the load; the first of the two frames carries it out, which is why the
    // journal holds two rounds of updates.
    h.world.loadScene("two");
    h.frames(2);
    const std::vector<std::string> expected = {"A.onLoad",    "B.onLoad", "A.start",  "A.routine 0", "B.start",
                                               "B.routine 0", "A.update", "B.update", "A.update",    "B.update"};
    EXPECT_EQ(journal(), expected);
}

TEST_F(WorldTest, StartRunsOnceBeforeTheFirstActiveFrame) {
    SceneObject o = h.make("late");
    o.hide();
    probe(o, "L");
    h.frames(3);
    // Even onLoad waits while the object is hidden, so three frames leave nothing at all.
    EXPECT_TRUE(journal().empty());
    o.show();
    h.frames(2);
    const std::vector<std::string> expected = {"L.onLoad", "L.start", "L.routine 0", "L.update", "L.update"};
    EXPECT_EQ(journal(), expected);
}

TEST_F(WorldTest, AScriptStartsOnceItsParentComesOnOrItMovesUnderOneThatIsOn) {
    // Nothing of the script's own object changes: what it hangs under does.
    SceneObject box = h.make("box");
    box.hide();
    SceneObject shown = h.make("shown");
    SceneObject inBox = h.make("a", {}, box), moved = h.make("b", {}, box);
    probe(inBox, "A");
    probe(moved, "B");
    h.frames(3);
    EXPECT_TRUE(journal().empty());
    // Only B leaves the hidden box, so the journal must hold B's hooks alone.
    moved.setParent(shown);
    h.frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"B.onLoad", "B.start", "B.routine 0", "B.update"}));
    box.show();
    h.frames(1);
    // A first starts in this frame, yet B's update is still the last entry, so A's start ran
    // before B's update.
    EXPECT_EQ(journal().back(), "B.update");
    EXPECT_NE(std::find(journal().begin(), journal().end(), "A.start"), journal().end());
}

TEST_F(WorldTest, RoutineRunsAtOnceThenResumesAfterItsWaitInGameTime) {
    SceneObject target = h.make("t");
    target.hide();
    Probe* p = probe(h.make("p"), "P");
    test::wire(h.world, *p, "target", test::obj(target));
    h.frames(1);  // frame 0, t = 0: start and the routine up to its wait
    EXPECT_EQ(journal().back(), "P.update");
    EXPECT_NE(std::find(journal().begin(), journal().end(), "P.routine 0"), journal().end());
    h.frames(9);  // t = 0.9
    EXPECT_FALSE(target.shown());
    h.frames(1);  // t = 1.0
    EXPECT_TRUE(target.shown());
}

// Frames fall every tenth of a second: the first wait, due at 0.25 s, ends in the frame at 0.3 s,
// and the second counts its quarter from there, not from when the first was due.
TEST_F(WorldTest, ASecondWaitCountsFromTheResumeNotFromTheFirstWaitsDueTime) {
    auto* twice = static_cast<TwoWaits*>(h.add(h.make("w"), "TwoWaits"));
    std::vector<int> stepsAt;  // the steps done after each frame, frame 0 at t = 0
    for (int f = 0; f <= 7; ++f) {
        h.frames(1);
        stepsAt.push_back(twice->steps);
    }
    // The first wait ends in frame 3, at 0.3 s, so the second is due at 0.55 s and ends in frame
    // 6. Counted from the due time of 0.25 s it would be due at 0.5 s, and the 2 would already
    // stand at frame 5.
    EXPECT_EQ(stepsAt, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2}));
}

TEST_F(WorldTest, RoutineEndsWithItsObject) {
    SceneObject target = h.make("t");
    target.hide();
    SceneObject host = h.make("host");
    Probe* p = probe(host, "P");
    test::wire(h.world, *p, "target", test::obj(target));
    // Five frames reach t = 0.4, so the routine is still inside its one-second wait when its host
    // is destroyed. The twenty frames after that go well past the time it would have resumed.
    h.frames(5);
    host.destroy();
    h.frames(20);
    EXPECT_FALSE(target.shown());
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "P.routine 1"), 0);
}

TEST_F(WorldTest, FailureEndsTheHookAtThatStepLogsScriptAndFieldAndFramesGoOn) {
    SceneObject host = h.make("host");
    h.add(host, "Broken");
    Probe* other = probe(h.make("other"), "O");
    (void)other;
    // Three frames end at t = 0.2, before the other probe's routine could reach its own unwired
    // target, so that probe adds no failure.
    h.frames(3);
    EXPECT_NE(std::find(journal().begin(), journal().end(), "Broken.before"), journal().end());
    EXPECT_EQ(std::find(journal().begin(), journal().end(), "Broken.after"), journal().end());
    EXPECT_TRUE(h.logged("Broken.start: field 'awal' is not wired"));
    // The update failure is logged although start had already failed: a failed start does not stop
    // the script's later hooks.
    EXPECT_TRUE(h.logged("Broken.update: index 0 of 'correct' is out of range (0 items)"));
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "O.update"), 3);
}

TEST_F(WorldTest, FailureInARoutineEndsTheRoutineAndNamesIt) {
    probe(h.make("p"), "P");  // target left unwired
    // The eleventh frame is at t = 1.0, where the wait ends and the routine goes on to the unwired
    // target.
    h.frames(11);
    // The log uses the name passed to startRoutine, "Steps", not the method's name.
    EXPECT_TRUE(h.logged("Probe.Steps: field 'target' is not wired"));
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "P.routine 2"), 0);
}

TEST_F(WorldTest, RepeatedFailuresFoldInTheLog) {
    h.add(h.make("host"), "Broken");
    h.frames(50);
    // The run of equal failures is still going on when the frames stop, so the log is flushed
    // before it is read.
    h.world.log().flush();
    const auto lines = h.log();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Broken.update: index 0 of 'correct' is out of range (0 items)"),
              1);
    // Fifty frames fail fifty times: the first is written as a line and the other 49 are folded
    // into this count.
    EXPECT_TRUE(h.logged("... repeated 49 times"));
}

TEST_F(WorldTest, DestroyedObjectsAndMissingComponentsAreReportedNotTouched) {
    SceneObject target = h.make("t");
    Probe* p = probe(h.make("p"), "P");
    test::wire(h.world, *p, "target", test::obj(target));
    target.destroy();
    // No frame has run since the destroy, so the handle must report the object as gone at once.
    EXPECT_FALSE(p->target.alive());
    // The failure is caught inside the guarded call and logged under the script's name and the
    // label given here. The labels "text" and "child" below are likewise just names for the log.
    h.world.guarded(*p, "Poke", [&] { p->Poke(); });
    EXPECT_TRUE(h.logged("Probe.Poke: field 'target' refers to an object that was destroyed"));
    // A new object in the reused slot is not reachable through the old handle.
    SceneObject fresh = h.make("fresh");
    // Both handles name the same slot, so the slot alone cannot tell the objects apart. The old
    // handle must still count as dead, or it would reach the new object.
    EXPECT_EQ(fresh.id().slot, target.id().slot);
    EXPECT_FALSE(p->target.alive());
    h.world.guarded(*p, "text", [&] { fresh.text().setText("x"); });
    EXPECT_TRUE(h.logged("Probe.text: object 'fresh' has no UiText"));
    h.world.guarded(*p, "child", [&] { (void)fresh.child(2); });
    EXPECT_TRUE(h.logged("Probe.child: child index 2 of object 'fresh' is out of range (0 children)"));
}

TEST_F(WorldTest, SceneLoadEndsAllButSurvivorsAndRunsTheNewScene) {
    // The return type is spelled out because the two returns, a failure and a lambda, have
    // different types and could not be deduced as one.
    h.world.setSceneBuilder([this](const std::string& name) -> World::SceneBuild {
        if (name == "nowhere") return World::SceneBuild::failed("no such scene");
        return [this, name](World&) { probe(h.make(name + "-obj"), name); };
    });
    h.world.loadScene("one");
    h.frames(1);
    SceneObject keeper = h.make("music");
    keeper.surviveSceneLoads();
    // The handle is kept across the load to see the old scene's object die, while the marked one
    // lives on.
    SceneObject old = h.world.find("one-obj");
    ASSERT_TRUE(old.alive());
    h.world.loadScene("two");
    EXPECT_TRUE(old.alive());  // applied between frames, not at once
    h.frames(1);
    EXPECT_FALSE(old.alive());
    EXPECT_TRUE(keeper.alive());
    EXPECT_TRUE(h.world.find("two-obj").alive());
    EXPECT_EQ(h.world.sceneName(), "two");
    // A failed load must leave the current scene whole: its name stays "two" and its object stays
    // alive.
    h.world.loadScene("nowhere");
    h.frames(1);
    EXPECT_EQ(h.world.sceneName(), "two");
    EXPECT_TRUE(h.world.find("two-obj").alive());
    EXPECT_TRUE(h.logged("scene 'nowhere' cannot be loaded: no such scene; staying in 'two'"));
}

TEST_F(WorldTest, TagSearchFindsActiveObjectsInCreationOrder) {
    SceneObject grid = h.make("grid");
    SceneObject templ = h.world.createPrefab("card");
    templ.setTag("PuzzleButton");
    // The button is put on the template, so finding it on a search result below shows that cloning
    // copied it.
    dataOf(templ).button.emplace();
    EXPECT_TRUE(h.world.findWithTag("PuzzleButton").empty());  // the template is not in the scene
    std::vector<SceneObject> made;
    for (int i = 0; i < 8; ++i) {
        SceneObject c = templ.clone();
        c.setName(std::to_string(i));
        c.setParent(grid);
        made.push_back(c);
    }
    made[3].hide();
    auto found = h.world.findWithTag("PuzzleButton");
    // Eight clones less the hidden one leave seven, and the size is asserted because the lines
    // below index into the result. With "3" gone, index 3 holds "4" and index 6 holds "7".
    ASSERT_EQ(found.size(), 7u);
    EXPECT_EQ(found[0].name(), "0");
    EXPECT_EQ(found[3].name(), "4");
    EXPECT_EQ(found[6].name(), "7");
    EXPECT_TRUE(found[0].hasButton());
}

TEST_F(WorldTest, CloneKeepsComponentsTagAndChildrenAndReparentKeepsLocalPlacement) {
    SceneObject holder = h.make("holder", {500, 300, 0});
    SceneObject templ = h.make("btn", {10, 20, 0});
    templ.setTag("T");
    dataOf(templ).image.emplace();
    dataOf(h.make("label", {0, 40, 0}, templ)).text.emplace();
    // The holder gets a child before the clone arrives, so that the clone must go to index 1,
    // behind it.
    SceneObject first = h.make("first", {}, holder);
    SceneObject c = templ.clone();
    c.setParent(holder);
    EXPECT_EQ(c.tag(), "T");
    EXPECT_TRUE(c.hasImage());
    EXPECT_EQ(c.childCount(), 1);
    EXPECT_TRUE(c.child(0).hasText());
    EXPECT_EQ(c.localPosition(), Vec3(10, 20, 0));
    // The local place (10, 20) is kept under a parent at (500, 300), giving (510, 320). Keeping
    // the world place instead would have left it at (10, 20).
    EXPECT_EQ(c.position(), Vec3(510, 320, 0));
    EXPECT_EQ(c.siblingIndex(), 1);
    EXPECT_EQ(holder.child(1), c);
    EXPECT_EQ(first.siblingIndex(), 0);
}

TEST_F(WorldTest, InputDragsClicksPressesAndTwoFingersAtOnce) {
    // One probe on "p" collects the events of the tiles and the button through their wired calls.
    // The "press" object carries a probe of its own, since the collider's press and release arrive
    // as hooks on its own script.
    h.build(nlohmann::json::parse(R"({"objects": [
        {"name": "p", "scripts": [{"script": "Probe", "fields": {"target": "p", "label": "P"}}]},
        {"name": "tileA", "position": [100, 100], "size": [80, 80],
         "events": {"drag": {"call": "p:Probe.Say", "arg": "dragA"}, "drop": {"call": "p:Probe.Say", "arg": "dropA"}}},
        {"name": "tileB", "position": [400, 100], "size": [80, 80],
         "events": {"drag": {"call": "p:Probe.Say", "arg": "dragB"}, "drop": {"call": "p:Probe.Say", "arg": "dropB"}}},
        {"name": "ok", "position": [700, 100], "size": [100, 60], "button": true,
         "events": {"click": {"call": "p:Probe.Flag", "arg": true}}},
        {"name": "press", "position": [900, 100], "size": [100, 100], "collider": true,
         "scripts": [{"script": "Probe", "fields": {"target": "press", "label": "C"}}]}
    ]})"));
    h.frames(1);
    // The first frame has already journalled loading and starting, which would mix with the input
    // events.
    journal().clear();
    Input& in = h.world.input();
    // A wobble under the threshold is no drag; a release without a drag is no drop.
    in.pointerDown(1, {100, 100});
    in.pointerMove(1, {103, 102});
    in.pointerUp(1, {103, 102});
    // Two fingers drag two tiles at once.
    in.pointerDown(1, {100, 100});
    in.pointerDown(2, {400, 100});
    // This move is about 71 units long, past the drag threshold, while the wobble above, about 3.6
    // units, stays under it.
    in.pointerMove(1, {150, 150});
    in.pointerMove(2, {450, 150});
    // The second finger lifts first, so dropB must come before dropA: each release belongs to its
    // own finger.
    in.pointerUp(2, {450, 150});
    in.pointerUp(1, {150, 150});
    // A click is a press and release on the same button; the button is then selected.
    in.pointerDown(1, {700, 100});
    // The release is 5 units off the press but still on the button, which is 100 wide, so it
    // counts as a click.
    in.pointerUp(1, {705, 100});
    in.pointerDown(1, {700, 100});
    in.pointerUp(1, {300, 300});  // released elsewhere: no click
    in.pointerDown(1, {900, 100});
    in.pointerUp(1, {900, 100});
    h.world.frame(Harness::kStep);
    std::vector<std::string> events;
    // The probes' own updates and routine steps are left out, so only entries caused by input are
    // compared, in their order.
    for (const auto& j : journal())
        if (j.find("update") == std::string::npos && j.find("routine") == std::string::npos) events.push_back(j);
    const std::vector<std::string> expected = {"P.Say dragA", "P.Say dragB",   "P.Say dropB", "P.Say dropA",
                                               "P.Flag true", "C.pointerDown", "C.pointerUp"};
    EXPECT_EQ(events, expected);
    // The later press on the collider must not take the selection away from the clicked button.
    EXPECT_EQ(h.world.selectedObject(), h.world.find("ok"));
}

TEST_F(WorldTest, KeyDownIsTrueOnlyInItsFrame) {
    // The key is pressed before the frame, counts as down once that frame has run, and is cleared
    // by the next one without a release.
    h.world.input().pressKey(Key::Space);
    h.world.frame(Harness::kStep);
    EXPECT_TRUE(h.world.input().keyDown(Key::Space));
    h.world.frame(Harness::kStep);
    EXPECT_FALSE(h.world.input().keyDown(Key::Space));
}

TEST_F(WorldTest, CrossFadeIsLinearInGameTimeAndANewFadeReplacesTheOld) {
    SceneObject o = h.make("pic");
    dataOf(o).image.emplace();
    UiImage im = o.image();
    im.setDisplayedAlpha(0);
    im.crossFadeAlpha(1, 1.0);
    h.frames(1);  // t = 0
    h.frames(5);  // t = 0.5
    EXPECT_NEAR(im.displayedAlpha(), 0.5, 1e-5);
    im.crossFadeAlpha(0, 0.5);  // from 0.5 down to 0 over 0.5 s
    h.frames(2);
    // The new fade starts from the displayed 0.5, and after two frames has done 0.2 of its 0.5 s:
    // 0.5 - 0.5 * 0.4 = 0.3. Had the old fade gone on, the value would be 0.7.
    EXPECT_NEAR(im.displayedAlpha(), 0.3, 1e-5);  // 0.2 s of 0.5 s
    h.frames(10);
    // Ten more frames run well past the end of the fade, so the value must stop at 0 and not go
    // below it.
    EXPECT_FLOAT_EQ(im.displayedAlpha(), 0);
}

TEST_F(WorldTest, OneShotOverlaysWithoutChangingTheCurrentClip) {
    test::Recorder rec(h.world);
    SceneObject o = h.make("speaker");
    SoundPlayer p = o.addSoundPlayer();
    const SoundClip music(h.world.assets().clip("sounds/music.ogg"));
    const SoundClip click(h.world.assets().clip("sounds/click.ogg"));
    p.setClip(music);
    p.play();
    p.playOneShot(click);
    EXPECT_EQ(p.clip(), music);
    EXPECT_TRUE(p.isPlaying());
    // Asserted, because the next line reads the last event and would be undefined on an empty
    // list.
    ASSERT_EQ(rec.count(EventType::OneShot), 1);
    EXPECT_FLOAT_EQ(rec.events.back().volume, 1.0f);  // full volume scale
}

TEST_F(WorldTest, ADelayedSelfStartingSoundWaitsAndIsDroppedWhenItsObjectGoesOff) {
    test::Recorder rec(h.world);
    SceneObject word = h.make("word");
    // The object is hidden before it gets its player, so the self-starting sound cannot begin
    // until the test shows it.
    word.hide();
    SoundPlayer p = word.addSoundPlayer();
    p.setClip(SoundClip(h.world.assets().clip("sounds/kata-ibu.ogg")));
    p.setPlayOnCreate(true);
    dataOf(word).players[0].startDelay = secondsToTicks(1.2);
    h.frames(1);
    word.show();
    // The word comes on with the clock at 0, so the sound is due at 1.2 s. Eleven frames reach 1.1
    // s with nothing played, and the twelfth starts it.
    h.frames(11);  // 1.1 s later
    EXPECT_EQ(rec.count(EventType::Played, "word"), 0);
    h.frames(1);
    EXPECT_EQ(rec.count(EventType::Played, "word"), 1);
    word.hide();
    word.show();  // on again: a new wait, which going off cancels
    // Only 0.5 s of the new 1.2 s wait passes before the word goes off. The 2 s that follow would
    // be enough for the sound if the wait had not been dropped.
    h.frames(5);
    word.hide();
    h.frames(20);
    EXPECT_EQ(rec.count(EventType::Played, "word"), 1);
}

}  // namespace
}  // namespace pelita
