// Background music, button sounds, the intro video, the banner advert, and a walk through the
// shipped menus.

#include <gtest/gtest.h>

#include "media/banner_advert.h"
#include "media/intro_video.h"
#include "music_slot.h"
#include "screens/button_sounds.h"
#include "support.h"

namespace pelita {
namespace {

using nlohmann::json;
using test::Harness;

/// Scenes written inline, loaded by name, with the music slot empty for each World.
struct MusicWorld {
    Harness h;
    // Looked up when a scene is loaded, not when the builder is set, so a test can fill this after
    // construction. A name that was never put in makes at() throw.
    std::map<std::string, json> scenes;
    MusicWorld() {
        // The slot is static and outlives every World, so what an earlier test left there would
        // count as music already playing.
        MusicSlotAccess::empty();
        // The builder keeps this pointer, so a MusicWorld has to stay where it was constructed; a
        // copy would still read the scenes of the first one.
        h.world.setSceneBuilder([this](const std::string& name) -> World::SceneBuild {
            const json doc = scenes.at(name);
            // The returned function holds its own copy of the document, so it doesn't depend on
            // the map once it has been handed out.
            return [doc](World& w) {
                SceneReport report;
                SceneLibrary::buildDocument(w, doc, report);
                for (const auto& p : report.problems) ADD_FAILURE() << p;
            };
        });
    }
    // The destructor's body runs before the members go, so the slot is emptied while the World of
    // its object still exists.
    ~MusicWorld() { MusicSlotAccess::empty(); }
    // With wired false the BGM script gets an empty set of fields, so audiosaya has no value;
    // otherwise it names the object itself.
    static json musicObject(const std::string& name, bool survives, bool wired = true) {
        json o = {{"name", name}, {"sound", {{"clip", "sounds/music.ogg"}, {"loop", true}}}};
        o["scripts"] =
            json::array({{{"script", "BGM"}, {"fields", wired ? json{{"audiosaya", name}} : json::object()}}});
        // Surviving a scene load comes from a second script, jangan, and not from BGM, so a test
        // can have the music with or without it.
        if (survives) o["scripts"].push_back({{"script", "jangan"}});
        return o;
    }
    // One frame after the load is enough for the scene's music scripts to start, which is what the
    // tests count.
    void go(const std::string& name) {
        h.world.loadScene(name);
        h.frames(1);
    }
    int musicObjects() const {
        int n = 0;
        // rfind from position 0 is a prefix test: Musik, Musik1 and Musik2 all count.
        h.world.visit([&](const SceneObject& o, int) { n += o.name().rfind("Musik", 0) == 0; });
        return n;
    }
};

TEST(Music, ReenteringTheFirstSceneKeepsOneMusicObjectPlayingOn) {
    MusicWorld m;
    m.scenes["a"] = {{"objects", {MusicWorld::musicObject("Musik", true)}}};
    m.scenes["b"] = {{"objects", json::array({{{"name", "lain"}}})}};
    test::Recorder rec(m.h.world);
    m.go("a");
    // Scene b has no music of its own, so the Musik of scene a is carried through it. Going back
    // to a builds a second Musik, which finds the slot taken: one object remains and Played stays
    // at 1.
    m.go("b");
    m.go("a");
    EXPECT_EQ(m.musicObjects(), 1);
    // The one marked to survive but arriving second is destroyed all the same.
    EXPECT_EQ(rec.count(EventType::Played), 1);
}

TEST(Music, OfTwoInOneSceneTheFirstPlaysAndTheOtherGoes) {
    MusicWorld m;
    m.scenes["a"] = {{"objects", {MusicWorld::musicObject("Musik1", false), MusicWorld::musicObject("Musik2", false)}}};
    test::Recorder rec(m.h.world);
    m.go("a");
    // Neither object survives loads here, so this is only about the order within a scene: Musik1
    // takes the slot, and Musik2 is already gone at the end of the same frame without having
    // played.
    EXPECT_EQ(rec.count(EventType::Played, "Musik1"), 1);
    EXPECT_EQ(rec.count(EventType::Played, "Musik2"), 0);
    EXPECT_FALSE(m.h.world.find("Musik2"));
}

TEST(Music, WithoutSurvivingTheNextSceneStartsItsMusicAgain) {
    MusicWorld m;
    m.scenes["a"] = {{"objects", {MusicWorld::musicObject("Musik", false)}}};
    m.scenes["b"] = {{"objects", {MusicWorld::musicObject("Musik", false)}}};
    test::Recorder rec(m.h.world);
    m.go("a");
    m.go("b");
    // The Musik of scene a goes with its scene, so the slot no longer holds a living object when b
    // starts. The new Musik plays, giving two Played events but still one object.
    EXPECT_EQ(rec.count(EventType::Played, "Musik"), 2);
    EXPECT_EQ(m.musicObjects(), 1);
}

TEST(Music, AnUnwiredPlayerLeavesTheSlotForTheNextOne) {
    MusicWorld m;
    SceneObject silent = m.h.make("Musik1"), next = m.h.make("Musik2");
    next.addSoundPlayer().setClip(SoundClip(m.h.world.assets().clip("sounds/music.ogg")));
    // The script without a wire is added first, ahead of the wired one. It must neither claim the
    // slot nor be destroyed, or Musik2 would stay silent.
    m.h.add(silent, "BGM");
    test::wire(m.h.world, *m.h.add(next, "BGM"), "audiosaya", test::obj(next));
    test::Recorder rec(m.h.world);
    m.h.frames(1);
    EXPECT_TRUE(silent.alive());
    EXPECT_EQ(rec.count(EventType::Played, "Musik2"), 1);
    EXPECT_EQ(MusicSlotAccess::object(), next);
}

TEST(Music, ASlotFromAnEndedWorldCountsAsEmpty) {
    SceneObject left;
    {
        // This World ends with the block, and its destructor empties the slot, so the object is
        // copied out first and put back by hand below.
        MusicWorld first;
        first.scenes["a"] = {{"objects", {MusicWorld::musicObject("Musik", true)}}};
        first.go("a");
        left = MusicSlotAccess::object();
    }
    // Only the object goes back; bgWorld keeps the 0 that empty() gave it.
    MusicSlotAccess::leave(left);  // what an ended World left behind
    World other{WorldConfig{test::assetsDir(), std::nullopt}};
    SceneObject o = other.createObject("Musik");
    o.addSoundPlayer();
    // The object left behind must still seem to belong to some World here. If it were plainly
    // empty, the checks below would pass without testing the stale case.
    ASSERT_NE(worldOf(MusicSlotAccess::object()), nullptr);
    const ScriptInfo* info = ScriptRegistry::global().find("BGM");
    Script* s = other.addScript(o, *info);
    test::wire(other, *s, "audiosaya", test::obj(o));
    other.frame(0);
    EXPECT_TRUE(o.alive());
    EXPECT_EQ(MusicSlotAccess::object(), o);
    // No MusicWorld is alive at this point to do it, and the next test may not expect a filled
    // slot.
    MusicSlotAccess::empty();
}

// --- button sounds -------------------------------------------------------------------------------

SoundClip clip(Harness& h, const std::string& name) {
    return SoundClip(h.world.assets().clip("sounds/" + name + ".ogg"));
}

TEST(ButtonSounds, HoverAndClickInOneFrameBothPlayOverOnThePlayer) {
    Harness h;
    SceneObject b = h.make("Tombol");
    // The player starts with a different clip from the two effects, so the last check can tell
    // playing over it from replacing its clip.
    b.addSoundPlayer().setClip(clip(h, "music"));
    auto* s = static_cast<btnF*>(h.add(b, "btnF"));
    test::wire(h.world, *s, "myFx", test::obj(b));
    test::wire(h.world, *s, "hoverFx", test::clip(clip(h, "hover")));
    test::wire(h.world, *s, "clickFx", test::clip(clip(h, "click")));
    // The start hooks run before the recorder is attached, so the first two events are those of
    // the two direct calls below.
    h.frames(1);
    test::Recorder rec(h.world);
    s->HoverSound();
    s->ClickSound();
    ASSERT_EQ(rec.count(EventType::OneShot, "Tombol"), 2);
    EXPECT_EQ(rec.events[0].clip->name, "hover");
    EXPECT_EQ(rec.events[1].clip->name, "click");
    EXPECT_EQ(b.soundPlayer().clip().name(), "music");  // the current clip stays
}

TEST(ButtonSounds, ClickSoundPlaysOncePerClickThroughTheFirstPlayerNeverOnCreate) {
    // Without a player the script adds one, for a count of 1. With one already there it still adds
    // another, for a count of 2, yet uses the older one at index 0.
    for (bool hadPlayer : {false, true}) {
        Harness h;
        SceneObject b = h.make("Tombol", {300, 300});
        b.setSize({200, 120});
        dataOf(b).button.emplace();
        // Set to play on create on purpose: the script has to switch this off, or the button would
        // sound as its scene opens.
        if (hadPlayer) b.addSoundPlayer().setPlayOnCreate(true);
        Script* s = h.add(b, "cliksound");
        test::wire(h.world, *s, "sound", test::clip(clip(h, "click")));
        // Attached before the first frame, so a sound made at the start would show up in the zero
        // count below.
        test::Recorder rec(h.world);
        h.frames(1);
        EXPECT_EQ(b.soundPlayerCount(), hadPlayer ? 2 : 1);
        EXPECT_EQ(b.soundPlayer(0).clip().name(), "click");
        EXPECT_FALSE(b.soundPlayer(0).playOnCreate());
        EXPECT_EQ(rec.count(EventType::OneShot) + rec.count(EventType::Played), 0);
        // Both clicks are queued before a single frame, so two sounds are expected from that
        // frame, not one.
        for (int i = 0; i < 2; ++i) {
            h.world.input().pointerDown(1, {300, 300});
            h.world.input().pointerUp(1, {300, 300});
        }
        h.frames(1);
        int first = 0;
        // Counts only the shots of player 0. With the total also at 2, this shows that the second
        // player, where there is one, made no sound.
        for (const auto& e : rec.events) first += e.type == EventType::OneShot && e.player == 0;
        EXPECT_EQ(first, 2) << hadPlayer;
        EXPECT_EQ(rec.count(EventType::OneShot), 2);
    }
}

// --- video ------------------------------------------------------------------------------------

TEST(IntroVideo, AsksForPreparationOnceAndNeverToPlay) {
    // A video that gets ready at once and one that never does (its file is not there).
    for (const char* prepare : {"video/intro.webm", "video/none.webm"}) {
        Harness h;
        SceneObject v = h.make("Video");
        dataOf(v).video.emplace();
        dataOf(v).video->video = prepare;
        Script* s = h.add(v, "vidoea");
        test::wire(h.world, *s, "videoPlayer", test::obj(v));
        h.frames(1);
        EXPECT_EQ(v.video().prepareRequests(), 1);
        // Thirty more frames give the routine time to ask again. For the missing file, which never
        // gets ready, the count must stay at 1 as well.
        h.frames(30);
        EXPECT_EQ(v.video().prepareRequests(), 1) << prepare;
        EXPECT_EQ(v.video().playRequests(), 0);
        EXPECT_FALSE(h.world.nextWakeTicks().has_value());  // the routine has ended
    }
}

// --- advert -----------------------------------------------------------------------------------

struct AdvertRig {
    Harness h;
    // Owned by the World once setAdvert has taken it, so it is valid only as long as h.
    advert::ScriptedService* sdk = nullptr;
    AdvertRig() {
        auto fake = std::make_unique<advert::ScriptedService>();
        // Taken before the move, since fake is null afterwards.
        sdk = fake.get();
        h.world.setAdvert(std::move(fake));
    }
    // Each call makes a new Iklan object and runs one frame, in which the script creates its
    // banner and loads it. The returned pointer is not to be used after that object is destroyed.
    ads* enter() {
        SceneObject o = h.make("Iklan");
        auto* a = static_cast<ads*>(h.add(o, "ads"));
        h.frames(1);
        return a;
    }
};

// The request is for children, with no personalised adverts, and asks for nothing else.
TEST(BannerAdvert, InitialisesCreatesATopBannerAndLoadsWithARequestForChildren) {
    AdvertRig rig;
    const auto settings = AdvertSettings::load(rig.h.world.assets());
    rig.enter();
    // The whole list is compared, so an extra call or a changed order fails too. The ids come from
    // the same settings the script reads, which keeps them out of the test.
    EXPECT_EQ(rig.sdk->calls,
              (std::vector<std::string>{"initialise " + settings.appId, "initialise callback",
                                        "createBanner " + settings.bannerId + " 320x50 top",
                                        "load " + settings.bannerId + " child-directed non-personalised"}));
    // The callback does nothing, whenever it comes.
    const auto before = rig.h.log();
    rig.sdk->callbacks.at(0)(advert::ServiceReady{true});
    EXPECT_EQ(rig.h.log(), before);
}

TEST(BannerAdvert, AFailedLoadIsLoggedWithTheMessageAndPlayGoesOn) {
    AdvertRig rig;
    // Set before enter(), because the load already happens in the frame that enter() runs.
    rig.sdk->failLoadsWith = "Network Error";
    rig.enter();
    EXPECT_TRUE(rig.h.logged("HandleFailedToReceiveAd event received with message: Network Error"));
    // A failed load is an ordinary log line and must not count as an error.
    EXPECT_EQ(rig.h.world.log().errorCount(), 0);
}

TEST(BannerAdvert, EachEventWritesItsOwnLine) {
    AdvertRig rig;
    ads* a = rig.enter();
    const auto& banner = *a->bannerView;
    banner.reportLoaded();
    banner.reportOpened();
    banner.reportClosed();
    banner.reportLeftApp();
    banner.reportFailed("x");
    const auto log = rig.h.log();
    // Guards the step back of five from the end. Only the last five lines are compared, since
    // creating the banner may have logged something earlier.
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(log.end() - 5, log.end()),
              (std::vector<std::string>{"HandleAdLoaded event received", "HandleAdOpened event received",
                                        "HandleAdClosed event received", "HandleAdLeavingApplication event received",
                                        "HandleFailedToReceiveAd event received with message: x"}));
}

TEST(BannerAdvert, EveryEntryMakesOneMoreBannerAndABannerOutlivesItsScript) {
    AdvertRig rig;
    ads* first = rig.enter();
    // Copied out while the script is alive; after destroy() and the next frame, first can no
    // longer be read.
    auto old = first->bannerView;
    first->self().destroy();
    rig.h.frames(1);
    rig.enter();
    EXPECT_EQ(rig.sdk->banners.size(), 2u);
    // The banner stays with the network, and what it reports is heard after its script ended.
    old->reportLoaded();
    EXPECT_EQ(rig.h.log().back(), "HandleAdLoaded event received");
}

TEST(BannerAdvert, TheDesktopNetworkFailsFromItsOwnThreadInThePlayer) {
    Harness h;
    auto desktop = std::make_unique<advert::DesktopService>(advert::DesktopService::Answers::OwnThread);
    auto* sdk = desktop.get();
    h.world.setAdvert(std::move(desktop));
    test::Recorder rec(h.world);
    h.add(h.make("Iklan"), "ads");
    h.frames(1);
    // Waits for the service's thread to finish, so the line is certain to be in the log before it
    // is looked for.
    sdk->join();
    EXPECT_TRUE(h.logged(std::string("HandleFailedToReceiveAd event received with message: ") +
                         advert::DesktopService::kNoNetwork));
    // The log has the line at once, but the observers get their event only in the next frame, so
    // the count goes from 0 to 1 below.
    EXPECT_EQ(rec.count(EventType::LogLine), 0);  // the observers hear of it on the frame's thread
    h.frames(1);
    EXPECT_EQ(rec.count(EventType::LogLine), 1);
}

TEST(BannerAdvert, TheHeadlessDesktopNetworkAnswersInTheNextFrame) {
    Harness h;  // the World's own network: answers in game time
    test::Recorder rec(h.world);
    h.add(h.make("Iklan"), "ads");
    h.frames(1);
    EXPECT_EQ(rec.count(EventType::LogLine), 0);
    const std::uint64_t asked = h.world.frameCount();
    h.frames(1);
    // An assertion that stops the test, because the next line reads the last event.
    ASSERT_EQ(rec.count(EventType::LogLine), 1);
    EXPECT_EQ(rec.events.back().text, std::string("HandleFailedToReceiveAd event received with message: ") +
                                          advert::DesktopService::kNoNetwork);
    EXPECT_EQ(h.world.frameCount(), asked + 1);
}

// --- the shipped menus ------------------------------------------------------------------------

TEST(MenuWalk, SplashToMainToASelectionToABoardAndBackToMain) {
    // A plain Harness doesn't touch the slot as MusicWorld does, so the test empties it itself,
    // here and at the end.
    MusicSlotAccess::empty();
    Harness h;
    h.world.setAdvert(std::make_unique<advert::ScriptedService>());
    SceneLibrary library(test::assetsDir());
    library.attach(h.world);
    std::vector<std::string> loaded;
    struct Loads : WorldObserver {
        std::vector<std::string>* out;
        void onEvent(const WorldEvent& e) override {
            if (e.type == EventType::LoadDone) out->push_back(e.text);
        }
    } watch;
    watch.out = &loaded;
    h.world.addObserver(&watch);
    // Taps the object's own position, and first checks that it is active, so a button on a closed
    // panel is reported by its path.
    auto tap = [&](const std::string& path) {
        SceneObject o = h.world.find(path);
        ASSERT_TRUE(o.activeInHierarchy()) << path;
        const Vec2 at = o.position().xy();
        h.world.input().pointerDown(1, at);
        h.world.input().pointerUp(1, at);
        // Two frames are enough for the tap to be handled and for a scene it asks for to be
        // loaded; the scene's name is checked straight afterwards.
        h.frames(2);
    };
    h.world.store().setInt("intro_seen", 1);  // a later start: the splash goes on to the menu
    h.world.loadScene("splash");
    h.frames(25);
    ASSERT_EQ(h.world.sceneName(), "main");
    tap("Menu/belajar/keBermain");  // the menu opens on its learning panel
    tap("Menu/bermain/Hewan");
    ASSERT_EQ(h.world.sceneName(), "bermain");
    tap("Tombol/hal3");
    tap("Pilih/game3/Main");
    ASSERT_EQ(h.world.sceneName(), "hewan3");
    // The first Kembali leads from hewan3 to bermain, the second from there to main.
    tap("Kembali");
    tap("Kembali");
    EXPECT_EQ(loaded, (std::vector<std::string>{"splash", "main", "bermain", "hewan3", "bermain", "main"}));
    int music = 0;
    // The main scene has been entered twice by now, and there must still be a single Musik.
    h.world.visit([&](const SceneObject& o, int) { music += o.name() == "Musik"; });
    EXPECT_EQ(music, 1);
    // The observer was declared after h and so is destroyed before it; the World must let go of it
    // first.
    h.world.removeObserver(&watch);
    MusicSlotAccess::empty();
}

}  // namespace
}  // namespace pelita
