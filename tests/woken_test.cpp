// The woken objects: a frame steps only objects that have something to do by themselves (a
// fade, a delayed or playing sound, a burst, an animation, a voice's lowering of the rest), and
// `moving` and `nextWakeTicks` answer from them. What they do must be what a walk of every
// object did.

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/speech_duck.h"
#include "support.h"

namespace pelita {
namespace {

using test::Harness;

// Asks the table by slot alone. A look through a handle would itself wake the object, so the
// answer here is what the frames left behind.
bool woken(const World& world, const SceneObject& o) { return world.table().woken(o.id().slot); }

/// 1,000 pictures in rows, built as a scene is.
nlohmann::json stillPictures(int count) {
    nlohmann::json objects = nlohmann::json::array();
    // Fifty pictures to a row, by whole division: picture 73 is column 23 of row 1, at (500, 70).
    for (int i = 0; i < count; ++i)
        objects.push_back({{"name", "gambar" + std::to_string(i)},
                           {"position", {40 + (i % 50) * 20, 40 + (i / 50) * 30}},
                           {"size", {64, 64}},
                           {"image", "pictures/animals/bear.svg"}});
    return {{"objects", objects}};
}

TEST(WokenList, StillPicturesLeaveAFrameNothingToStep) {
    Harness h;
    h.build(stillPictures(1000));
    // The count is read after a frame, so a picture woken while it was built has had its chance to
    // fall asleep.
    h.frames(1);
    EXPECT_EQ(h.world.table().wokenCount(), 0u) << "a picture that does not fade has nothing to do";
    EXPECT_FALSE(h.world.moving());
    EXPECT_FALSE(h.world.nextWakeTicks().has_value());
}

/// One kind of per-frame work: how to make its object, how to start the work, what shows that
/// the frame did it, and how long it lasts.
struct Work {
    const char* name;
    // Must leave the object with nothing to do: the test gives it three frames and then wants it
    // asleep.
    std::function<SceneObject(Harness&)> make;
    // Has to wake the object at once, since the woken list is looked at before any frame runs.
    std::function<void(Harness&, const SceneObject&)> start;
    /// True once the frames have done the work (the fade reached its end, the sound ended...).
    std::function<bool(Harness&, const SceneObject&)> done;
    // A limit, not an exact length: the loop stops as soon as `done` holds. Work of 0.5 s takes
    // five frames and gets six; sounds that last as long as their clip get 40, which is 4 s.
    int framesToDo;  // at 0.1 s a frame
    // Only true is checked while the work runs. A false entry still has to leave `moving` false
    // once it is over.
    bool moves;      // whether it keeps a player's frames coming meanwhile
};

SceneObject withImage(Harness& h) {
    SceneObject o = h.world.createObject("gambar");
    dataOf(o).image.emplace();
    return o;
}

// The object is new, so the player just added is `players[0]`, and the speech mark is set on that
// one in its data.
SceneObject withSound(Harness& h, const char* clip, bool speech) {
    SceneObject o = h.world.createObject("suara");
    SoundPlayer p = o.addSoundPlayer();
    p.setClip(SoundClip(h.world.assets().clip(clip)));
    dataOf(o).players[0].speech = speech;
    return o;
}

/// The object's data as the World holds it, read without waking it: a look through a handle
/// would wake the object and hide a kind that fell asleep too soon.
const ObjectData& peek(const Harness& h, const SceneObject& o) { return *h.world.get(o.id()); }

const Work kWork[] = {
    {"a fade", withImage, [](Harness&, const SceneObject& o) { o.image().crossFadeAlpha(0, 0.5); },
     [](Harness& h, const SceneObject& o) {
         // The alpha is worked out for a given time and could reach 0 by the clock alone, so the
         // fade must also have been marked as finished.
         const ImageData& im = *peek(h, o).image;
         return im.alphaAt(h.world.now()) == 0 && !im.fading;
     },
     6, true},
    {"a delayed start",
     [](Harness& h) {
         // Hidden before play on create and the delay are set, so the wait of 0.5 s begins only
         // when `start` shows the object. A count of exactly one then tells that the sound
         // started, and only once.
         SceneObject o = withSound(h, "sounds/click.ogg", false);
         o.hide();
         o.soundPlayer().setPlayOnCreate(true);
         dataOf(o).players[0].startDelay = secondsToTicks(0.5);
         return o;
     },
     [](Harness&, const SceneObject& o) { o.show(); },
     [](Harness& h, const SceneObject& o) { return peek(h, o).players[0].plays == 1; }, 6, false},
    {"a sound with a known length", [](Harness& h) { return withSound(h, "sounds/fanfare.ogg", false); },
     [](Harness&, const SceneObject& o) { o.soundPlayer().play(); },
     [](Harness& h, const SceneObject& o) { return !peek(h, o).players[0].playing; }, 40, false},
    {"a voice lowering the rest", [](Harness& h) { return withSound(h, "sounds/bagus.ogg", true); },
     [](Harness&, const SceneObject& o) { o.soundPlayer().play(); },
     [](Harness& h, const SceneObject& o) {
         // Three things together: the voice has stopped, the gain for the rest is back at 1, and
         // the clip had a length, so a player with nothing to play does not pass for one that
         // finished.
         const PlayerData& p = peek(h, o).players[0];
         return !p.playing && speechDuckGain(h.world) == 1 && p.length > 0;
     },
     40, true},
    {"a burst",
     [](Harness& h) {
         // The particles are given while the object is hidden, so the burst waits for `start` to
         // show it.
         SceneObject o = h.world.createObject("percikan");
         o.hide();
         dataOf(o).particles = ParticleData{.lifetime = 0.5};
         return o;
     },
     [](Harness&, const SceneObject& o) { o.show(); },
     [](Harness& h, const SceneObject& o) {
         // Measures elapsed time against the lifetime given above; that the burst was also dropped
         // from the list is for the test to check afterwards.
         return h.world.now() - peek(h, o).particles->burstAt >= secondsToTicks(0.5);
     },
     6, true},
    {"an animation triggered",
     [](Harness& h) {
         SceneObject o = h.world.createObject("tirai");
         AnimationState close{.name = "close", .length = 0.5, .alpha = {{0, 0}, {0.5, 1}}};
         // The object rests in "idle", which has no keys and so nothing to step, until the trigger
         // "end" takes it to "close" and its half second of alpha.
         dataOf(o).animation =
             AnimationData{.states = {AnimationState{.name = "idle"}, close}, .transitions = {{"*", "end", "close"}}};
         return o;
     },
     [](Harness&, const SceneObject& o) { o.animation().setTrigger("end"); },
     [](Harness& h, const SceneObject& o) {
         return h.world.now() - peek(h, o).animation->stateStart >= secondsToTicks(0.5);
     },
     6, true},
};

class EachWork : public ::testing::TestWithParam<Work> {};

// Runs once for each entry of `kWork`. The order matters: asleep first, or being woken by `start`
// would prove nothing; then stepped until done; then asleep with no further call on the object.
TEST_P(EachWork, StartedOnASleepingObjectIsSteppedAndSleepsOnceDone) {
    const Work& w = GetParam();
    Harness h;
    h.build(stillPictures(50));
    const SceneObject o = w.make(h);
    // Making the object goes through handles, which wake it, so it needs frames to fall asleep
    // again.
    h.frames(3);
    ASSERT_FALSE(woken(h.world, o)) << "nothing to do yet";
    ASSERT_FALSE(h.world.moving());
    w.start(h, o);
    EXPECT_TRUE(woken(h.world, o));
    if (w.moves) {
        EXPECT_TRUE(h.world.moving());
    }
    for (int i = 0; i < w.framesToDo && !w.done(h, o); ++i) h.frames(1);
    EXPECT_TRUE(w.done(h, o)) << "the frames did its work";
    h.frames(3);
    EXPECT_FALSE(woken(h.world, o)) << "asleep again";
    EXPECT_FALSE(h.world.moving());
    // Covers the fifty pictures too: the work next to them must not have left one of them woken.
    EXPECT_EQ(h.world.table().wokenCount(), 0u);
}

// googletest takes only letters, digits and underscores in these names, and the entries' names
// have spaces.
INSTANTIATE_TEST_SUITE_P(WokenList, EachWork, ::testing::ValuesIn(kWork),
                         [](const auto& param) { return test::testName(param.param.name); });

TEST(WokenList, AHiddenObjectsFadeKeepsFramesComingButItsBurstDoesNot) {
    Harness h;
    SceneObject panel = h.world.createObject("panel");
    SceneObject picture = h.world.createObject("gambar", panel);
    dataOf(picture).image.emplace();
    SceneObject sparks = h.world.createObject("percikan");
    dataOf(sparks).particles = ParticleData{.lifetime = 1};
    // Hides the picture through its parent; the picture's own state is untouched.
    panel.hide();
    h.frames(2);
    picture.image().crossFadeAlpha(0, 0.5);
    EXPECT_TRUE(h.world.moving()) << "a fade ends at its time, drawn or not";
    h.frames(6);
    EXPECT_FLOAT_EQ(picture.image().displayedAlpha(), 0) << "stepped while hidden";
    EXPECT_FALSE(h.world.moving());

    sparks.hide();
    sparks.show();  // a burst
    EXPECT_TRUE(h.world.moving());
    sparks.hide();
    EXPECT_FALSE(h.world.moving()) << "a burst that is not drawn needs no frames";
    EXPECT_TRUE(woken(h.world, sparks)) << "it is still under way";
    // 1.1 s, just past the burst's lifetime of 1 s: it runs out by time although it is hidden.
    h.frames(11);
    EXPECT_FALSE(woken(h.world, sparks));
}

TEST(WokenList, AnEndedObjectLeavesTheListAndItsSlotComesBackAsleep) {
    Harness h;
    SceneObject fading = withImage(h);
    // Five seconds is far longer than the test's frames, so only `destroy` can take a fade off the
    // list.
    fading.image().crossFadeAlpha(0, 5);
    SceneObject other = withImage(h);
    other.image().crossFadeAlpha(0, 5);
    h.frames(1);
    ASSERT_EQ(h.world.table().wokenCount(), 2u);
    const std::uint32_t slot = fading.id().slot;
    fading.destroy();
    // No frame has run since `destroy`, so the object must leave the list at once; otherwise its
    // entry would pass to whoever takes the slot next.
    EXPECT_EQ(h.world.table().wokenCount(), 1u);
    const SceneObject next = h.world.createObject("baru");
    EXPECT_EQ(next.id().slot, slot) << "the freed slot is taken again";
    EXPECT_FALSE(woken(h.world, next));
    h.frames(1);
    // Taking one entry out must not lose the other.
    EXPECT_TRUE(woken(h.world, other));
}

TEST(WokenList, ACloneGoesOnWithWhatItsTemplateWasDoingAndAStillCloneSleeps) {
    Harness h;
    SceneObject fading = withImage(h);
    fading.image().setDisplayedAlpha(1);
    fading.image().crossFadeAlpha(0, 1);
    SceneObject still = withImage(h);
    h.frames(6);  // 0.5 s into the fade
    const SceneObject copy = fading.clone();
    const SceneObject stillCopy = still.clone();
    EXPECT_TRUE(woken(h.world, copy));
    h.frames(1);
    EXPECT_NEAR(copy.image().displayedAlpha(), fading.image().displayedAlpha(), 1e-6);
    EXPECT_LT(copy.image().displayedAlpha(), 0.5f) << "its fade is stepped";
    EXPECT_FALSE(woken(h.world, stillCopy));
    h.frames(6);
    // Asked before the alpha is read below, because that look through the handle would wake the
    // copy.
    EXPECT_FALSE(woken(h.world, copy)) << "its fade is over";
    EXPECT_FLOAT_EQ(copy.image().displayedAlpha(), 0);
}

TEST(WokenList, ASceneLoadWakesWhatMovesInTheNewSceneAndDropsTheOld) {
    Harness h;
    // The animation loops, so it never finishes by itself and only the change of scene can take it
    // off the list.
    const nlohmann::json ring = {
        {"name", "cincin"},
        {"animation",
         {{"states", {{{"name", "putar"}, {"length", 1}, {"loop", true}, {"scale", {{0, 1}, {1, 1.2}}}}}}}}};
    h.world.setSceneBuilder([&](const std::string& name) -> World::SceneBuild {
        nlohmann::json doc = stillPictures(200);
        if (name == "berputar") doc["objects"].push_back(ring);
        // The document is captured by value, as the returned function runs after this call has
        // ended.
        return [doc](World& w) {
            SceneReport report;
            SceneLibrary::buildDocument(w, doc, report);
        };
    });
    h.world.loadScene("berputar");
    h.frames(2);
    ASSERT_EQ(h.world.table().wokenCount(), 1u) << "the turning ring alone";
    // The count says that one object is woken, this says which one.
    EXPECT_TRUE(woken(h.world, h.world.find("cincin")));
    EXPECT_TRUE(h.world.moving());
    // A name other than "berputar" builds the 200 still pictures without the ring.
    h.world.loadScene("diam");
    h.frames(2);
    EXPECT_EQ(h.world.table().wokenCount(), 0u) << "the ring ended with its scene";
    EXPECT_FALSE(h.world.moving());
}

// No frame runs between the changes, so each answer has to be right immediately. The piece itself
// is never hidden or shown, only what it hangs under.
TEST(WokenList, WhatAnObjectShowsIsAskedAfreshWhenTheTreeChanges) {
    Harness h;
    SceneObject board = h.world.createObject("Board");
    SceneObject piece = h.world.createObject("piece", board);
    SceneObject shelf = h.world.createObject("shelf");
    EXPECT_TRUE(piece.activeInHierarchy());
    board.hide();
    EXPECT_FALSE(piece.activeInHierarchy());
    piece.setParent(shelf);
    EXPECT_TRUE(piece.activeInHierarchy());
    shelf.hide();
    EXPECT_FALSE(piece.activeInHierarchy());
    shelf.show();
    EXPECT_TRUE(piece.activeInHierarchy());
    const SceneObject prefab = h.world.createPrefab("Card");
    const SceneObject face = h.world.createObject("face", prefab);
    EXPECT_FALSE(face.activeInHierarchy()) << "a template is never shown";
    const SceneObject card = prefab.clone();
    // The clone's first child is the copy of `face`: it is shown although the one it was copied
    // from is not.
    EXPECT_TRUE(card.child(0).activeInHierarchy());
}

}  // namespace
}  // namespace pelita
