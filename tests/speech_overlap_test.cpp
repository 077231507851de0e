// One voice at a time: from the trace of a shipped scene played as a child plays it, every
// spoken clip (a line of tools/voice.txt) sounds from its start until its length has passed or
// its player plays, changes or stops its clip, as the player's mixer does; no two may sound at
// once. Music, clicks and the fanfare are not speech and may sound under a voice.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

#include "pairs/game_controller.h"
#include "platform/engine/clip_length.h"
#include "shipped_scene.h"

namespace pelita {
namespace {

using nlohmann::json;

/// The clips of the voice table: the first field of every line that is not a note.
std::set<std::string> spokenClips() {
    std::ifstream in(std::filesystem::path(PELITA_TEST_DIR).parent_path() / "tools" / "voice.txt");
    std::set<std::string> clips;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#' && line.find('|') != std::string::npos)
            clips.insert(line.substr(0, line.find('|')));
    return clips;
}

struct Speech {
    std::string clip, player;
    double from, to;
};

/// Every spoken clip of a trace with the time it sounds.
std::vector<Speech> speechOf(const std::vector<json>& trace, const std::set<std::string>& spoken) {
    std::vector<Speech> out;
    std::map<std::string, std::size_t> sounding;  // player -> its clip in `out`
    for (const json& l : trace) {
        const std::string event = l["event"];
        const double t = l["t"];
        const std::string player = l.value("object", "") + "#" + std::to_string(l.value("player", 0));
        const bool cuts = event == "played" || event == "clip_set" || event == "stopped";
        if (cuts) {
            if (auto it = sounding.find(player); it != sounding.end()) {
                out[it->second].to = std::min(out[it->second].to, t);
                sounding.erase(it);
            }
        }
        if (event == "load_done") {
            for (auto& s : out) s.to = std::min(s.to, t);
            sounding.clear();
        }
        if (event != "played" && event != "one_shot") continue;
        const std::string clip = l["clip"];
        if (!spoken.count(clip)) continue;
        const auto length = oggVorbisLength(*GameFiles(test::assetsDir()), "sounds/" + clip + ".ogg");
        EXPECT_TRUE(length) << "the spoken clip '" << clip << "' has no length to read";
        out.push_back(
            {clip, player, t, t + static_cast<double>(length.value_or(0)) / static_cast<double>(secondsToTicks(1.0))});
        if (event == "played") sounding[player] = out.size() - 1;
    }
    return out;
}

struct Play {
    const char* name;
    const char* scene;
    std::string replay;
    int frames;
    int lines;  // at least this many lines are said: the play is not checked on silence
};

json click(int frame, const std::string& at) { return {{"frame", frame}, {"type", "click"}, {"at", at}}; }

/// A click every `every` frames from `first` on the `n` paths made by `path(k)`, k = 1..n.
template <typename Path>
std::string clicks(int first, int every, int n, Path path) {
    std::ostringstream out;
    for (int k = 1; k <= n; ++k) out << click(first + (k - 1) * every, path(k)).dump() << '\n';
    return out.str();
}

std::string answer(int k, bool right) {
    // The right picture of each question, by the question's own number.
    static const int kRight[] = {1, 2, 3, 1, 2};
    // The questions in the order the quiz asks them, as seed 1 deals them.
    static const std::vector<int> order = [] {
        test::ShippedScene probe("kuis");
        probe.frames(1);
        std::vector<int> out;
        for (const SceneObject& q : probe.world.find("Kuis").children())
            if (q.name().rfind("soal", 0) == 0) out.push_back(std::stoi(q.name().substr(4)));
        return out;
    }();
    const int n = order.at(static_cast<std::size_t>(k - 1));
    const int pick = right ? kRight[n - 1] : kRight[n - 1] % 3 + 1;
    return "Kuis/soal" + std::to_string(n) + "/pilihan" + std::to_string(pick);
}

std::vector<Play> plays() {
    std::vector<Play> out;
    // A question's cards take taps once it has been said, after the last answer's feedback and a
    // pause: some 3.3 s after a right answer, under 6 s after a wrong one.
    out.push_back(
        {"QuizRightAsSoonAsAsked", "kuis", clicks(105, 210, 5, [](int k) { return answer(k, true); }), 1400, 6});
    out.push_back(
        {"QuizWrongAfterEachFeedback", "kuis", clicks(105, 370, 5, [](int k) { return answer(k, false); }), 2300, 11});
    out.push_back({"QuizRightAndWrongInTurnWhileSpeaking", "kuis",
                   clicks(25, 150, 5, [](int k) { return answer(k, k % 2 == 1); }), 1200, 6});
    const auto page = [](int k) { return "Board/halaman/" + std::to_string(k); };
    out.push_back({"Numbers5EveryPage", "angka5", clicks(90, 90, 5, page), 700, 5});
    out.push_back({"Numbers5PagesTappedQuickly", "angka5", clicks(30, 12, 5, page), 400, 1});
    out.push_back({"Numbers10EveryPage", "angka10", clicks(90, 90, 10, page), 1100, 10});
    out.push_back({"Numbers10PagesTappedQuickly", "angka10", clicks(30, 12, 10, page), 500, 1});
    return out;
}

/// What is said, checked to come one line at a time.
std::vector<Speech> expectOneVoiceAtATime(const std::string& scene, const std::string& replay, int frames,
                                          int lines = 0) {
    test::ShippedScene play(scene, 1, replay);
    play.frames(frames);
    const auto speech = speechOf(play.lines(), spokenClips());
    EXPECT_GE(static_cast<int>(speech.size()), lines) << "fewer lines said than the play asks for";
    // A line cut off in the frame it began is never heard.
    const auto heard = [](const Speech& s) { return s.to - s.from > 1e-6; };
    for (std::size_t a = 0; a < speech.size(); ++a)
        for (std::size_t b = a + 1; b < speech.size(); ++b)
            if (heard(speech[a]) && heard(speech[b])) {
                EXPECT_FALSE(speech[b].from < speech[a].to - 1e-6 && speech[a].from < speech[b].to - 1e-6)
                    << "'" << speech[a].clip << "' (" << speech[a].player << ", " << speech[a].from << " to "
                    << speech[a].to << " s) and '" << speech[b].clip << "' (" << speech[b].player << ", "
                    << speech[b].from << " to " << speech[b].to << " s) sound at once";
            }
    return speech;
}

class OneVoiceOnEntry : public ::testing::TestWithParam<std::string> {};

TEST_P(OneVoiceOnEntry, TheFirstTenSecondsSayOneLineAtATime) { expectOneVoiceAtATime(GetParam(), "", 600); }

INSTANTIATE_TEST_SUITE_P(Shipped, OneVoiceOnEntry, ::testing::ValuesIn(test::shippedScenes()),
                         [](const auto& p) { return test::testName(p.param); });

class OneVoiceWhilePlaying : public ::testing::TestWithParam<Play> {};

TEST_P(OneVoiceWhilePlaying, EveryAnswerAndPageSaysOneLineAtATime) {
    const Play& p = GetParam();
    expectOneVoiceAtATime(p.scene, p.replay, p.frames, p.lines);
}

INSTANTIATE_TEST_SUITE_P(Shipped, OneVoiceWhilePlaying, ::testing::ValuesIn(plays()),
                         [](const auto& p) { return std::string(p.param.name); });

struct Backwards {
    const char* scene;
    int pages;
};

void PrintTo(const Backwards& b, std::ostream* out) { *out << b.scene; }

class OneVoiceBackwards : public ::testing::TestWithParam<Backwards> {};

// The pages tapped from the last to the first, each while the word of the page before still
// sounds: every page tapped says its own word at once, and that word is heard until the next
// tap cuts it off (the last one to its end), whichever of the two pages comes first on the board.
TEST_P(OneVoiceBackwards, EachPageTappedSaysItsWordUntilTheNextTap) {
    const auto [scene, pages] = GetParam();
    constexpr int kFirst = 60, kEvery = 30, kFps = 60;  // a tap every half second
    const auto page = [n = pages](int k) { return "Board/halaman/" + std::to_string(n + 1 - k); };
    const std::vector<Speech> speech =
        expectOneVoiceAtATime(scene, clicks(kFirst, kEvery, pages, page), kFirst + kEvery * pages + 120, pages);
    for (int k = 1; k <= pages; ++k) {
        const std::string clip = "angka-" + std::to_string(pages + 1 - k);
        const double tapped = static_cast<double>(kFirst + (k - 1) * kEvery) / kFps;
        const auto said = std::find_if(speech.begin(), speech.end(), [&](const Speech& s) {
            return s.clip == clip && std::abs(s.from - tapped) < 1e-3;
        });
        ASSERT_NE(said, speech.end()) << "'" << clip << "' is not said when its page is tapped at " << tapped << " s";
        if (k < pages)
            EXPECT_NEAR(said->to, tapped + static_cast<double>(kEvery) / kFps, 1e-3)
                << "'" << clip << "' sounds from " << said->from << " to " << said->to << " s";
        else
            EXPECT_GT(said->to - said->from, 0.5) << "the last page's word is cut off";
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, OneVoiceBackwards,
                         ::testing::Values(Backwards{"angka5", 5}, Backwards{"angka10", 10}),
                         [](const auto& p) { return std::string(p.param.scene); });

/// The boards a child drags pieces on: the word boards and the animal boards.
std::vector<std::string> dragBoards() {
    std::vector<std::string> out;
    for (const std::string& s : test::shippedScenes())
        if (s.rfind("kata-", 0) == 0 || s.rfind("hewan", 0) == 0) out.push_back(s);
    return out;
}

class OneVoiceFinishing : public ::testing::TestWithParam<std::string> {};

// A board finished fast (before its word or task has been said) or slowly says its task, its
// word and its praise one after the other.
TEST_P(OneVoiceFinishing, TheTaskTheWordAndThePraiseComeOneAfterTheOther) {
    std::vector<std::string> pieces;
    {
        test::ShippedScene probe(GetParam());
        probe.frames(1);
        for (const char* animal : {"beruang", "kelinci", "komodo"})
            if (probe.world.find(std::string("Board/") + animal + "item").alive())
                pieces.push_back(std::string("Board/") + animal);
        for (int k = 1; probe.world.find("Board/huruf" + std::to_string(k) + "item").alive(); ++k)
            pieces.push_back("Board/huruf" + std::to_string(k));
    }
    ASSERT_FALSE(pieces.empty());
    for (const auto& [first, every] : {std::pair{30, 20}, std::pair{300, 90}}) {
        SCOPED_TRACE("the first drop at frame " + std::to_string(first));
        std::ostringstream replay;
        int f = first;
        for (const std::string& p : pieces) {
            replay << json{{"frame", f}, {"type", "drag"}, {"from", p}, {"to", p + "item"}}.dump() << '\n';
            f += every;
        }
        expectOneVoiceAtATime(GetParam(), replay.str(), f + 480, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, OneVoiceFinishing, ::testing::ValuesIn(dragBoards()),
                         [](const auto& p) { return test::testName(p.param); });

// The memory game with every pair found at once, the first while the task is still said.
TEST(OneVoice, EveryPairFoundSaysItsPraiseAloneAndTheFinishComesAfter) {
    std::vector<std::string> deal;
    {
        test::ShippedScene probe("pasangan");
        probe.frames(2);
        const GameController* gc = probe.world.script<GameController>(probe.world.find("Papan"));
        ASSERT_NE(gc, nullptr);
        for (const ImageAsset& p : gc->gamePuzzles) deal.push_back(p.name());
    }
    std::ostringstream replay;
    std::vector<bool> done(deal.size(), false);
    int f = 30;
    for (std::size_t k = 0; k < deal.size(); ++k) {
        if (done[k]) continue;
        std::size_t other = k + 1;
        while (other < deal.size() && (done[other] || deal[other] != deal[k])) ++other;
        ASSERT_LT(other, deal.size());
        done[k] = done[other] = true;
        for (const std::size_t card : {k, other}) {
            replay << json{{"frame", f}, {"type", "tap"}, {"at", "Grid/" + std::to_string(card)}}.dump() << '\n';
            f += 10;
        }
        f += 190;  // the pair shows for 2 s, picks resume after 3
    }
    expectOneVoiceAtATime("pasangan", replay.str(), f + 300, 5);
}

TEST(OneVoice, EveryClipAScenePlaysIsInTheVoiceTableOrIsOneOfTheGamesSounds) {
    // The voice table is what docs/voice.md lists for whoever records the clips, and what the
    // checks above count as speech: a spoken clip missing from it would be missed by both.
    const std::set<std::string> sounds = {"click", "hover", "flip", "fanfare", "ting", "music"};
    const auto clips = spokenClips();
    const std::regex clip(R"(sounds/([a-z0-9-]+)\.ogg)");
    int seen = 0;
    for (const auto& f : std::filesystem::recursive_directory_iterator(test::assetsDir() / "scenes")) {
        if (f.path().extension() != ".json") continue;
        std::ifstream in(f.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator m(text.begin(), text.end(), clip), end; m != end; ++m, ++seen) {
            const std::string name = (*m)[1];
            EXPECT_TRUE(clips.count(name) || sounds.count(name))
                << f.path().filename() << " plays '" << name << "', which tools/voice.txt does not list";
        }
    }
    EXPECT_GT(seen, 50);
}

TEST(OneVoice, TheVoiceTableNamesTheClipsTheQuizAndTheNumbersSay) {
    // Without these the checks above would pass on silence.
    const auto clips = spokenClips();
    for (const char* c : {"tanya-kucing", "benar", "ini-kucing", "selesai-kuis", "angka-1", "angka-10"})
        EXPECT_TRUE(clips.count(c)) << c;
}

}  // namespace
}  // namespace pelita
