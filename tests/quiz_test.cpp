// The quiz: a chain of questions (pengaturankuis), the score display (skor), the stored score
// between them, and the shipped quiz played through a replay, in process and through the CLI.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/record/replay.h"
#include "platform/record/trace.h"
#include "quiz/question.h"
#include "quiz/score.h"
#include "replay_run.h"
#include "run_binary.h"
#include "support.h"

namespace pelita {
namespace {

using nlohmann::json;
using test::Harness;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

json question(const std::string& name, bool active) {
    json q = json::parse(R"({"scripts": [{"script": "pengaturankuis", "fields":
        {"feed_benar": "feed_benar", "feed_salah": "feed_salah", "partikel": "partikel"}}]})");
    q["name"] = name;
    q["active"] = active;
    return q;
}

/// A chain of four questions followed by a plain object, a chain of one, a question at the top
/// of the scene, shared feedback and particles, and a score display.
json quizScene(bool displayActive = true) {
    json scene = json::parse(R"({"objects": [
        {"name": "Skor", "text": "-", "scripts": [{"script": "skor"}]},
        {"name": "feed_benar", "active": false, "sound": {"clip": "sounds/benar.ogg", "playOnCreate": true}},
        {"name": "feed_salah", "active": false},
        {"name": "partikel", "active": false, "particles": true},
        {"name": "Kuis", "children": []},
        {"name": "Akhir", "children": []}
    ]})");
    json& objects = scene["objects"];
    objects[0]["active"] = displayActive;
    for (int i = 1; i <= 4; ++i) objects[4]["children"].push_back(question("soal" + std::to_string(i), i == 1));
    objects[4]["children"].push_back({{"name", "selesai"}, {"active", false}});
    objects[5]["children"].push_back(question("terakhir", true));
    objects.push_back(question("Sendiri", true));
    return scene;
}

void answer(World& world, const std::string& path, bool right) {
    const SceneObject q = world.find(path);
    ASSERT_TRUE(q.alive()) << path;
    auto* s = world.script<pengaturankuis>(q);
    ASSERT_NE(s, nullptr) << path;
    world.guarded(*s, "jawaban", [&] { s->jawaban(right); });
}

class QuizTest : public ::testing::Test {
protected:
    void SetUp() override { h.build(quizScene()); }

    void answer(const std::string& path, bool right) { pelita::answer(h.world, path, right); }
    bool shown(const std::string& path) const { return h.world.find(path).shown(); }
    std::string display() const { return h.world.find("Skor").text().text(); }
    std::int32_t stored() { return h.world.store().getInt("skor"); }
    void forget() {
        rec.events.clear();
        rec.paths.clear();
    }
    /// Shown, hidden and store events since `forget`, as "+path", "-path" and "skor=N".
    std::vector<std::string> happened() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < rec.events.size(); ++i) {
            const WorldEvent& e = rec.events[i];
            if (e.type == EventType::Shown) out.push_back("+" + rec.paths[i]);
            if (e.type == EventType::Hidden) out.push_back("-" + rec.paths[i]);
            if (e.type == EventType::StoreWritten) out.push_back(e.text + "=" + std::to_string(e.value));
        }
        return out;
    }

    Harness h;
    test::Recorder rec{h.world};
};

TEST_F(QuizTest, FromAFreshStartThreeRightAnswersAndAWrongOneShowThirty) {
    h.world.store().setInt("skor", 70);  // left over from an earlier game
    h.frames(1);
    EXPECT_EQ(display(), "0");
    answer("Kuis/soal1", true);
    answer("Kuis/soal2", false);
    answer("Kuis/soal3", true);
    h.frames(1);
    EXPECT_EQ(display(), "20");
    answer("Kuis/soal4", true);
    h.frames(1);
    EXPECT_EQ(display(), "30");
    EXPECT_EQ(stored(), 30);
    EXPECT_TRUE(shown("Kuis/selesai"));
    EXPECT_TRUE(h.log().empty()) << ::testing::PrintToString(h.log());
}

TEST_F(QuizTest, AnAnswerRestartsItsFeedbackAndTheParticlesAndMovesOnRightOrWrong) {
    struct Case {
        bool right;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {true, {"-feed_benar", "-partikel", "+partikel", "+feed_benar", "skor=10", "-Kuis/soal1", "+Kuis/soal2"}},
        {false, {"-feed_salah", "+feed_salah", "-partikel", "+partikel", "-Kuis/soal1", "+Kuis/soal2"}},
    };
    h.frames(1);
    for (const Case& c : cases) {
        // As an earlier answer would have left them: both feedbacks and the particles on.
        h.world.find("Kuis/soal1").show();
        h.world.find("Kuis/soal2").hide();
        for (const char* o : {"feed_benar", "feed_salah", "partikel"}) h.world.find(o).show();
        h.world.store().setInt("skor", 0);
        h.frames(1);
        forget();
        answer("Kuis/soal1", c.right);
        EXPECT_EQ(happened(), c.calls) << (c.right ? "right" : "wrong");
        // Coming on anew replays what the object does on coming on.
        EXPECT_EQ(dataOf(h.world.find("partikel")).particles->burstAt, h.world.now());
        EXPECT_EQ(rec.count(EventType::Played, "feed_benar"), c.right ? 1 : 0);
        h.frames(1);
        EXPECT_EQ(display(), c.right ? "10" : "0");
    }
}

TEST_F(QuizTest, TheLastQuestionOrOneWithoutAParentShowsNothingFurther) {
    struct Case {
        std::string question;
        std::string log;
    };
    const Case cases[] = {
        {"Akhir/terakhir", "pengaturankuis.jawaban: child index 1 of object 'Akhir' is out of range (1 children)"},
        {"Sendiri", "pengaturankuis.jawaban: object 'Sendiri' has no parent"},
    };
    h.frames(1);
    for (const Case& c : cases) {
        h.world.store().setInt("skor", 40);
        forget();
        answer(c.question, true);
        EXPECT_FALSE(shown(c.question));
        EXPECT_TRUE(shown("feed_benar"));
        EXPECT_EQ(stored(), 50) << "the score change stands";
        EXPECT_TRUE(h.logged(c.log)) << ::testing::PrintToString(h.log());
        for (const std::string& e : happened())
            EXPECT_TRUE(e[0] != '+' || e == "+partikel" || e == "+feed_benar") << c.question << " showed " << e;
    }
}

TEST_F(QuizTest, AnUnwiredParticleEffectEndsTheAnswerBeforeTheScoreAndTheNextQuestion) {
    h.frames(1);
    auto* s = h.world.script<pengaturankuis>(h.world.find("Kuis/soal1"));
    test::wire(h.world, *s, "partikel", WireValue{});
    h.world.find("feed_benar").show();
    forget();
    answer("Kuis/soal1", true);
    EXPECT_EQ(happened(), std::vector<std::string>{"-feed_benar"});
    EXPECT_EQ(stored(), 0);
    EXPECT_TRUE(shown("Kuis/soal1"));
    EXPECT_TRUE(h.logged("pengaturankuis.jawaban: field 'partikel' is not wired"));
}

TEST_F(QuizTest, TheDisplayReadsTheStoreAfreshEveryFrame) {
    h.frames(1);
    for (std::int32_t v : {-7, 0, 123456, kMax, kMin}) {
        h.world.store().setInt("skor", v);
        h.frames(1);
        EXPECT_EQ(display(), std::to_string(v));
    }
}

TEST(QuizDisplay, WithoutTextItStillResetsTheScoreAndReportsItsMissingText) {
    Harness h;
    h.world.store().setInt("skor", 90);
    h.build(json::parse(R"({"objects": [{"name": "Polos", "scripts": [{"script": "skor"}]}]})"));
    h.frames(3);
    EXPECT_EQ(h.world.store().getInt("skor"), 0);
    EXPECT_TRUE(h.logged("skor.update: object 'Polos' has no UiText")) << ::testing::PrintToString(h.log());
}

// The score is a signed 32-bit number; adding to it must stop at the top instead of wrapping.

TEST(QuizScore, SaturatingAddStopsAtTheEndsOfTheRange) {
    struct Case {
        std::int32_t score, points, sum;
    };
    const Case cases[] = {
        {0, 10, 10},      {-5, 10, 5},           {kMax - 10, 10, kMax}, {kMax - 9, 10, kMax},
        {kMax, 10, kMax}, {kMin, 10, kMin + 10}, {kMin + 3, -10, kMin}, {kMax, -10, kMax - 10},
    };
    for (const Case& c : cases) EXPECT_EQ(saturatingAdd(c.score, c.points), c.sum) << c.score << " + " << c.points;
}

TEST_F(QuizTest, RightAnswersNearTheTopHoldTheScoreAtTheLargestValue) {
    h.frames(1);
    h.world.store().setInt("skor", kMax - 3);
    answer("Kuis/soal1", true);
    EXPECT_EQ(stored(), kMax);
    answer("Kuis/soal2", true);
    EXPECT_EQ(stored(), kMax);
    h.frames(1);
    EXPECT_EQ(display(), "2147483647");
}

TEST(QuizStore, SurvivesARestartAndIsZeroAgainOnlyWhenADisplayStarts) {
    const auto folder = std::filesystem::temp_directory_path() / "pelita-quiz-store-test";
    std::filesystem::remove_all(folder);
    auto build = [](World& w, bool displayActive) {
        SceneReport report;
        SceneLibrary::buildDocument(w, quizScene(displayActive), report);
        for (const auto& p : report.problems) ADD_FAILURE() << p;
    };
    {
        World first(WorldConfig{test::assetsDir(), folder});
        build(first, true);
        first.frame(Harness::kStep);
        answer(first, "Kuis/soal1", true);
        answer(first, "Kuis/soal2", true);
        first.frame(Harness::kStep);
        EXPECT_EQ(first.find("Skor").text().text(), "20");
    }
    World second(WorldConfig{test::assetsDir(), folder});
    EXPECT_EQ(second.store().getInt("skor"), 20);
    build(second, false);  // a display that is not on yet does not start
    for (int i = 0; i < 5; ++i) second.frame(Harness::kStep);
    EXPECT_EQ(second.store().getInt("skor"), 20);
    second.find("Skor").show();
    second.frame(Harness::kStep);
    EXPECT_EQ(second.store().getInt("skor"), 0);
    EXPECT_EQ(second.find("Skor").text().text(), "0");
    EXPECT_EQ(PersistentStore(folder, nullptr).getInt("skor"), 0);
    std::filesystem::remove_all(folder);
}

// The shipped quiz -----------------------------------------------------------------------------

// Seed 1 asks soal2, soal3, soal5, soal4, soal1. A tap before the first question has been said,
// which answers nothing; then, each a moment after its cards take taps, right, right, wrong,
// right, right: the score goes 0, 10, 20, 30, 40.
const std::string kQuizReplay = test::testFile("replays/kuis.jsonl");
constexpr std::uint64_t kQuizFrames = 1300;  // the finish comes some 1.5 s after the last answer

/// What a trace of the shipped quiz played with `kQuizReplay` must show.
void expectQuizPlayed(const std::vector<json>& trace) {
    ASSERT_FALSE(trace.empty());
    std::vector<int> written;
    std::vector<std::string> texts;
    int finished = 0;
    for (const json& l : trace) {
        if (l["event"] == "store_written" && l["key"] == "skor") written.push_back(l["value"].get<int>());
        if (l["event"] == "text" && l.value("object", "") == "Skor/nilai") texts.push_back(l["text"]);
        if (l["event"] == "shown" && l.value("object", "") == "Kuis/selesai") ++finished;
        EXPECT_NE(l.value("level", ""), "error") << l.dump();
    }
    EXPECT_EQ(written, (std::vector<int>{0, 10, 20, 30, 40}));
    // The display starts at "0" and follows every write a frame later.
    EXPECT_EQ(texts, (std::vector<std::string>{"10", "20", "30", "40"}));
    EXPECT_EQ(finished, 1);
}

TEST(QuizShipped, AReplayAnsweringEveryQuestionStoresAndShowsTheScore) {
    const test::ReplayRun run = test::runReplay("kuis", kQuizReplay, kQuizFrames, {.seed = 1});
    expectQuizPlayed(run.trace);
    EXPECT_EQ(run.world->find("Skor/nilai").text().text(), "40");
}

TEST(QuizShipped, TheHeadlessCommandPlaysTheSameReplay) {
    const test::BinaryRun run =
        test::runHeadless("--scene kuis --seed 1 --frames " + std::to_string(kQuizFrames) + " --strict", kQuizReplay);
    ASSERT_TRUE(run.exitedWith(0)) << run.output;
    expectQuizPlayed(run.trace);
}

}  // namespace
}  // namespace pelita
