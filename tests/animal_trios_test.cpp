// The seven animal boards each bring three animals of their own: each animal's picture on its
// piece, its shadow on its slot, its name under it, and its name said when a finger takes it and
// again once it is placed. The board scripts' fields keep their names (beruang, kelinci,
// komodo); what a child sees and hears comes from the scene.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "media/speaks.h"
#include "media/spoken_word.h"
#include "replay_run.h"

namespace pelita {
namespace {

using nlohmann::json;

const std::vector<std::string> kBoards = {"hewan1", "hewan2", "hewan3", "hewan4", "hewan5", "hewan6", "hewan7"};

/// The board's three fields, each with the sparkles that say its name once it is placed.
const std::pair<const char*, const char*> kFields[] = {
    {"beruang", "Board/partikel1"}, {"kelinci", "Board/partikel2"}, {"komodo", "Board/partikel3"}};

/// The lines of the voice table by clip.
std::set<std::string> voiceTable() {
    std::ifstream in(std::filesystem::path(PELITA_TEST_DIR).parent_path() / "tools" / "voice.txt");
    std::set<std::string> clips;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#' && line.find('|') != std::string::npos)
            clips.insert(line.substr(0, line.find('|')));
    return clips;
}

/// One animal as its board shows it.
struct Animal {
    std::string field;    // the script's field it is wired to
    std::string picture;  // the piece's picture
    std::string shadow;   // its slot's picture
    std::string name;     // the name written under it
    std::string touched;  // the clip its piece says when taken up
    std::string placed;   // the clip its sparkles say once it is placed
};

struct Board {
    std::vector<Animal> animals;
    std::vector<json> trace;  // every animal dragged onto its slot
};

Board play(const std::string& scene) {
    std::ifstream in(std::filesystem::path(PELITA_TEST_DIR) / "replays" / "hewan.jsonl");
    const std::string replay((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    test::ReplayRun run = test::runReplay(scene, replay, 400, {.seed = 1});
    const World& world = *run.world;
    Board board;
    board.trace = run.trace;
    for (const auto& [field, sparkles] : kFields) {
        Animal a;
        a.field = field;
        const SceneObject piece = world.find(std::string("Board/") + field);
        const SceneObject slot = world.find(std::string("Board/") + field + "item");
        const SceneObject name = world.find(std::string("Board/") + field + "/nama");
        EXPECT_TRUE(piece.alive() && slot.alive() && name.alive()) << scene << " " << field;
        if (!piece.alive() || !slot.alive() || !name.alive()) continue;
        a.picture = piece.image().picture().name();
        a.shadow = slot.image().picture().name();
        a.name = name.text().text();
        if (const Speaks* s = world.script<Speaks>(piece)) a.touched = s->clip.name();
        if (const SpokenWord* w = world.script<SpokenWord>(world.find(sparkles))) a.placed = w->clip.name();
        board.animals.push_back(a);
    }
    return board;
}

const std::map<std::string, Board>& boards() {
    static const std::map<std::string, Board> all = [] {
        std::map<std::string, Board> out;
        for (const std::string& b : kBoards) out[b] = play(b);
        return out;
    }();
    return all;
}

class AnimalTrio : public ::testing::TestWithParam<std::string> {};

TEST_P(AnimalTrio, EachAnimalHasItsShadowItsNameAndItsNameClip) {
    const Board& board = boards().at(GetParam());
    ASSERT_EQ(board.animals.size(), 3u);
    const std::set<std::string> table = voiceTable();
    std::set<std::string> pictures, names;
    for (const Animal& a : board.animals) {
        SCOPED_TRACE(a.field + " shows " + a.picture);
        EXPECT_EQ(a.shadow, a.picture + "-shadow") << "the slot shows another animal's shadow";
        EXPECT_FALSE(a.name.empty());
        EXPECT_EQ(a.touched, "kata-" + a.name) << "the piece says another name than it shows";
        EXPECT_EQ(a.placed, "kata-" + a.name) << "the placed animal says another name than it shows";
        EXPECT_TRUE(table.count("kata-" + a.name)) << "no line for 'kata-" << a.name << "' in tools/voice.txt";
        EXPECT_TRUE(std::filesystem::is_regular_file(test::assetsDir() / "sounds" / ("kata-" + a.name + ".ogg")));
        pictures.insert(a.picture);
        names.insert(a.name);
    }
    EXPECT_EQ(pictures.size(), 3u) << "two fields of one board show the same picture";
    EXPECT_EQ(names.size(), 3u) << "two fields of one board carry the same name";
}

TEST_P(AnimalTrio, EachAnimalSaysItsNameWhenTakenAndOnceMoreWhenPlaced) {
    const Board& board = boards().at(GetParam());
    for (std::size_t i = 0; i < board.animals.size(); ++i) {
        const Animal& a = board.animals[i];
        SCOPED_TRACE(a.field + " (" + a.name + ")");
        const std::string sparkles = kFields[i].second;
        std::uint64_t placedAt = 0, lastTouch = 0;
        int touched = 0, placed = 0, elsewhere = 0;
        for (const json& l : board.trace) {
            if (l["event"] == "shown" && l.value("object", "") == sparkles) placedAt = l["frame"];
            if (l["event"] != "played" || l.value("clip", "") != "kata-" + a.name) continue;
            const std::string by = l.value("object", "");
            if (by == "Board/nama") {
                ++touched;
                lastTouch = l["frame"];
            } else if (by == sparkles) {
                ++placed;
                EXPECT_GT(l["frame"].get<std::uint64_t>(), placedAt) << "said before it was placed";
            } else {
                ++elsewhere;
            }
        }
        EXPECT_EQ(touched, 1);
        EXPECT_EQ(placed, 1);
        EXPECT_EQ(elsewhere, 0);
        EXPECT_LT(lastTouch, placedAt) << "the finger that took it heard its name first";
    }
    for (const json& l : board.trace) EXPECT_NE(l.value("level", ""), "error") << l.dump();
}

INSTANTIATE_TEST_SUITE_P(Shipped, AnimalTrio, ::testing::ValuesIn(kBoards), test::NameOfString());

TEST(AnimalTrios, EveryBoardBringsOtherAnimalsAndFifteenAtLeastInAll) {
    std::map<std::string, std::string> pictureOf;  // name -> picture, the same on every board
    std::map<std::set<std::string>, std::string> trios;
    for (const auto& [scene, board] : boards()) {
        std::set<std::string> trio;
        for (const Animal& a : board.animals) {
            trio.insert(a.name);
            const auto [it, first] = pictureOf.emplace(a.name, a.picture);
            EXPECT_EQ(it->second, a.picture) << "'" << a.name << "' is drawn as two animals";
        }
        const auto [it, first] = trios.emplace(trio, scene);
        EXPECT_TRUE(first) << scene << " holds the same animals as " << it->second;
    }
    std::set<std::string> pictures;
    for (const auto& [name, picture] : pictureOf) pictures.insert(picture);
    EXPECT_GE(pictureOf.size(), 15u);
    EXPECT_EQ(pictures.size(), pictureOf.size()) << "one picture goes by two names";
}

}  // namespace
}  // namespace pelita
