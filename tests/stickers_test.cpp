// What the child has done, shown: a finished board keeps a sticker in the store, its tile in its
// list and the home menu show it, the word boards come in sets whose last board leads to a
// sticker page with the set's one big fanfare, and a board's own finish stays small.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/engine/clip_length.h"
#include "platform/store.h"
#include "replay_run.h"
#include "run_binary.h"
#include "with_line.h"

namespace pelita {
namespace {

using nlohmann::json;

/// How many letters a word board has to drag: the one-letter board puts an "a" before "yam".
int lettersOf(const std::string& scene) {
    const std::string word = scene.substr(std::string("kata-").size());
    return static_cast<int>(word.size());
}

/// Drags every letter of a word board onto its slot, one every 20 frames from `frame`; the
/// frame after the last drag ends.
std::string spellReplay(const std::string& scene, int& frame) {
    std::ostringstream out;
    for (int k = 1; k <= lettersOf(scene); ++k) {
        const std::string n = std::to_string(k);
        out << json{{"frame", frame}, {"type", "drag"}, {"from", "Board/huruf" + n}, {"to", "Board/huruf" + n + "item"}}
                   .dump()
            << '\n';
        frame += 20;
    }
    return out.str();
}
std::string spellReplay(const std::string& scene) {
    int frame = 10;
    return spellReplay(scene, frame);
}

std::string click(int frame, const std::string& at) {
    return json{{"frame", frame}, {"type", "click"}, {"at", at}}.dump() + "\n";
}

/// The trace lines of `event` (and of `object`, when given), in order.
std::vector<json> lines(const std::vector<json>& trace, const std::string& event, const std::string& object = "") {
    std::vector<json> out;
    for (const json& l : trace)
        if (l["event"] == event && (object.empty() || l.value("object", "") == object)) out.push_back(l);
    return out;
}

/// The frame of the first line of `event` on `object`, or -1.
long long firstFrame(const std::vector<json>& trace, const std::string& event, const std::string& object) {
    const auto found = lines(trace, event, object);
    return found.empty() ? -1 : found.front()["frame"].get<long long>();
}

std::vector<json> storeWrites(const std::vector<json>& trace, const std::string& key) {
    std::vector<json> out;
    for (const json& l : lines(trace, "store_written"))
        if (l["key"] == key) out.push_back(l);
    return out;
}

/// Every clip played, as "object:clip".
std::vector<std::string> played(const std::vector<json>& trace) {
    std::vector<std::string> out;
    for (const json& l : lines(trace, "played")) out.push_back(l.value("object", "") + ":" + l.value("clip", ""));
    return out;
}

int playedClip(const std::vector<json>& trace, const std::string& clip) {
    int n = 0;
    for (const json& l : lines(trace, "played")) n += l.value("clip", "") == clip;
    return n;
}

/// The objects a sticker mark, a star of the home menu's count or of the quiz's result, came on
/// for, and that are on at the end of the run.
std::set<std::string> marksOn(const test::ReplayRun& run) {
    std::set<std::string> on;
    for (const json& l : lines(run.trace, "shown")) {
        const std::string o = l.value("object", "");
        const bool mark = o.ends_with("/stiker/bintang") || o.starts_with("Stiker/isi") ||
                          o.find("/terbaik/isi") != std::string::npos;
        if (mark && run.world->find(o).activeSelf()) on.insert(o);
    }
    return on;
}

void expectNoError(const std::vector<json>& trace) {
    for (const json& l : lines(trace, "log")) EXPECT_NE(l.value("level", ""), "error") << l.dump();
}

// ---- a board's sticker

struct KeepCase {
    std::string scene;
    bool finishedBefore;  // the store already holds the board's sticker
};
void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.scene << (c.finishedBefore ? " again" : ""); }

class BoardSticker : public ::testing::TestWithParam<KeepCase> {};

// The sticker is kept as the finish first shows and never before; a board finished again finds
// it kept and writes nothing more.
TEST_P(BoardSticker, IsKeptOnceAsTheFinishShows) {
    const KeepCase& c = GetParam();
    const std::string key = "selesai_" + c.scene;
    test::ReplaySetup setup{.seed = 1};
    if (c.finishedBefore) setup.store[key] = 1;
    const test::ReplayRun run =
        test::runReplay(c.scene, spellReplay(c.scene), 10 + 20 * lettersOf(c.scene) + 300, setup);
    const long long finish = firstFrame(run.trace, "shown", "Board/feed_benar");
    ASSERT_GE(finish, 0) << "the board was not finished";
    const std::vector<json> writes = storeWrites(run.trace, key);
    if (c.finishedBefore) {
        EXPECT_TRUE(writes.empty());
    } else {
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0]["value"], 1);
        EXPECT_GE(writes[0]["frame"].get<long long>(), finish);
        EXPECT_LE(writes[0]["frame"].get<long long>(), finish + 1) << "kept a while after the finish showed";
    }
    EXPECT_EQ(run.world->store().getInt(key), 1);
    expectNoError(run.trace);
}

INSTANTIATE_TEST_SUITE_P(Shipped, BoardSticker,
                         ::testing::Values(KeepCase{"kata-a", false}, KeepCase{"kata-jam", false},
                                           KeepCase{"kata-apel", false}, KeepCase{"kata-bunga", false},
                                           KeepCase{"kata-kambing", false}, KeepCase{"kata-apel", true}),
                         [](const auto& p) {
                             return test::testName(p.param.scene + (p.param.finishedBefore ? "_again" : ""));
                         });

/// Runs the headless game on `scene` with its store in `data`, returning its trace.
std::vector<json> runGame(const std::filesystem::path& data, const std::string& scene, int frames,
                          const std::string& replay = "") {
    const test::BinaryRun run = test::runHeadless(
        "--strict --data-dir '" + data.string() + "' --scene " + scene + " --seed 1 --frames " + std::to_string(frames),
        replay);
    EXPECT_TRUE(run.exitedWith(0)) << run.output;
    return run.trace;
}

std::vector<std::string> shownMarks(const std::vector<json>& trace) {
    std::vector<std::string> out;
    for (const json& l : lines(trace, "shown")) {
        const std::string o = l.value("object", "");
        if (o.ends_with("/stiker/bintang") || o.starts_with("Stiker/isi")) out.push_back(o);
    }
    return out;
}

// The whole way, through the store's file as the game keeps it between starts: a board finished
// by its replay, then the list and the home menu opened afresh.
TEST(BoardSticker, AfterTheBoardsReplayTheListShowsItOnTheBoardsTileAndTheMenuCountsIt) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "pelita-stickers-test";
    std::filesystem::remove_all(root);
    const std::filesystem::path data = root / "data";
    std::filesystem::create_directories(data);

    runGame(data, "kata-apel", 400, spellReplay("kata-apel"));
    EXPECT_EQ(PersistentStore(data, nullptr).getInt("selesai_kata-apel"), 1);

    EXPECT_EQ(shownMarks(runGame(data, "belajar", 30)),
              std::vector<std::string>{"Pilih/game4/kata-apel/Extra/stiker/bintang"});
    EXPECT_EQ(shownMarks(runGame(data, "main", 30)), std::vector<std::string>{"Stiker/isi1"});
    std::filesystem::remove_all(root);
}

// ---- the lists and the home menu

struct ShowCase {
    std::string name, scene;
    std::map<std::string, std::int32_t> store;
    std::set<std::string> on;
};
void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

std::map<std::string, std::int32_t> finished(const std::vector<std::string>& boards,
                                             std::map<std::string, std::int32_t> more = {}) {
    for (const std::string& b : boards) more["selesai_" + b] = 1;
    return more;
}

std::set<std::string> menuStars(int n) {
    std::set<std::string> out;
    for (int i = 1; i <= n; ++i) out.insert("Stiker/isi" + std::to_string(i));
    return out;
}

std::set<std::string> quizStars(int n) {
    std::set<std::string> out;
    for (int i = 1; i <= n; ++i) out.insert("Pilih/game8/Kuis/Extra/terbaik/isi" + std::to_string(i));
    return out;
}

const ShowCase kShowCases[] = {
    {"words_on_their_page",
     "belajar",
     finished({"kata-roti", "kata-ular", "kata-kuda", "kata-a"}, {{"daftar_kata", 7}}),
     {"Pilih/game6/kata-roti/Extra/stiker/bintang", "Pilih/game6/kata-ular/Extra/stiker/bintang",
      "Pilih/game6/kata-kuda/Extra/stiker/bintang"}},
    {"no_word_finished", "belajar", {{"daftar_kata", 7}}, {}},
    {"animal_boards_and_the_quiz",
     "bermain",
     finished({"hewan3", "hewan7"}, {{"daftar_hewan", 8}, {"skor_terbaik", 30}}),
     {"Tombol/hal3/stiker/bintang", "Tombol/hal7/stiker/bintang", "Pilih/game8/Kuis/Extra/terbaik/isi1",
      "Pilih/game8/Kuis/Extra/terbaik/isi2", "Pilih/game8/Kuis/Extra/terbaik/isi3"}},
    {"a_best_above_five_stars", "bermain", {{"daftar_hewan", 8}, {"skor_terbaik", 70}}, quizStars(5)},
    {"a_best_below_a_star", "bermain", {{"daftar_hewan", 8}, {"skor_terbaik", 9}}, {}},
    {"the_menu_counts_words_and_animals", "main",
     finished({"kata-a", "kata-api", "kata-kambing", "hewan1", "hewan5"}, {{"selesai_pasangan", 1}}), menuStars(5)},
    {"the_menu_with_every_sticker", "main",
     finished({"kata-a",    "kata-air",  "kata-api",   "kata-bus",    "kata-ibu",     "kata-jam",
               "kata-kue",  "kata-tas",  "kata-ubi",   "kata-apel",   "kata-baju",    "kata-bola",
               "kata-hati", "kata-ikan", "kata-pita",  "kata-roti",   "kata-topi",    "kata-ular",
               "kata-kuda", "kata-sapi", "kata-bunga", "kata-kucing", "kata-kambing", "hewan1",
               "hewan2",    "hewan3",    "hewan4",     "hewan5",      "hewan6",       "hewan7"}),
     menuStars(30)},
};

class StickersShown : public ::testing::TestWithParam<ShowCase> {};

TEST_P(StickersShown, AsTheStoreHoldsThem) {
    const ShowCase& c = GetParam();
    const test::ReplayRun run = test::runReplay(c.scene, "", 30, {.seed = 1, .store = c.store});
    EXPECT_EQ(marksOn(run), c.on);
    EXPECT_TRUE(storeWrites(run.trace, "skor_terbaik").empty()) << "a list only reads the best";
    expectNoError(run.trace);
}

INSTANTIATE_TEST_SUITE_P(Shipped, StickersShown, ::testing::ValuesIn(kShowCases),
                         [](const auto& p) { return p.param.name; });

// The home menu has a star's place for every board that keeps a sticker: every word board and
// every animal board the game ships.
TEST(StickersShown, TheHomeMenuHasAPlaceForEveryBoard) {
    const test::ReplayRun run = test::runReplay("main", "", 2, {.seed = 1});
    const SceneObject shelf = run.world->find("Stiker");
    ASSERT_TRUE(shelf.alive());
    int places = 0, stars = 0;
    for (const SceneObject& c : shelf.children()) {
        places += c.name().starts_with("kosong");
        stars += c.name().starts_with("isi");
    }
    int boards = 0;
    for (const std::string& name : test::shippedScenes())
        boards += name.starts_with("kata-") || name.starts_with("hewan");
    EXPECT_EQ(places, boards);
    EXPECT_EQ(stars, boards);
}

// ---- sets of word boards

/// What a scene's success feedback leads to, and the values its scripts are wired with, read
/// from the scene as the game builds it.
struct SceneFacts {
    std::string next;                          // the scene of the next arrow (Board/feed_benar/Lanjut, Tombol/Lanjut)
    std::map<std::string, json> scriptFields;  // "Script.field" -> value
};

void collect(const json& objects, const std::string& path, SceneFacts& facts) {
    for (const json& o : objects) {
        const std::string p = path.empty() ? o.value("name", "") : path + "/" + o.value("name", "");
        if ((p == "Board/feed_benar/Lanjut" || p == "Tombol/Lanjut") && o.contains("events"))
            facts.next = o["events"]["click"]["arg"];
        const json scripts = o.value("scripts", json::array());
        for (const json& s : scripts) {
            const json fields = s.value("fields", json::object());
            for (const auto& [field, value] : fields.items())
                facts.scriptFields[s["script"].get<std::string>() + "." + field] = value;
        }
        if (o.contains("children") && o["children"].is_array()) collect(o["children"], p, facts);
    }
}

SceneFacts factsOf(SceneLibrary& library, const std::string& scene) {
    SceneReport report;
    const json* doc = library.expanded(scene, report);
    EXPECT_NE(doc, nullptr) << scene;
    SceneFacts facts;
    if (doc) collect((*doc)["objects"], "", facts);
    return facts;
}

/// The boards of each page of the word list, in the order they stand there.
std::vector<std::vector<std::string>> listPages(SceneLibrary& library) {
    SceneReport report;
    const json* doc = library.expanded("belajar", report);
    std::vector<std::vector<std::string>> pages;
    if (!doc) return pages;
    for (const json& panel : (*doc)["objects"][0]["children"]) {
        std::vector<std::string> boards;
        const json tiles = panel.value("children", json::array());
        for (const json& tile : tiles)
            if (tile.value("name", "").starts_with("kata-")) boards.push_back(tile["name"]);
        if (!boards.empty()) pages.push_back(boards);
    }
    return pages;
}

// Each page of the list is a set of three or four boards: within it the next arrow leads to the
// next board of the page, and the last leads to the set's sticker page, which holds the set's
// boards, opens the list again on the set's page and leads back to the list.
TEST(WordSets, EachPageOfTheListIsASetThatEndsOnItsStickerPage) {
    SceneLibrary library(test::assetsDir());
    const auto pages = listPages(library);
    std::set<std::string> listed, stickerPages;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::vector<std::string>& set = pages[p];
        SCOPED_TRACE("page " + std::to_string(p + 1));
        EXPECT_GE(set.size(), 3u);
        EXPECT_LE(set.size(), 4u);
        const int place = static_cast<int>(p) + 2;  // the help page is the first place
        std::string boards;
        for (std::size_t i = 0; i < set.size(); ++i) {
            listed.insert(set[i]);
            boards += (i ? " " : "") + set[i];
            SceneFacts facts = factsOf(library, set[i]);
            EXPECT_EQ(facts.scriptFields["RememberPlace.value"], place) << set[i];
            EXPECT_EQ(facts.scriptFields["KeepSticker.board"], set[i]);
            if (i + 1 < set.size()) {
                EXPECT_EQ(facts.next, set[i + 1]) << set[i];
            }
        }
        const std::string last = factsOf(library, set.back()).next;
        EXPECT_TRUE(last.starts_with("stiker-")) << set.back() << " leads to " << last;
        EXPECT_TRUE(stickerPages.insert(last).second) << last << " ends two sets";
        SceneFacts page = factsOf(library, last);
        EXPECT_EQ(page.scriptFields["StickerSheet.boards"], boards);
        EXPECT_EQ(page.scriptFields["RememberPlace.value"], place);
        EXPECT_EQ(page.next, "belajar");
    }
    std::set<std::string> shipped;
    for (const std::string& name : library.sceneNames())
        if (name.starts_with("kata-")) shipped.insert(name);
    EXPECT_EQ(listed, shipped) << "every word board stands once in the list";
}

// A set's last board, finished: its arrow opens the sticker page, where the stickers the child
// has of the set fly in while the one big fanfare plays; its arrow goes back to the list on the
// set's page, whose tiles now wear their stars.
TEST(WordSets, TheLastBoardOfASetLeadsToItsStickerPageAndBackToTheSetsPage) {
    int frame = 10;
    std::string replay = spellReplay("kata-api", frame);
    replay += click(frame + 240, "Board/feed_benar/Lanjut");
    replay += click(frame + 600, "Tombol/Lanjut");
    const test::ReplayRun run = test::runReplay("kata-api", replay, static_cast<std::uint64_t>(frame + 660),
                                                {.seed = 1, .store = finished({"kata-a"})});
    const std::vector<json> loads = lines(run.trace, "load_done");
    ASSERT_EQ(loads.size(), 3u);
    EXPECT_EQ(loads[1]["scene"], "stiker-1");
    EXPECT_EQ(loads[2]["scene"], "belajar");
    const long long pageAt = loads[1]["frame"], backAt = loads[2]["frame"];

    // On the page: the stickers of kata-a and kata-api, not of kata-air, which is not finished.
    std::vector<std::string> flown;
    for (const json& l : lines(run.trace, "trigger"))
        if (l["trigger"] == "terbang" && l["frame"].get<long long>() >= pageAt) flown.push_back(l["object"]);
    EXPECT_EQ(flown, (std::vector<std::string>{"Lembar/stiker1/gambar", "Lembar/stiker3/gambar"}));

    // One fanfare in all, the page's; the board's own finish had its chime.
    const std::vector<json> fanfares = lines(run.trace, "played", "Tamat");
    ASSERT_EQ(playedClip(run.trace, "fanfare"), 1);
    ASSERT_EQ(fanfares.size(), 1u);
    EXPECT_EQ(fanfares[0]["frame"].get<long long>(), pageAt);
    EXPECT_EQ(lines(run.trace, "played", "Board/endSound").size(), 1u);

    // Back in the list, on the set's page, with both stars.
    EXPECT_TRUE(run.world->find("Pilih/game1").activeSelf());
    EXPECT_GE(firstFrame(run.trace, "shown", "Pilih/game1/kata-api/Extra/stiker/bintang"), backAt);
    EXPECT_EQ(marksOn(run), (std::set<std::string>{"Pilih/game1/kata-a/Extra/stiker/bintang",
                                                   "Pilih/game1/kata-api/Extra/stiker/bintang"}));
    expectNoError(run.trace);
}

struct PageCase {
    std::string page;
    std::vector<std::string> boards;  // the set, in order
};
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.page; }

class StickerPage : public ::testing::TestWithParam<PageCase> {};

// Every other board of the set finished: their stickers fly in one after another, the others'
// places stay empty; the fanfare plays once as the page opens and the praise comes after it.
TEST_P(StickerPage, TheEarnedStickersFlyInOneByOneWhileTheFanfarePlaysOnce) {
    const PageCase& c = GetParam();
    std::vector<std::string> earned;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < c.boards.size(); i += 2) {
        earned.push_back(c.boards[i]);
        expected.push_back("Lembar/stiker" + std::to_string(i + 1) + "/gambar");
    }
    const test::ReplayRun run = test::runReplay(c.page, "", 360, {.seed = 1, .store = finished(earned)});

    std::vector<std::string> flown;
    std::vector<double> at;
    for (const json& l : lines(run.trace, "trigger"))
        if (l["trigger"] == "terbang") {
            flown.push_back(l["object"]);
            at.push_back(l["t"]);
        }
    EXPECT_EQ(flown, expected);
    for (std::size_t i = 1; i < at.size(); ++i) EXPECT_GT(at[i], at[i - 1] + 0.2) << "two stickers fly as one";
    for (std::size_t i = 0; i < c.boards.size(); ++i) {
        const std::string sticker = "Lembar/stiker" + std::to_string(i + 1) + "/gambar";
        const bool has = i % 2 == 0;
        EXPECT_EQ(run.world->find(sticker).activeSelf(), has) << sticker;
        EXPECT_EQ(lines(run.trace, "shown", sticker).size(), has ? 1u : 0u) << sticker;
    }

    EXPECT_EQ(played(run.trace), (std::vector<std::string>{"Tamat:fanfare", "Pujian:luar-biasa"}));
    const auto fanfare = oggVorbisLength(*GameFiles(test::assetsDir()), "sounds/fanfare.ogg");
    ASSERT_TRUE(fanfare);
    const double fanfareEnds = static_cast<double>(*fanfare) / static_cast<double>(secondsToTicks(1.0));
    EXPECT_GE(lines(run.trace, "played", "Pujian")[0]["t"].get<double>(), fanfareEnds - 1e-6);
    expectNoError(run.trace);
}

INSTANTIATE_TEST_SUITE_P(Shipped, StickerPage,
                         ::testing::Values(PageCase{"stiker-1", {"kata-a", "kata-air", "kata-api"}},
                                           PageCase{"stiker-2", {"kata-bus", "kata-ibu", "kata-jam"}},
                                           PageCase{"stiker-3", {"kata-kue", "kata-tas", "kata-ubi"}},
                                           PageCase{"stiker-4", {"kata-apel", "kata-baju", "kata-bola"}},
                                           PageCase{"stiker-5", {"kata-hati", "kata-ikan", "kata-pita"}},
                                           PageCase{"stiker-6", {"kata-roti", "kata-topi", "kata-ular", "kata-kuda"}},
                                           PageCase{"stiker-7",
                                                    {"kata-sapi", "kata-bunga", "kata-kucing", "kata-kambing"}}),
                         [](const auto& p) { return test::testName(p.param.page); });

// ---- small finishes

class SmallFinish : public ::testing::TestWithParam<std::string> {};

// A board's own finish: its chime, the praise and the word sounded out, and no fanfare.
TEST_P(SmallFinish, IsTheChimeThePraiseAndTheWordWithoutTheFanfare) {
    const std::string& scene = GetParam();
    const test::ReplayRun run =
        test::runReplay(scene, spellReplay(scene), 10 + 20 * lettersOf(scene) + 600, {.seed = 1});
    ASSERT_EQ(lines(run.trace, "shown", "Board/feed_benar").size(), 1u);
    EXPECT_EQ(playedClip(run.trace, "fanfare"), 0);
    const std::vector<json> chimes = lines(run.trace, "played", "Board/endSound");
    ASSERT_EQ(chimes.size(), 1u);
    EXPECT_EQ(chimes[0]["clip"], "ting");
    const std::vector<json> reading = lines(run.trace, "played", "Board/feed_benar/suara");
    ASSERT_FALSE(reading.empty());
    EXPECT_TRUE(reading.back()["clip"].get<std::string>().starts_with("kata-")) << "the word is said last";
    expectNoError(run.trace);
}

std::vector<std::string> wordBoards() {
    std::vector<std::string> out;
    for (const std::string& name : test::shippedScenes())
        if (name.starts_with("kata-")) out.push_back(name);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, SmallFinish, ::testing::ValuesIn(wordBoards()), test::NameOfString());

// ---- a store from before

// A store the game wrote before it kept stickers and the best quiz result: it loads with every
// value as it was, the lists and the home menu show no sticker and no star from it, and opening
// them leaves the file as it was.
TEST(OldStore, LoadsUnchangedAndShowsNoSticker) {
    const std::filesystem::path fixture = test::fixturesDir() / "store-before-stickers" / "store.json";
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "pelita-old-store-test";
    std::filesystem::remove_all(root);
    const std::filesystem::path data = root / "data";
    std::filesystem::create_directories(data);
    std::filesystem::copy_file(fixture, data / "store.json");
    const std::string before = test::testFile("fixtures/store-before-stickers/store.json");

    {
        PersistentStore store(data, nullptr);
        EXPECT_EQ(store.takeStartReport(), "");
        const json kept = json::parse(before);
        ASSERT_FALSE(kept.empty());
        for (const auto& [key, value] : kept.items()) EXPECT_EQ(store.getInt(key), value.get<int>()) << key;
        EXPECT_FALSE(store.hasKey("selesai_kata-apel"));
        EXPECT_FALSE(store.hasKey("skor_terbaik"));
    }
    for (const char* scene : {"main", "belajar", "bermain"}) {
        SCOPED_TRACE(scene);
        const std::vector<json> trace = runGame(data, scene, 60);
        ASSERT_FALSE(trace.empty());
        EXPECT_TRUE(shownMarks(trace).empty());
        for (const json& l : lines(trace, "shown"))
            EXPECT_EQ(l.value("object", "").find("/terbaik/isi"), std::string::npos) << l.dump();
        // The lists keep which of the menu's panels they were opened from, as they always did.
        for (const json& l : lines(trace, "store_written")) EXPECT_EQ(l["key"], "menu_panel") << l.dump();
    }
    // No key added, none lost, and no other value changed.
    std::ifstream in(data / "store.json", std::ios::binary);
    json after = json::parse(in);
    json kept = json::parse(before);
    after.erase("menu_panel");
    kept.erase("menu_panel");
    EXPECT_EQ(after, kept);
    std::filesystem::remove_all(root);
}

// ---- the animal boards

// With the keeper among the children of the animal boards' success feedback (the line the
// animal boards' template gets), a finished animal board keeps its sticker as a word board does.
TEST(AnimalSticker, AFinishedAnimalBoardKeepsItsSticker) {
    const test::ReplayRun run = test::runReplay("hewan2", test::testFile("replays/hewan.jsonl"), 150,
                                                {.seed = 1, .files = test::animalBoardsKeepingStickers()});
    const long long finish = firstFrame(run.trace, "shown", "Board/feed_benar");
    ASSERT_GE(finish, 0);
    const std::vector<json> writes = storeWrites(run.trace, "selesai_hewan2");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0]["value"], 1);
    EXPECT_LE(writes[0]["frame"].get<long long>(), finish + 1);
}

}  // namespace
}  // namespace pelita
