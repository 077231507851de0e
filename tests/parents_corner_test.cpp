// The parents' corner read from a prepared store: a sticker for every finished board of each
// list, the quiz's best result as stars, the pages chosen by tabs and kept, the day's play time
// chosen and marked, and the device's lines of the corner shown on every page.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "music_slot.h"
#include "parents_gate.h"
#include "platform/advert.h"
#include "shipped_scene.h"

namespace pelita {
namespace {

using Store = std::map<std::string, std::int32_t>;

// Opens the corner's scene over a store the test prepares, and gives the tests short ways to read
// it and tap it. The store is filled before the first frames run, so the checks that follow see
// the page, marks and stickers those values lead to. A path names an object from the scene's root
// down, as in "Kemajuan/kata/rak".
struct Corner {
    test::ShippedScene scene{"orangtua"};
    /// The corner as it opens with `store`, on the page of `tab` when one is named.
    explicit Corner(const Store& store = {}, const std::string& tab = "") {
        for (const auto& [k, v] : store) scene.world.store().setInt(k, v);
        scene.frames(2);
        // With no tab named, the corner stays on the page it chose by itself, which the tests of
        // the opening page rely on.
        if (!tab.empty()) tap(tab);
    }
    World& world() { return scene.world; }
    /// The boards of a shelf whose sticker shows.
    std::vector<std::string> stuck(const std::string& shelf) {
        // Looks two levels down: the shelf's children are the boards, and a board counts when its
        // own child "stiker" is shown. Names come back in shelf order and nobody sorts them later,
        // so expected lists must be in that order too.
        std::vector<std::string> out;
        for (const SceneObject& b : world().find(shelf).children())
            for (const SceneObject& c : b.children())
                if (c.name() == "stiker" && c.shown()) out.push_back(b.name());
        return out;
    }
    // Lists the boards whether or not their sticker shows, in shelf order.
    std::vector<std::string> boards(const std::string& shelf) {
        std::vector<std::string> out;
        for (const SceneObject& b : world().find(shelf).children()) out.push_back(b.name());
        return out;
    }
    // Adds up how many of b1 to b5 are shown, not which ones. The stars count from 1, while their
    // empty places t0 to t4 count from 0.
    int stars() {
        int n = 0;
        for (int k = 1; k <= 5; ++k) n += world().find("Kemajuan/kuis/bintang/b" + std::to_string(k)).shown();
        return n;
    }
    std::string text(const std::string& path) { return world().find(path).text().text(); }
    // The finger goes down and up at once; the two frames after it let the corner act on the tap
    // before the caller looks.
    void tap(const std::string& path) {
        test::tapAt(world(), path);
        scene.frames(2);
    }
};

TEST(ParentsCorner, EveryBoardOfEachListHasItsSticker) {
    std::vector<std::string> words, animals;
    // The lists come from the shipped scenes themselves, so a new word or animal scene without a
    // board on its shelf fails here.
    for (const std::string& s : test::shippedScenes()) {
        if (s.starts_with("kata-")) words.push_back(s);
        if (s.starts_with("hewan")) animals.push_back(s);
    }
    Corner c;
    std::vector<std::string> shelfWords = c.boards("Kemajuan/kata/rak"), shelfAnimals = c.boards("Kemajuan/hewan/rak");
    // Only the shelves are sorted, as their boards may stand in any order. The comparison
    // therefore counts on shippedScenes giving its names in ascending order.
    std::sort(shelfWords.begin(), shelfWords.end());
    std::sort(shelfAnimals.begin(), shelfAnimals.end());
    EXPECT_EQ(shelfWords, words);
    EXPECT_EQ(shelfAnimals, animals);
}

// One prepared store and what the corner must make of it. The name becomes part of the test's
// name, so it must be unique and hold only letters, digits and underscores. The lines spell out
// the totals 23 and 7, so adding a board means changing them in every case.
struct StickerCase {
    const char* name;
    Store store;
    std::vector<std::string> words, animals;
    const char* wordsLine;
    const char* animalsLine;
};

class CornerStickers : public ::testing::TestWithParam<StickerCase> {};

TEST_P(CornerStickers, ShowTheFinishedBoardsOfEachList) {
    const StickerCase& c = GetParam();
    Corner corner(c.store, "Tab/kemajuan");
    EXPECT_EQ(corner.stuck("Kemajuan/kata/rak"), c.words);
    EXPECT_EQ(corner.stuck("Kemajuan/hewan/rak"), c.animals);
    EXPECT_EQ(corner.text("Kemajuan/kata/jumlah"), c.wordsLine);
    EXPECT_EQ(corner.text("Kemajuan/hewan/jumlah"), c.animalsLine);
    EXPECT_EQ(corner.world().log().errorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Prepared, CornerStickers,
    ::testing::Values(
        StickerCase{
            "nothing_finished", {}, {}, {}, "Huruf dan Kata: 0 dari 23 kata selesai", "Hewan: 0 dari 7 papan selesai"},
        StickerCase{
            "some_of_each",
            {{"selesai_kata-apel", 1}, {"selesai_kata-kambing", 1}, {"selesai_hewan3", 1}, {"selesai_hewan7", 1}},
            {"kata-apel", "kata-kambing"},
            {"hewan3", "hewan7"},
            "Huruf dan Kata: 2 dari 23 kata selesai",
            "Hewan: 2 dari 7 papan selesai"},
        // A key of another game or a zero is no sticker; a number written by hand above 1 is.
        StickerCase{"odd_values",
                    {{"selesai_kata-bus", 0},
                     {"selesai_kata-ibu", -3},
                     {"selesai_kata-jam", 7},
                     {"selesai_angka5", 1},
                     {"selesai_", 1},
                     {"kata-tas", 1}},
                    {"kata-jam"},
                    {},
                    "Huruf dan Kata: 1 dari 23 kata selesai",
                    "Hewan: 0 dari 7 papan selesai"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ParentsCorner, TheBestQuizResultShowsAsFiveStarPlaces) {
    struct Case {
        // No value means the key is never written, which must read differently from a kept 0:
        // "Belum dimainkan" against "0 dari 50 poin".
        std::optional<std::int32_t> best;
        int stars;
        const char* line;
    };
    // A star stands for ten full points, so 49 gives 4 stars and only 50 gives the fifth. Values
    // outside 0 to 50 are drawn to the nearer end: -7 shows as 0 points, INT32_MAX as 50 with five
    // stars.
    for (const Case c :
         {Case{std::nullopt, 0, "Belum dimainkan"}, Case{0, 0, "0 dari 50 poin"}, Case{10, 1, "10 dari 50 poin"},
          Case{30, 3, "30 dari 50 poin"}, Case{49, 4, "49 dari 50 poin"}, Case{50, 5, "50 dari 50 poin"},
          Case{-7, 0, "0 dari 50 poin"}, Case{INT32_MAX, 5, "50 dari 50 poin"}}) {
        SCOPED_TRACE(c.best ? std::to_string(*c.best) : "no result");
        Store s;
        if (c.best) s["skor_terbaik"] = *c.best;
        Corner corner(s, "Tab/kemajuan");
        EXPECT_EQ(corner.stars(), c.stars);
        EXPECT_EQ(corner.text("Kemajuan/kuis/jumlah"), c.line);
        // Every star has its empty place beneath it.
        for (int k = 0; k < 5; ++k)
            EXPECT_TRUE(corner.world().find("Kemajuan/kuis/tempat/t" + std::to_string(k)).shown());
    }
}

TEST(ParentsCorner, TabsShowOnePageAtATimeAndTheCornerOpensAgainOnIt) {
    const std::vector<std::string> pages = {"Atur", "Kemajuan", "Tentang", "Panduan"};
    // Paired with the pages by index: tabs[t] must open pages[t].
    const std::vector<std::string> tabs = {"Tab/atur", "Tab/kemajuan", "Tab/tentang", "Tab/panduan"};
    Corner corner;
    EXPECT_TRUE(corner.world().find("Atur").activeInHierarchy()) << "a first visit opens on the settings";
    // Visits all four pages and comes back to the settings from another page, so each is seen both
    // appearing and giving way.
    for (std::size_t t : {2u, 1u, 3u, 0u, 3u}) {
        SCOPED_TRACE(tabs[t]);
        corner.tap(tabs[t]);
        for (std::size_t p = 0; p < pages.size(); ++p)
            EXPECT_EQ(corner.world().find(pages[p]).activeInHierarchy(), p == t) << pages[p];
        EXPECT_EQ(corner.world().find("Tab/tanda").position(), corner.world().find(tabs[t]).position());
        // The kept number is the page's index plus one: Tentang, at index 2, is kept as 3.
        EXPECT_EQ(corner.world().store().getInt("orangtua_halaman"), static_cast<int>(t) + 1);
        // The device's lines and the version note belong to every page.
        EXPECT_TRUE(corner.world().find("layar").activeInHierarchy());
        EXPECT_TRUE(corner.world().find("versi").activeInHierarchy());
    }
    // 4 is index 3, the guide; a new corner opens on it without a tap.
    Corner again({{"orangtua_halaman", 4}});
    EXPECT_TRUE(again.world().find("Panduan").activeInHierarchy());
    EXPECT_FALSE(again.world().find("Atur").activeInHierarchy());
    EXPECT_EQ(again.world().find("Tab/tanda").position(), again.world().find("Tab/panduan").position());
    // A number that fits no page falls back to the settings.
    Corner odd({{"orangtua_halaman", 99}});
    EXPECT_TRUE(odd.world().find("Atur").activeInHierarchy());
}

TEST(ParentsCorner, TheDaysPlayTimeIsChosenKeptAndMarked) {
    Corner corner;
    EXPECT_EQ(corner.world().find("Atur/waktu/tanda").position(),
              corner.world().find("Atur/waktu/pilihan/m0").position())
        << "no limit when nothing is kept";
    corner.tap("Atur/waktu/pilihan/m30");
    EXPECT_EQ(corner.world().store().getInt("batas_main"), 30);
    EXPECT_EQ(corner.world().find("Atur/waktu/tanda").position(),
              corner.world().find("Atur/waktu/pilihan/m30").position());
    // Going back to no limit must overwrite the 30 kept a moment ago.
    corner.tap("Atur/waktu/pilihan/m0");
    EXPECT_EQ(corner.world().store().getInt("batas_main"), 0);
    struct Case {
        std::int32_t stored;
        const char* marked;
    };
    // A kept value need not be one of the choices: 50 is marked at m60, and the two ends of the
    // integer range still land on a choice without logging an error.
    for (const Case c :
         {Case{15, "m15"}, Case{60, "m60"}, Case{50, "m60"}, Case{INT32_MAX, "m60"}, Case{INT32_MIN, "m0"}}) {
        SCOPED_TRACE(c.stored);
        Corner kept({{"batas_main", c.stored}});
        EXPECT_EQ(kept.world().find("Atur/waktu/tanda").position(),
                  kept.world().find(std::string("Atur/waktu/pilihan/") + c.marked).position());
        EXPECT_EQ(kept.world().log().errorCount(), 0);
    }
}

// A store written before the gate, the corner's pages and the play time: it loads with every
// value as it was, the corner shows what it kept, and going through the menu, the gate and the
// corner adds only the keys of what was done there, in the same file of plain numbers.
TEST(ParentsCorner, AStoreFromBeforeLoadsUnchanged) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pelita-corner-old-store-test";
    // The folder's name is fixed, and a failed ASSERT leaves the test before the last line clears
    // it, so leftovers are removed first.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const nlohmann::json before = {{"volume_music", 50}, {"volume_voice", 0}, {"menu_panel", 2},
                                   {"intro_seen", 1},    {"skor", 40},        {"daftar_kata", 3}};
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // world opens it.
    std::ofstream(folder / "store.json") << before.dump(2) << "\n";
    {
        // The slot is reached without a world, so it is emptied before this one starts and again
        // before it ends. The block then destroys the world before the file is read back.
        MusicSlotAccess::empty();
        World world(WorldConfig{test::assetsDir(), folder});
        world.setAdvert(std::make_unique<advert::ScriptedService>());
        SceneLibrary library(test::assetsDir());
        library.attach(world);
        EXPECT_EQ(world.store().takeStartReport(), "");
        for (const auto& [key, value] : before.items()) EXPECT_EQ(world.store().getInt(key), value.get<int>()) << key;
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) world.frame(secondsToTicks(0.1));
        };
        world.loadScene("main");
        frames(3);
        test::tapAt(world, "OrangTua");
        frames(2);
        // Must hold before going on, as the number and the keys are read from the gate's own
        // objects.
        ASSERT_EQ(world.sceneName(), "gerbang");
        const int n = test::gateNumber(world);
        // For 47 this taps the key showing 4, then the one showing 7. The keys are looked up again
        // for the second digit, so their order need not stay the same between taps.
        test::tapAt(world, test::gateKeys(world)[static_cast<std::size_t>(n / 10)]);
        frames(2);
        test::tapAt(world, test::gateKeys(world)[static_cast<std::size_t>(n % 10)]);
        frames(2);
        ASSERT_EQ(world.sceneName(), "orangtua");
        EXPECT_EQ(world.find("Atur/musik/tanda").position(), world.find("Atur/musik/pilihan/v50").position());
        // The kept 0 for the voice must be marked as a choice of its own.
        EXPECT_EQ(world.find("Atur/suara/tanda").position(), world.find("Atur/suara/pilihan/v0").position());
        MusicSlotAccess::empty();
    }
    std::ifstream in(folder / "store.json");
    const nlohmann::json after = nlohmann::json::parse(in);
    // Compares the values themselves, and at() throws when a key is gone, so a lost key fails the
    // test as a changed one does.
    for (const auto& [key, value] : before.items()) EXPECT_EQ(after.at(key), value) << key;
    // The other direction: whatever was added must be a whole number under one of the four keys
    // that the gate and the corner's pages write. The play time was not touched, so its key must
    // not appear.
    for (const auto& [key, value] : after.items()) {
        EXPECT_TRUE(value.is_number_integer()) << key;
        if (!before.contains(key)) {
            EXPECT_TRUE(key == "gerbang_ke" || key == "gerbang_dari" || key == "gerbang_iklan" ||
                        key == "orangtua_halaman")
                << "a key nobody chose: " << key;
        }
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace pelita
