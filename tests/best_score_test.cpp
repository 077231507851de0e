// The quiz's best result, kept beside its own score: a later game that scores lower leaves it,
// the quiz still starts its own score at 0, and the list of games shows the best as stars.

#include <gtest/gtest.h>

#include <sstream>

#include "replay_run.h"
#include "with_line.h"

namespace pelita {
namespace {

using nlohmann::json;

// Seed 1 asks soal2, soal3, soal5, soal4, soal1; the replay answers right, right, wrong, right,
// right (40 points). Its first three lines alone answer two questions right (20 points).
const std::string kQuizReplay = test::testFile("replays/kuis.jsonl");
constexpr std::uint64_t kQuizFrames = 1300;

std::string firstLines(const std::string& text, int n) {
    std::istringstream in(text);
    std::string out;
    for (std::string line; n-- > 0 && std::getline(in, line);) out += line + "\n";
    return out;
}

std::vector<int> writes(const test::ReplayRun& run, const std::string& key) {
    std::vector<int> out;
    for (const json& l : run.trace)
        if (l["event"] == "store_written" && l["key"] == key) out.push_back(l["value"].get<int>());
    return out;
}

std::map<std::string, std::int32_t> storeOf(const test::ReplayRun& run) {
    return {{"skor", run.world->store().getInt("skor")}, {"skor_terbaik", run.world->store().getInt("skor_terbaik")}};
}

TEST(BestQuizResult, IsKeptAcrossALaterQuizThatScoresLower) {
    const test::ReplayRun first =
        test::runReplay("kuis", kQuizReplay, kQuizFrames, {.seed = 1, .files = test::quizKeepingItsBest()});
    EXPECT_EQ(writes(first, "skor"), (std::vector<int>{0, 10, 20, 30, 40}));
    EXPECT_EQ(writes(first, "skor_terbaik"), (std::vector<int>{10, 20, 30, 40})) << "the best follows every rise";

    // The next start of the game finds the store as the first game left it.
    const test::ReplayRun second =
        test::runReplay("kuis", firstLines(kQuizReplay, 3), 600,
                        {.seed = 1, .store = storeOf(first), .files = test::quizKeepingItsBest()});
    EXPECT_EQ(writes(second, "skor"), (std::vector<int>{0, 10, 20})) << "the quiz still starts its score at 0";
    EXPECT_TRUE(writes(second, "skor_terbaik").empty());
    EXPECT_EQ(second.world->store().getInt("skor"), 20);
    EXPECT_EQ(second.world->store().getInt("skor_terbaik"), 40);

    // The quiz's tile shows four of its five stars.
    std::map<std::string, std::int32_t> store = storeOf(second);
    store["daftar_hewan"] = 8;
    const test::ReplayRun list = test::runReplay("bermain", "", 30, {.seed = 1, .store = store});
    for (int i = 1; i <= 5; ++i) {
        const std::string star = "Pilih/game8/Kuis/Extra/terbaik/isi" + std::to_string(i);
        EXPECT_EQ(list.world->find(star).activeSelf(), i <= 4) << star;
    }
}

// A store from before the best was kept holds the last game's score alone: the quiz takes it as
// the best before it starts its own score at 0.
TEST(BestQuizResult, AnOldStoresLastScoreBecomesTheBestBeforeTheQuizStartsAtZero) {
    const test::ReplayRun run =
        test::runReplay("kuis", "", 30, {.seed = 1, .store = {{"skor", 30}}, .files = test::quizKeepingItsBest()});
    std::vector<std::string> order;
    for (const json& l : run.trace)
        if (l["event"] == "store_written" && l["key"].get<std::string>().starts_with("skor"))
            order.push_back(l["key"].get<std::string>() + "=" + std::to_string(l["value"].get<int>()));
    EXPECT_EQ(order, (std::vector<std::string>{"skor_terbaik=30", "skor=0"}));
}

}  // namespace
}  // namespace pelita
