// The shipped guide scene: how it is reached from the main menu, its ways back, and that its
// pages are wired to the scripts that switch them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "music_slot.h"
#include "parents_gate.h"
#include "platform/advert.h"
#include "platform/engine/input.h"
#include "support.h"

namespace pelita {
namespace {

using test::Harness;

/// The shipped scenes in a hand-stepped World, with the scene loads and log lines it saw.
struct GuideWorld : WorldObserver {
    Harness h;
    SceneLibrary library{test::assetsDir()};
    std::vector<std::string> loaded;     // load_done, in order
    std::vector<std::string> requested;  // load_requested, as "name@ticks"
    std::vector<std::string> errors;

    explicit GuideWorld(const std::string& scene) {
        MusicSlotAccess::empty();
        // The main menu asks for a banner: a scripted network keeps the test off any real one.
        h.world.setAdvert(std::make_unique<advert::ScriptedService>());
        library.attach(h.world);
        h.world.addObserver(this);
        h.world.loadScene(scene);
        h.frames(2);
    }
    ~GuideWorld() override {
        h.world.removeObserver(this);
        MusicSlotAccess::empty();
    }
    void onEvent(const WorldEvent& e) override {
        if (e.type == EventType::LoadDone) loaded.push_back(e.text);
        if (e.type == EventType::LoadRequested) requested.push_back(e.text + "@" + std::to_string(h.world.now()));
        if (e.type == EventType::LogLine && e.value == 1) errors.push_back(e.text);
    }
    /// A press and release on the middle of the object, which must be showing.
    void tap(const std::string& path) {
        const SceneObject o = h.world.find(path);
        ASSERT_TRUE(o.activeInHierarchy()) << path;
        const Vec2 at = h.world.worldPosition(o.id()).xy();
        h.world.input().pointerDown(1, at);
        h.world.input().pointerUp(1, at);
        h.frames(2);
    }
    bool showing(const std::string& path) const { return h.world.find(path).activeInHierarchy(); }
    int objectsNamed(const std::string& name) const {
        int n = 0;
        h.world.visit([&](const SceneObject& o, int) { n += o.name() == name; });
        return n;
    }
};

// The guide is for grown-ups: the question mark of the main menu opens the parents' gate, the
// gate passed opens the parents' corner on its guide, and the corner's button the picture guide.
TEST(GuideScene, TheGuideButtonOfTheMainMenuOpensItBehindTheParentsGate) {
    GuideWorld g("main");
    g.tap("Panduan");
    ASSERT_EQ(g.loaded, (std::vector<std::string>{"main", "gerbang"}));
    const int n = test::gateNumber(g.h.world);
    g.tap(test::gateKeys(g.h.world)[static_cast<std::size_t>(n / 10)]);
    g.tap(test::gateKeys(g.h.world)[static_cast<std::size_t>(n % 10)]);
    ASSERT_EQ(g.loaded, (std::vector<std::string>{"main", "gerbang", "orangtua"}));
    EXPECT_TRUE(g.showing("Panduan/bagian1"));
    EXPECT_FALSE(g.showing("Atur"));
    g.tap("Panduan/Lihat");
    EXPECT_EQ(g.loaded, (std::vector<std::string>{"main", "gerbang", "orangtua", "panduan"}));
    EXPECT_TRUE(g.showing("Panduan/mulai"));
    // The music of the main menu plays on: the guide's own music object gives way to it.
    EXPECT_EQ(g.objectsNamed("Musik"), 1);
    EXPECT_TRUE(g.errors.empty()) << g.errors.front();
}

TEST(GuideScene, APressOnTheHomePictureGoesBackToMain) {
    GuideWorld g("panduan");
    g.tap("Panduan/mulai/Pilih");
    g.tap("Panduan/menuku/Bermain");
    g.tap("Panduan/bermain/tutorial/Mulai");
    g.tap("Panduan/bermain/mulai/Rumah");
    EXPECT_EQ(g.loaded, (std::vector<std::string>{"panduan", "main"}));
    EXPECT_TRUE(g.errors.empty()) << g.errors.front();
}

TEST(GuideScene, TheSpaceBarFadesTheGuideOutAndLoadsMainOneAndAHalfSecondsLater) {
    GuideWorld g("panduan");
    test::Recorder rec(g.h.world);
    const AnimationController curtain = g.h.world.find("Tirai").animation();
    EXPECT_EQ(curtain.state(), "idle");
    g.h.world.input().pressKey(Key::Space);
    g.h.frames(1);
    const Ticks pressed = g.h.world.now();
    ASSERT_EQ(rec.count(EventType::Trigger, "Tirai"), 1);
    EXPECT_EQ(curtain.state(), "closing");
    g.h.frames(14);
    EXPECT_EQ(g.h.world.sceneName(), "panduan");
    g.h.frames(2);
    EXPECT_EQ(g.requested,
              (std::vector<std::string>{"panduan@0", "main@" + std::to_string(pressed + secondsToTicks(1.5))}));
    EXPECT_EQ(g.loaded, (std::vector<std::string>{"panduan", "main"}));
}

TEST(GuideScene, EveryPageIsReachedByItsButtons) {
    struct Step {
        std::string tap;
        std::vector<std::string> shown, hidden;
    };
    const std::vector<Step> walk = {
        {"Panduan/mulai/OrangTua/kembali/Lanjut",
         {"Panduan/mulai/OrangTua/lanjutscene"},
         {"Panduan/mulai/OrangTua/kembali"}},
        {"Panduan/mulai/OrangTua/lanjutscene/Kembali",
         {"Panduan/mulai/OrangTua/kembali"},
         {"Panduan/mulai/OrangTua/lanjutscene"}},
        {"Tanya", {"Gelembung", "Tutup"}, {}},
        {"Tutup", {}, {"Gelembung", "Tutup"}},
        {"Panduan/mulai/Pilih", {"Panduan/menuku", "Panduan/judul"}, {"Panduan/mulai", "Panduan/daftar1"}},
        {"Panduan/menuku/Belajar",
         {"Panduan/belajarku/tutorial"},
         {"Panduan/menuku", "Panduan/judul", "Panduan/belajarku/mulai"}},
        {"Panduan/belajarku/tutorial/Mulai", {"Panduan/belajarku/mulai"}, {"Panduan/belajarku/tutorial"}},
        {"Panduan/belajarku/mulai/Lagi", {"Panduan/belajarku/tutorial"}, {"Panduan/belajarku/mulai"}},
        {"Panduan/belajarku/Kembali", {"Panduan/menuku", "Panduan/judul"}, {"Panduan/belajarku"}},
        {"Panduan/menuku/Bermain", {"Panduan/bermain/tutorial", "Panduan/bermain/hilang"}, {"Panduan/menuku"}},
        {"Panduan/bermain/tutorial/Mulai",
         {"Panduan/bermain/mulai"},
         {"Panduan/bermain/tutorial", "Panduan/bermain/hilang"}},
        // The hint beside the start button belongs to the first look at the steps only.
        {"Panduan/bermain/mulai/Lagi",
         {"Panduan/bermain/tutorial"},
         {"Panduan/bermain/mulai", "Panduan/bermain/hilang"}},
        {"Panduan/bermain/Kembali", {"Panduan/menuku"}, {"Panduan/bermain"}},
        {"Panduan/menuku/Kembali", {"Panduan/mulai", "Panduan/daftar1", "Panduan/judul"}, {"Panduan/menuku"}},
    };
    GuideWorld g("panduan");
    for (const Step& s : walk) {
        g.tap(s.tap);
        for (const auto& p : s.shown) EXPECT_TRUE(g.showing(p)) << "after " << s.tap << ": " << p;
        for (const auto& p : s.hidden) EXPECT_FALSE(g.showing(p)) << "after " << s.tap << ": " << p;
    }
    EXPECT_EQ(g.loaded, std::vector<std::string>{"panduan"});
    EXPECT_TRUE(g.errors.empty()) << g.errors.front();
}

TEST(GuideScene, OneFactOfTheDayShows) {
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        MusicSlotAccess::empty();
        Harness h;
        SceneLibrary library(test::assetsDir());
        library.attach(h.world);
        h.world.random().seed(seed);
        h.world.loadScene("panduan");
        h.frames(1);
        int shown = 0;
        for (const char* fact : {"game1", "game2", "game3"})
            shown += h.world.find(std::string("Panduan/mulai/Tahukah/") + fact).activeInHierarchy();
        EXPECT_EQ(shown, 1) << "seed " << seed;
    }
    MusicSlotAccess::empty();
}

TEST(GuideScene, CarriesEveryScriptOfTheGuide) {
    GuideWorld g("panduan");
    for (const char* name :
         {"pengtrn", "ganda", "tutor", "tutorrrr", "popup", "ngetestdoang", "sceneTransition", "tombol", "menutombol",
          "dondres", "dua22", "randomku", "iklanbroo", "transisi", "btnFX"}) {
        int carriers = 0;
        g.h.world.visit([&](const SceneObject& o, int) { carriers += g.h.world.script(o, name) != nullptr; });
        EXPECT_GE(carriers, 1) << name;
    }
}

TEST(GuideScene, MusicStartedByTheGuidePlaysOnInTheMainMenu) {
    GuideWorld g("panduan");
    test::Recorder rec(g.h.world);
    g.tap("Pulang");
    EXPECT_EQ(g.loaded, (std::vector<std::string>{"panduan", "main"}));
    EXPECT_EQ(g.objectsNamed("Musik"), 1);
    EXPECT_EQ(rec.count(EventType::Played, "Musik"), 0);  // not started again
}

}  // namespace
}  // namespace pelita
