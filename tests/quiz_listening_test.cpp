// The quiz is listened to: its cards wait until the question has been said, a press before
// that shakes the card and asks again, a wrong answer bursts no sparkles and names the right
// animal before the quiz goes on, and each game deals the questions and the cards anew from
// the seed. Played on the shipped scene as the headless runtime plays it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "platform/engine/clip_length.h"
#include "quiz/open_when_asked.h"
#include "shipped_scene.h"

namespace pelita {
namespace {

using nlohmann::json;

constexpr int kFps = test::ShippedScene::kFps;

struct Question {
    std::string path;   // e.g. "Kuis/soal3"
    std::string clip;   // what it says, e.g. "tanya-ikan"
    std::string right;  // the card that answers it
    std::string wrong;  // a card that does not
};

/// Whether the card's click answers its question as right, as the scene binds it.
bool answersRight(const SceneObject& card) {
    for (const Binding& b : dataOf(card).events[static_cast<int>(EventKind::Click)])
        if (b.script == "pengaturankuis" && b.handler == "jawaban") return b.boolArg;
    ADD_FAILURE() << card.path() << " does not answer its question";
    return false;
}

/// The questions in the order this game asks them, each with a right and a wrong card, as the
/// scene has dealt them.
std::vector<Question> dealt(const World& world) {
    std::vector<Question> out;
    for (const SceneObject& q : world.find("Kuis").children()) {
        if (q.name() == "selesai") continue;
        Question question{q.path(), "", "", ""};
        if (const auto* gate = world.script<OpenWhenAsked>(q)) question.clip = gate->clip.name();
        for (int k = 1; k <= 3; ++k) {
            const SceneObject card = world.find(q.path() + "/pilihan" + std::to_string(k));
            (answersRight(card) ? question.right : question.wrong) = card.path();
        }
        out.push_back(question);
    }
    return out;
}

/// How long a clip of the game plays, in seconds, read from its file.
double lengthOf(const std::string& clip) {
    const auto ticks = oggVorbisLength(*GameFiles(test::assetsDir()), "sounds/" + clip + ".ogg");
    EXPECT_TRUE(ticks) << clip;
    return static_cast<double>(ticks.value_or(0)) / static_cast<double>(kTicksPerSecond);
}

/// The shipped quiz, stepped a frame at a time, tapped by a finger where the test says.
struct QuizPlay {
    explicit QuizPlay(std::uint32_t seed = 1) : play("kuis", seed) {
        play.frames(1);
        questions = dealt(play.world);
    }

    World& world() { return play.world; }
    int frame() const { return static_cast<int>(play.frameNumber()); }
    void frames(int n) { play.frames(n); }
    void frameUntil(int f) { play.frames(std::max(0, f - frame())); }
    /// A press and release in one frame, at the object's place or at a point.
    void tap(Vec2 at) {
        world().input().pointerDown(1, at);
        world().input().pointerUp(1, at);
        play.frames(1);
    }
    void tap(const std::string& path) { tap(world().find(path).position().xy()); }
    /// Steps until `done` holds, at most `seconds` of game time; false when it never did.
    bool until(const std::function<bool()>& done, double seconds = 20) {
        for (int i = 0; i < seconds * kFps; ++i) {
            if (done()) return true;
            play.frames(1);
        }
        return done();
    }
    bool takesTaps(const std::string& card) { return world().find(card).button().interactable(); }
    bool shown(const std::string& path) { return world().find(path).activeInHierarchy(); }

    /// Trace lines of `event` on `object` (and `clip`, when given) from frame `from` on.
    std::vector<json> lines(const std::string& event, const std::string& object, const std::string& clip = "",
                            int from = 0) const {
        std::vector<json> out;
        for (const json& l : play.lines())
            if (l["event"] == event && l.value("object", "") == object && l["frame"].get<int>() >= from &&
                (clip.empty() || l.value("clip", "") == clip))
                out.push_back(l);
        return out;
    }
    /// The scores written after the one the display starts from.
    std::vector<int> scores() const {
        std::vector<int> out;
        for (const json& l : play.lines())
            if (l["event"] == "store_written" && l["key"] == "skor" && l["value"].get<int>() != 0)
                out.push_back(l["value"]);
        return out;
    }

    test::ShippedScene play;
    std::vector<Question> questions;
};

TEST(QuizListening, ThePlayDealsFiveQuestionsEachWithOneRightCard) {
    // Without these the tests below would tap nothing.
    QuizPlay quiz;
    ASSERT_EQ(quiz.questions.size(), 5u);
    for (const Question& q : quiz.questions) {
        EXPECT_EQ(q.clip.rfind("tanya-", 0), 0u) << q.path;
        EXPECT_FALSE(q.right.empty()) << q.path;
        EXPECT_FALSE(q.wrong.empty()) << q.path;
    }
}

// A press before the question has been said answers nothing, not even on the right card: the
// card shakes, and the question is said (again, from the start, once it had begun). The cards
// take taps only once the last saying has been heard to its end.
TEST(QuizListening, AnEarlyTapShakesTheCardAndAsksAgainWithoutAnswering) {
    struct Case {
        const char* when;
        int frame;
        int said;  // how often the question is said by the time the cards open
    };
    const Case cases[] = {
        {"before the question has begun", 12, 1},
        {"while the question is said", 50, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        QuizPlay quiz;
        const Question& first = quiz.questions[0];
        quiz.frameUntil(c.frame);
        ASSERT_FALSE(quiz.takesTaps(first.right));
        quiz.tap(first.right);
        const auto wobbles = quiz.lines("trigger", first.right);
        ASSERT_EQ(wobbles.size(), 1u);
        EXPECT_EQ(wobbles[0]["trigger"], "goyang");
        EXPECT_EQ(wobbles[0]["frame"], c.frame);
        ASSERT_TRUE(quiz.until([&] { return quiz.takesTaps(first.right); }));
        const auto said = quiz.lines("played", "Kuis", first.clip);
        ASSERT_EQ(static_cast<int>(said.size()), c.said);
        if (c.said == 2) {
            EXPECT_EQ(said[1]["frame"], c.frame) << "said again at the tap";
        }
        const auto opened = quiz.lines("interactable", first.right);
        ASSERT_FALSE(opened.empty());
        EXPECT_GE(opened.back()["t"].get<double>(), said.back()["t"].get<double>() + lengthOf(first.clip) - 1e-6);
        EXPECT_TRUE(quiz.scores().empty());
        EXPECT_TRUE(quiz.lines("shown", first.path + "/jeda").empty());
        EXPECT_TRUE(quiz.shown(first.path + "/tanya"));
    }
}

// Once the question has been said a tap answers: the right card scores and bursts, a wrong
// card shakes and its sparkles stay off, though the answer switches them off and on alike.
TEST(QuizListening, AfterTheQuestionARightTapScoresAndAWrongTapBurstsNothing) {
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "right" : "wrong");
        QuizPlay quiz;
        const Question& first = quiz.questions[0];
        const std::string card = right ? first.right : first.wrong;
        ASSERT_TRUE(quiz.until([&] { return quiz.takesTaps(card); }));
        const int at = quiz.frame();
        quiz.tap(card);
        EXPECT_EQ(quiz.scores(), right ? std::vector<int>{10} : std::vector<int>{});
        EXPECT_EQ(quiz.lines("shown", "partikel", "", at).size(), 1u) << "the answer brings the sparkles on";
        const SceneObject burst = quiz.world().find("partikel/kilau");
        EXPECT_EQ(burst.activeInHierarchy(), right);
        const Ticks burstAt = dataOf(burst).particles->burstAt;
        if (right)
            EXPECT_EQ(burstAt, quiz.world().now());
        else
            EXPECT_LT(burstAt, 0) << "a wrong answer's sparkles never burst";
        EXPECT_EQ(quiz.lines("trigger", card, "", at).size(), right ? 0u : 1u);
        EXPECT_TRUE(quiz.shown(first.path + (right ? "/jeda/benar" : "/jeda/salah")));
        EXPECT_FALSE(quiz.takesTaps(card)) << "the pause takes no answer";
    }
}

// The feedback is heard to its end, and a beat more, before the next question comes: praise
// for a right answer; for a wrong one the name of the animal asked for, while its card glows.
TEST(QuizListening, TheFeedbackIsHeardBeforeTheNextQuestionShows) {
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "right" : "wrong");
        QuizPlay quiz;
        const Question& first = quiz.questions[0];
        const Question& next = quiz.questions[1];
        ASSERT_TRUE(quiz.until([&] { return quiz.takesTaps(first.right); }));
        const int at = quiz.frame();
        quiz.tap(right ? first.right : first.wrong);
        ASSERT_TRUE(quiz.until([&] { return quiz.shown(next.path); }));
        const std::string animal = first.clip.substr(std::string("tanya-").size());
        const std::string feedback = right ? "benar" : "ini-" + animal;
        const auto heard = quiz.lines("played", "Kuis", feedback, at);
        ASSERT_EQ(heard.size(), 1u);
        const auto nextShown = quiz.lines("shown", next.path);
        ASSERT_EQ(nextShown.size(), 1u);
        EXPECT_GE(nextShown[0]["t"].get<double>(), heard[0]["t"].get<double>() + lengthOf(feedback));
        const auto glow = quiz.lines("shown", first.right + "/cincin/sinar");
        ASSERT_EQ(glow.size(), right ? 0u : 1u);
        if (!right) {
            EXPECT_LE(glow[0]["frame"].get<int>(), heard[0]["frame"].get<int>());
        }
        EXPECT_FALSE(quiz.shown(first.path)) << "the answered question has gone";
    }
}

// Tapped through as fast as a hand can, the quiz answers at most the one question that was
// ready, and never reaches its end.
TEST(QuizListening, FiveTapsInEightTenthsOfASecondDoNotFinishTheQuiz) {
    struct Case {
        const char* when;
        bool afterTheQuestion;  // the first tap comes the moment the cards open
        std::size_t answers;
    };
    const Case cases[] = {{"from the start", false, 0}, {"once the first question was said", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        QuizPlay quiz;
        const Question& first = quiz.questions[0];
        if (c.afterTheQuestion) {
            ASSERT_TRUE(quiz.until([&] { return quiz.takesTaps(first.right); }));
        }
        const std::vector<Vec2> places = {quiz.world().find(first.right).position().xy(),
                                          quiz.world().find(first.wrong).position().xy()};
        const int start = quiz.frame();
        for (int k = 0; k < 5; ++k) {
            quiz.frameUntil(start + k * kFps * 8 / 50);
            quiz.tap(places[static_cast<std::size_t>(k % 2)]);
        }
        EXPECT_LE(quiz.frame() - start, kFps * 8 / 10);
        quiz.frames(10 * kFps);
        EXPECT_TRUE(quiz.lines("shown", "Kuis/selesai").empty());
        std::size_t answered = 0;
        for (const Question& q : quiz.questions) answered += quiz.lines("shown", q.path + "/jeda").size();
        EXPECT_EQ(answered, c.answers);
    }
}

/// What a game has dealt: the questions in order, each card where it stands.
std::vector<std::string> dealOf(std::uint32_t seed) {
    QuizPlay quiz(seed);
    std::vector<std::string> deal;
    for (const Question& q : quiz.questions)
        for (int k = 1; k <= 3; ++k) {
            const SceneObject card = quiz.world().find(q.path + "/pilihan" + std::to_string(k));
            deal.push_back(card.path() + "@" + std::to_string(static_cast<int>(card.position().x)));
        }
    return deal;
}

TEST(QuizListening, TheSeedDealsTheOrderAndThePlacesTheSameSeedTheSameDeal) {
    EXPECT_EQ(dealOf(1), dealOf(1));
    EXPECT_NE(dealOf(1), dealOf(2));
    std::set<std::string> firsts, rightPlaces;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        QuizPlay quiz(seed);
        const std::vector<SceneObject> chain = quiz.world().find("Kuis").children();
        ASSERT_EQ(chain.size(), 6u);
        EXPECT_EQ(chain.back().name(), "selesai") << "the finish stays last";
        for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
            EXPECT_EQ(chain[i].shown(), i == 0) << chain[i].path() << ": only the first question shows";
            std::set<float> places;
            for (int k = 1; k <= 3; ++k)
                places.insert(quiz.world().find(chain[i].path() + "/pilihan" + std::to_string(k)).position().x);
            EXPECT_EQ(places, (std::set<float>{300, 640, 980})) << chain[i].path();
        }
        // The start hooks saw the dealt order: the first question is the one said first.
        ASSERT_TRUE(quiz.until([&] { return !quiz.lines("played", "Kuis").empty(); }));
        EXPECT_EQ(quiz.lines("played", "Kuis")[0]["clip"], quiz.questions[0].clip);
        firsts.insert(quiz.questions[0].path);
        rightPlaces.insert(std::to_string(quiz.world().find(quiz.questions[0].right).position().x));
    }
    EXPECT_GT(firsts.size(), 1u) << "some other question opens the quiz in another game";
    EXPECT_GT(rightPlaces.size(), 1u) << "the right card stands elsewhere in another game";
}

// Answered right each time the cards open, the quiz asks all five questions and ends with 50.
TEST(QuizListening, AllAnsweredRightTheQuizEndsWithFifty) {
    QuizPlay quiz;
    for (const Question& q : quiz.questions) {
        ASSERT_TRUE(quiz.until([&] { return quiz.takesTaps(q.right); })) << q.path;
        quiz.tap(q.right);
    }
    ASSERT_TRUE(quiz.until([&] { return quiz.shown("Kuis/selesai"); }));
    quiz.frames(kFps);
    EXPECT_EQ(quiz.scores(), (std::vector<int>{10, 20, 30, 40, 50}));
    EXPECT_EQ(quiz.world().find("Skor/nilai").text().text(), "50");
    EXPECT_EQ(quiz.lines("shown", "Kuis/selesai").size(), 1u);
    for (const Question& q : quiz.questions) EXPECT_EQ(quiz.lines("played", "Kuis", q.clip).size(), 1u) << q.clip;
    for (const json& l : quiz.play.lines()) EXPECT_NE(l.value("level", ""), "error") << l.dump();
}

}  // namespace
}  // namespace pelita
