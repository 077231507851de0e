// Splash, menu panels, selection panels and scene changes.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "screens/menu_panels.h"
#include "screens/scene_change.h"
#include "screens/selection_panels.h"
#include "screens/splash.h"
#include "shipped_scene.h"
#include "support.h"

namespace pelita {
namespace {

using test::Harness;
using test::obj;

/// A script on a root object whose object fields are wired to child panels of the same names.
struct PanelRig {
    // Declared first, so it is destroyed last: the handles below do not outlive the World they
    // refer to.
    Harness h;
    SceneObject root;
    Script* script = nullptr;
    // A std::map walks its keys in alphabetical order, not in field order. Tests that care about
    // the order of calls walk their own list of fields instead.
    std::map<std::string, SceneObject> panels;

    // The panel named by `skip` is still made and can be looked up in `panels`, but its field
    // stays unwired. The test can then see what a call does when it comes to that field.
    PanelRig(const std::string& name, const std::vector<std::string>& fields, const std::string& skip = "") {
        root = h.make("Layar");
        script = h.add(root, name);
        for (const auto& f : fields) {
            panels[f] = h.make(f, {}, root);
            if (f != skip) test::wire(h.world, *script, f, obj(panels[f]));
        }
    }
    /// The (panel, shown) sets of the calls made by `fn`, in order.
    std::vector<std::pair<std::string, bool>> calls(const std::function<void()>& fn) {
        // The recorder lives only for this call, so events from the setup before it are not in the
        // result.
        test::Recorder rec(h.world);
        // Running through guarded lets a call that meets an unwired field end there while the test
        // goes on.
        h.world.guarded(*script, "test", fn);
        std::vector<std::pair<std::string, bool>> out;
        for (std::size_t i = 0; i < rec.events.size(); ++i) {
            const auto type = rec.events[i].type;
            // Paths start with "Layar/", which is six characters long, so "Layar/menu" becomes
            // "menu". `fn` must not show or hide the root itself: its path has only five
            // characters and substr(6) would throw.
            if (type == EventType::Shown || type == EventType::Hidden)
                out.emplace_back(h.world.pathOf(rec.events[i].object).substr(6), type == EventType::Shown);
        }
        return out;
    }
};

/// Every scene load asked for, as "name@ticks".
struct LoadWatch : WorldObserver {
    // The World is given a pointer to this object, and the destructor takes it back. The watch
    // must therefore be destroyed before the World, which declaring it after the Harness ensures.
    explicit LoadWatch(World& w) : world(w) { world.addObserver(this); }
    ~LoadWatch() override { world.removeObserver(this); }
    void onEvent(const WorldEvent& e) override {
        // Ticks are microseconds: a load asked for at 2.0 s is noted as "main@2000000".
        if (e.type == EventType::LoadRequested) seen.push_back(e.text + "@" + std::to_string(world.now()));
    }
    World& world;
    std::vector<std::string> seen;
};

using Calls = std::vector<std::pair<std::string, bool>>;
// One call on one script and the panel settings it must make. The order in `calls` is part of what
// is tested.
struct PanelCase {
    std::string script;
    std::vector<std::string> fields;
    std::string what;  // "start" or a handler's name
    Calls calls;
};

// The panels are set with their flags first at the opposite value, so every call shows up as an
// event: a call that leaves a flag as it was emits nothing.
class PanelTable : public ::testing::TestWithParam<PanelCase> {};

TEST_P(PanelTable, SetsTheNamedPanelsInOrder) {
    const PanelCase& c = GetParam();
    PanelRig rig(c.script, c.fields);
    rig.h.frames(1);  // start hooks
    // Panels that a case does not list, such as "mulai" under "bermian", keep the state the start
    // hook gave them. A call that changed one of them would turn up as an extra event and fail the
    // comparison.
    for (const auto& [panel, on] : c.calls) rig.panels[panel].setActive(!on);
    const ScriptInfo& info = rig.script->info();
    // Handlers are looked up by name, as the strings in the table are spelled. "start" is not
    // looked up among them: the hook is called directly, a second time after the one in the first
    // frame.
    const auto calls = rig.calls([&] {
        if (c.what == "start")
            rig.script->start();
        else
            info.handler(c.what)->call(*rig.script, false, "");
    });
    EXPECT_EQ(calls, c.calls);
    // Twice in a row gives the same state.
    std::map<std::string, bool> once;
    // The flags are compared here and not the events, since a repeated call that changes nothing
    // emits none.
    for (auto& [n, p] : rig.panels) once[n] = p.shown();
    rig.calls([&] { c.what == "start" ? rig.script->start() : info.handler(c.what)->call(*rig.script, false, ""); });
    for (auto& [n, p] : rig.panels) EXPECT_EQ(p.shown(), once[n]) << n;
}

// These are the object fields wired for each script. "keluarku" appears in no case's calls, yet it
// is wired like the others, so a call that changed it would be seen.
const std::vector<std::string> kGabung = {"menu", "belajar", "bermain"};
const std::vector<std::string> kPengtrn = {"mulai", "menuku", "belajarku", "bermain", "keluarku", "hilang", "daftar1"};
const std::vector<std::string> kGanda = {"lanjutscene", "keluarku", "kembali"};
const std::vector<std::string> kTutor = {"mulai", "tutorial"};
const std::vector<std::string> kTutorrrr = {"mulai", "tutorial", "hilang"};

// Cases may agree in their flags and differ in order: "start" and "Mulai" of pengtrn set the same
// six panels to the same values, but one begins with "mulai" and the other with "daftar1". The
// second string of a case must be spelled exactly as the handler is registered, and it also
// becomes part of the test's name.
INSTANTIATE_TEST_SUITE_P(
    MenuPanels, PanelTable,
    ::testing::Values(
        PanelCase{"GABUNGGGG", kGabung, "start", {{"menu", false}, {"belajar", true}, {"bermain", false}}},
        PanelCase{"GABUNGGGG", kGabung, "Bermain", {{"bermain", true}, {"belajar", false}, {"menu", false}}},
        PanelCase{"GABUNGGGG", kGabung, "Belajar", {{"belajar", true}, {"bermain", false}, {"menu", false}}},
        PanelCase{"GABUNGGGG", kGabung, "keluar", {{"menu", true}, {"bermain", false}, {"belajar", false}}},
        PanelCase{"pengtrn",
                  kPengtrn,
                  "start",
                  {{"mulai", true},
                   {"hilang", true},
                   {"daftar1", true},
                   {"menuku", false},
                   {"bermain", false},
                   {"belajarku", false}}},
        PanelCase{"pengtrn",
                  kPengtrn,
                  "Mulai",
                  {{"daftar1", true},
                   {"mulai", true},
                   {"hilang", true},
                   {"menuku", false},
                   {"bermain", false},
                   {"belajarku", false}}},
        PanelCase{"pengtrn",
                  kPengtrn,
                  "MenuKu",
                  {{"daftar1", false},
                   {"mulai", false},
                   {"hilang", true},
                   {"menuku", true},
                   {"bermain", false},
                   {"belajarku", false}}},
        PanelCase{"pengtrn",
                  kPengtrn,
                  "bermian",
                  {{"daftar1", false}, {"hilang", false}, {"menuku", false}, {"bermain", true}, {"belajarku", false}}},
        PanelCase{"pengtrn",
                  kPengtrn,
                  "belajar",
                  {{"daftar1", false}, {"hilang", false}, {"menuku", false}, {"bermain", false}, {"belajarku", true}}},
        PanelCase{"pengtrn",
                  kPengtrn,
                  "Keluarku",
                  {{"daftar1", false},
                   {"hilang", true},
                   {"mulai", false},
                   {"menuku", true},
                   {"bermain", false},
                   {"belajarku", false}}},
        PanelCase{"ganda", kGanda, "start", {{"lanjutscene", false}, {"kembali", true}}},
        PanelCase{"ganda", kGanda, "lanjut", {{"lanjutscene", true}, {"kembali", false}}},
        PanelCase{"ganda", kGanda, "kembalii", {{"lanjutscene", false}, {"kembali", true}}},
        PanelCase{"tutor", kTutor, "start", {{"tutorial", true}, {"mulai", false}}},
        PanelCase{"tutor", kTutor, "Tutorail", {{"tutorial", true}, {"mulai", false}}},
        PanelCase{"tutor", kTutor, "milai", {{"tutorial", false}, {"mulai", true}}},
        PanelCase{"tutorrrr", kTutorrrr, "start", {{"tutorial", true}, {"hilang", true}, {"mulai", false}}},
        PanelCase{"tutorrrr", kTutorrrr, "Tutorail", {{"tutorial", true}, {"mulai", false}}},
        PanelCase{"tutorrrr", kTutorrrr, "milai", {{"tutorial", false}, {"mulai", true}, {"hilang", false}}}),
    [](const auto& p) { return p.param.script + "_" + p.param.what; });

TEST(MenuPanels, AnUnwiredPanelEndsTheCallThereAndKeepsTheEarlierOnes) {
    // The start hook sets "mulai", "hilang" and "daftar1" before it comes to "menuku", so these
    // three are already shown when the call ends.
    PanelRig rig("pengtrn", kPengtrn, "menuku");
    rig.h.frames(1);
    EXPECT_TRUE(rig.h.logged("pengtrn.start: field 'menuku' is not wired")) << rig.h.log().back();
    for (const char* p : {"mulai", "hilang", "daftar1"}) EXPECT_TRUE(rig.panels[p].shown()) << p;
    // Both panels are set against what bermian would give them. If the call went on past "menuku",
    // "bermain" would show and "belajarku" would be hidden, and the checks below would notice.
    rig.panels["bermain"].hide();
    rig.panels["belajarku"].show();
    // bermian sets "daftar1" and "hilang" before "menuku", so "hilang" does go off. The cast holds
    // because the rig was made with the script of that name.
    rig.h.world.guarded(*rig.script, "bermian", [&] { static_cast<pengtrn*>(rig.script)->bermian(); });
    EXPECT_FALSE(rig.panels["hilang"].shown());
    EXPECT_FALSE(rig.panels["bermain"].shown());  // after the unwired panel: not reached
    EXPECT_TRUE(rig.panels["belajarku"].shown());
}

TEST(MenuPanels, PlayingOrLearningFromTheStartPanelLeavesTheStartPanelShowing) {
    // The start hook shows "mulai", and neither handler sets it. Each handler gets a rig of its
    // own, so the first cannot affect what the second finds.
    for (const char* handler : {"bermian", "belajar"}) {
        PanelRig rig("pengtrn", kPengtrn);
        rig.h.frames(1);
        rig.script->info().handler(handler)->call(*rig.script, false, "");
        EXPECT_TRUE(rig.panels["mulai"].shown()) << handler;
    }
}

TEST(MenuPanels, TutorialAgainAfterStartLeavesTheCompanionHidden) {
    PanelRig rig("tutorrrr", kTutorrrr);
    rig.h.frames(1);
    auto* t = static_cast<tutorrrr*>(rig.script);
    // The start hook shows "hilang" and milai hides it. Tutorail sets only the other two panels,
    // so it does not bring "hilang" back, and the screen differs from the one after the start.
    t->milai();
    t->Tutorail();
    EXPECT_TRUE(rig.panels["tutorial"].shown());
    EXPECT_FALSE(rig.panels["mulai"].shown());
    EXPECT_FALSE(rig.panels["hilang"].shown());
}

TEST(MenuPanels, PopupGivesBothObjectsItsSettingOnEveryPress) {
    for (bool aktif : {true, false}) {
        Harness h;
        SceneObject button = h.make("Tombol", {640, 360});
        // The press is aimed at the button's own position, and it needs both the collider and a
        // size to land on something.
        dataOf(button).collider = true;
        button.setSize({200, 200});
        SceneObject a = h.make("PopUp"), b = h.make("PopUp1");
        // One object starts opposite to the setting and the other already has it, so a script that
        // toggled would get the second one wrong.
        a.setActive(!aktif);
        b.setActive(aktif);  // one already in the wanted state
        Script* s = h.add(button, "popup");
        test::wire(h.world, *s, "PopUp", obj(a));
        test::wire(h.world, *s, "PopUp1", obj(b));
        test::wire(h.world, *s, "aktif", WireValue{.flag = aktif});
        h.frames(1);
        // The second press finds both objects already as wanted. It must leave them so and not
        // turn them back.
        for (int press = 0; press < 2; ++press) {
            h.world.input().pointerDown(1, {640, 360});
            h.world.input().pointerUp(1, {640, 360});
            h.frames(1);
            EXPECT_EQ(a.shown(), aktif);
            EXPECT_EQ(b.shown(), aktif);
        }
    }
}

TEST(MenuPanels, RandomPanelShowsExactlyOneAndEachAboutAThird) {
    Harness h;
    // Indexed directly by curIndex from 1 to 3, so element 0 stays unused.
    int seen[4] = {};
    for (int run = 0; run < 600; ++run) {
        SceneObject root = h.make("Acak");
        auto* s = static_cast<ngetestdoang*>(h.add(root, "ngetestdoang"));
        SceneObject g[3] = {h.make("g1", {}, root), h.make("g2", {}, root), h.make("g3", {}, root)};
        for (int i = 0; i < 3; ++i) test::wire(h.world, *s, "game" + std::to_string(i + 1), obj(g[i]));
        // 7 lies outside the range the script may choose from, so a value from 1 to 3 afterwards
        // can only have been set by the script.
        test::wire(h.world, *s, "curIndex", WireValue{.number = 7});
        h.frames(1);
        // These assertions must come before the count below, which would otherwise write outside
        // the array for a value such as 7.
        ASSERT_GE(s->curIndex, 1);
        ASSERT_LE(s->curIndex, 3);
        ++seen[s->curIndex];
        // The index counts from 1 and the array from 0: with curIndex 2 only g[1], the panel "g2",
        // may show.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(g[i].shown(), i + 1 == s->curIndex);
        // Taking the panels away keeps the 600 runs from piling up in the one World they share.
        root.destroy();
    }
    // 200 is a third of 600. With an even choice the standard deviation is about 11.5, so a margin
    // of 50 is more than four of them and chance alone will hardly break it.
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(seen[i], 200, 50) << i;
}

// --- selection panels ---------------------------------------------------------------------------

struct SelectionCase {
    std::string script;
    std::vector<std::string> panels;
    // The one panel that shows after the start hook.
    std::string opening;
};

class SelectionPanels : public ::testing::TestWithParam<SelectionCase> {};

std::vector<std::string> gamePanels() {
    std::vector<std::string> v;
    for (int i = 1; i <= 8; ++i) v.push_back("game" + std::to_string(i));
    return v;
}

TEST_P(SelectionPanels, EveryHandlerSetsEveryPanelInFieldOrderLeavingOnlyItsOwn) {
    const auto& c = GetParam();
    PanelRig rig(c.script, c.panels);
    rig.h.frames(1);
    for (const auto& p : c.panels) EXPECT_EQ(rig.panels[p].shown(), p == c.opening) << p;
    for (const auto& chosen : c.panels) {
        // The handler's name comes from the panel's: "game3" loses its first letter and gets a
        // capital, giving "Game3". "tutorial" does not follow this pattern, so its handler is
        // spelled out.
        const std::string handler = chosen == "tutorial" ? "Tutorail" : "G" + chosen.substr(1);
        // Flip every panel so that each of the handler's calls is seen.
        for (auto& [n, p] : rig.panels) p.setActive(n != chosen);
        const auto calls = rig.calls([&] { rig.script->info().handler(handler)->call(*rig.script, false, ""); });
        // Built from the list of fields and not from the map, because the order counts. For
        // sceneku the field "tutorial" comes first, while the map would put it last.
        Calls want;
        for (const auto& p : c.panels) want.emplace_back(p, p == chosen);
        EXPECT_EQ(calls, want) << handler;
        // The button of the panel that already shows leaves the screen as it is.
        EXPECT_TRUE(rig.calls([&] { rig.script->info().handler(handler)->call(*rig.script, false, ""); }).empty());
    }
}

TEST_P(SelectionPanels, AnUnwiredPanelEndsTheHandlerAtItsTurn) {
    const auto& c = GetParam();
    // "game3" lies between the first fields and "game5", so the handler has to stop before it
    // reaches the panel it is named for.
    PanelRig rig(c.script, c.panels, "game3");
    rig.h.frames(1);
    // All panels show beforehand, so a hidden one afterwards was reached by the handler, and one
    // still showing after "game3" was not hidden.
    for (auto& [n, p] : rig.panels) p.show();
    rig.h.world.guarded(*rig.script, "Game5",
                        [&] { rig.script->info().handler("Game5")->call(*rig.script, false, ""); });
    // Turns false at "game3". For makanan, game1 and game2 must be hidden and game4 to game8 must
    // still show.
    bool before = true;
    for (const auto& p : c.panels) {
        if (p == "game3") {
            before = false;
            continue;
        }
        EXPECT_EQ(rig.panels[p].shown(), !before) << p;  // earlier ones set off, later ones untouched
    }
}

// The first list is built in a lambda called on the spot, since "tutorial" has to go in front of
// the eight game panels.
INSTANTIATE_TEST_SUITE_P(Screens, SelectionPanels,
                         ::testing::Values(SelectionCase{"sceneku",
                                                         [] {
                                                             auto v = gamePanels();
                                                             v.insert(v.begin(), "tutorial");
                                                             return v;
                                                         }(),
                                                         "tutorial"},
                                           SelectionCase{"makanan", gamePanels(), "game1"}),
                         [](const auto& p) { return p.param.script; });

// --- splash -----------------------------------------------------------------------------------

struct SplashRig {
    Harness h;
    SceneObject splash = h.make("Splash");
    // Needs the World of `h`, so it stands after it. It is also destroyed first, while the World
    // can still take it off its list of observers.
    LoadWatch loads{h.world};
    explicit SplashRig(bool wired = true) {
        // The image part must exist before image() is used on the next line.
        dataOf(splash).image.emplace();
        splash.image().setColor({1, 1, 1, 1});
        Script* s = h.add(splash, "kontrolsplash");
        if (wired) test::wire(h.world, *s, "splashImage", obj(splash));
        test::wire(h.world, *s, "loadLevel", WireValue{.text = "main"});
    }
};

TEST(VolumeChoice, TheParentsCornerMarksTheStoredVolumeHeldFrom0To100) {
    // The stored number is any 32-bit one the file had, not only what a button wrote.
    struct Case {
        std::optional<std::int32_t> stored;
        const char* marked;
    };
    // Nothing stored marks v100. 60 marks v50, values below 0 mark v0 and a huge one marks v100.
    // INT32_MIN is the hardest of them: taking even 50 from it overflows in 32 bits.
    for (const Case c : {Case{std::nullopt, "v100"}, Case{0, "v0"}, Case{60, "v50"}, Case{INT32_MIN, "v0"},
                         Case{-1, "v0"}, Case{INT32_MAX, "v100"}}) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "nothing stored");
        test::ShippedScene corner("main");
        // The number is stored before the scene is loaded, so it is already there when the scene's
        // scripts start.
        if (c.stored) corner.world.store().setInt("volume_music", *c.stored);
        corner.world.loadScene("orangtua");
        corner.frames(2);
        ASSERT_EQ(corner.world.sceneName(), "orangtua");
        // The mark is compared with the position of the choice itself and not with fixed numbers,
        // so the choices can be moved in the scene without changing the test.
        EXPECT_EQ(corner.world.find("Atur/musik/tanda").position(),
                  corner.world.find(std::string("Atur/musik/pilihan/") + c.marked).position());
        EXPECT_EQ(corner.world.log().errorCount(), 0);
    }
}

TEST(Splash, FadesInOverOneAndAHalfSecondsStaysAndLoadsTheNextSceneAtTwo) {
    SplashRig rig;
    rig.h.frames(1);  // t = 0: the start hook
    EXPECT_FLOAT_EQ(rig.splash.image().displayedAlpha(), 0.0f);
    // The fade leaves the colour's own alpha at 1. Only the displayed alpha starts from 0.
    EXPECT_FLOAT_EQ(rig.splash.image().color().a, 1.0f);
    // A frame is 0.1 s and the first one ran at t = 0, so ten more end at 1.0. The fade in takes
    // 1.5 s, and 1.0 / 1.5 gives the two thirds below.
    rig.h.frames(10);  // t = 1.0
    // Two thirds of the way in when the second fade takes over.
    EXPECT_NEAR(rig.splash.image().displayedAlpha(), 2.0 / 3.0, 1e-4);
    rig.h.frames(5);  // t = 1.5
    EXPECT_NEAR(rig.splash.image().displayedAlpha(), 1.0, 1e-4);
    rig.h.frames(4);  // t = 1.9
    EXPECT_NEAR(rig.splash.image().displayedAlpha(), 1.0, 1e-4);
    // Checked one frame before the time is up, so a load that came early would be caught.
    EXPECT_FALSE(rig.h.world.loadPending());
    rig.h.frames(1);  // t = 2.0
    EXPECT_TRUE(rig.h.world.loadPending());
    EXPECT_EQ(rig.loads.seen, std::vector<std::string>{"main@2000000"});
}

TEST(Splash, WithoutItsPictureTheSplashStays) {
    SplashRig rig(false);
    // 30 frames reach t = 2.9, well past the 2.0 at which a wired splash asks for its scene.
    rig.h.frames(30);
    EXPECT_TRUE(rig.loads.seen.empty());
    EXPECT_TRUE(rig.h.logged("kontrolsplash.Start: field 'splashImage' is not wired")) << rig.h.log().back();
}

// --- scene changes ------------------------------------------------------------------------------

class ChangeMenuScene : public ::testing::TestWithParam<std::string> {};

TEST_P(ChangeMenuScene, LoadsTheNamedSceneAtOnce) {
    Harness h;
    SceneObject b = h.make("Tombol");
    dataOf(b).button.emplace();
    Script* s = h.add(b, GetParam());
    h.frames(1);
    LoadWatch loads(h.world);
    // The last argument is the text handed to the handler, here the name of the scene to load.
    s->info().handler("changemenuscene")->call(*s, false, "bermain");
    // Only the frame at t = 0 has run, and none follows the call. "@0" therefore shows that the
    // load is asked for inside the handler itself.
    EXPECT_EQ(loads.seen, std::vector<std::string>{"bermain@0"});
}

INSTANTIATE_TEST_SUITE_P(Screens, ChangeMenuScene, ::testing::Values("menutombol", "btnF", "cliksound"),
                         test::NameOfString());

TEST(SceneChange, APressOnTheBackTargetLoadsMainAtOnce) {
    Harness h;
    SceneObject t = h.make("Rumah", {100, 100});
    dataOf(t).collider = true;
    t.setSize({120, 120});
    h.add(t, "tombol");
    h.frames(1);
    LoadWatch loads(h.world);
    // The pointer is not lifted, so the load must come from the press and not from the release.
    h.world.input().pointerDown(1, {100, 100});
    h.frames(1);
    EXPECT_EQ(loads.seen, std::vector<std::string>{"main@" + std::to_string(Harness::kStep)});
}

struct TransitionRig {
    Harness h;
    SceneObject curtain = h.make("Tirai");
    test::Recorder rec{h.world};
    LoadWatch loads{h.world};
    explicit TransitionRig(bool wired = true) {
        AnimationData a;
        // The closing state lasts 1.5 s, the same time that passes between the key and the load.
        // The trigger "end" leads into it from the opening state.
        a.states = {{.name = "diam"}, {.name = "tutup", .length = 1.5}};
        a.transitions = {{.from = "diam", .trigger = "end", .to = "tutup"}};
        dataOf(curtain).animation = a;
        Script* s = h.add(curtain, "sceneTransition");
        if (wired) test::wire(h.world, *s, "transitionAnim", obj(curtain));
        test::wire(h.world, *s, "sceneName", WireValue{.text = "main"});
        // The start hooks run here at t = 0, so the first frame a test runs is at t = 0.1.
        h.frames(1);
    }
    void press() { h.world.input().pressKey(Key::Space); }
    int triggers() const { return rec.count(EventType::Trigger); }
};

TEST(SceneTransition, SpaceSetsTheTriggerAndLoadsOneAndAHalfSecondsLater) {
    TransitionRig rig;
    rig.press();
    rig.h.frames(1);  // t = 0.1
    EXPECT_EQ(rig.triggers(), 1);
    // The key was seen at 0.1, so the load is due at 0.1 + 1.5 = 1.6. This stops one frame short
    // of it.
    rig.h.frames(14);  // t = 1.5
    EXPECT_TRUE(rig.loads.seen.empty());
    rig.h.frames(1);  // t = 1.6
    EXPECT_EQ(rig.loads.seen, std::vector<std::string>{"main@1600000"});
}

TEST(SceneTransition, HeldKeyStartsOneClosingButANewKeyDownStartsAnother) {
    TransitionRig rig;
    rig.press();
    rig.h.frames(5);  // held: no new key-down
    EXPECT_EQ(rig.triggers(), 1);
    // A new key-down is sent although no release came between. The rig counts it as a second
    // press.
    rig.press();
    rig.h.frames(1);  // t = 0.6
    EXPECT_EQ(rig.triggers(), 2);
    rig.h.frames(15);
    // Each press has its own wait: 0.1 + 1.5 and 0.6 + 1.5. The second press neither cancels nor
    // delays the first load, and the first load does not stop the second.
    EXPECT_EQ(rig.loads.seen, (std::vector<std::string>{"main@1600000", "main@2100000"}));
}

TEST(SceneTransition, WithoutItsAnimationNoSceneIsLoaded) {
    TransitionRig rig(false);
    rig.press();
    // This reaches t = 3.0, long after the 1.6 at which a wired curtain would have asked for the
    // load.
    rig.h.frames(30);
    EXPECT_TRUE(rig.loads.seen.empty());
    EXPECT_TRUE(rig.h.logged("sceneTransition.LoadScane: field 'transitionAnim' is not wired")) << rig.h.log().back();
}

}  // namespace
}  // namespace pelita
