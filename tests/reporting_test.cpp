// Failures that report themselves, a log that folds only for people, a banner heard after its
// scene, and runs that give the same trace every time.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "media/banner_advert.h"
#include "platform/record/trace.h"
#include "replay_run.h"
#include "support.h"

namespace pelita {
namespace {

using test::Harness;

/// A handler for the dropped-call test; its own name, so this file stands alone.
struct Poked : Script {
    int pokes = 0;
    void Poke() { ++pokes; }
};
// Registers the script under its name during static initialisation, before any test runs. The
// dropped-call test reaches both the script and its handler through these strings, so they must
// match there.
const ScriptRegistration reg([](ScriptRegistry& r) {
    r.add<Poked>("Poked", [](ScriptType<Poked>& t) { t.handler("Poke", &Poked::Poke); });
});

// --- the log ------------------------------------------------------------------------------

struct LogCase {
    const char* name;
    // One inner list per frame, in the order the lines are logged. An empty inner list is a quiet
    // frame, which is what brings out a count still being held.
    std::vector<std::vector<std::string>> linesPerFrame;
    std::vector<std::string> console;  // what a person reads, after the last frame
};

class LogFolding : public ::testing::TestWithParam<LogCase> {};

TEST_P(LogFolding, EveryLineReachesTheSinksAndTheConsoleFoldsRepeats) {
    Log log;
    std::vector<std::string> sink, console;
    log.addSink([&](LogLevel, const std::string& l) { sink.push_back(l); });
    log.addConsole([&](LogLevel, const std::string& l) { console.push_back(l); });
    std::size_t written = 0;
    for (const auto& frame : GetParam().linesPerFrame) {
        for (const auto& l : frame) log.info(l);
        written += frame.size();
        // Ends the frame even when it logged nothing. With "a" in three frames and then an empty
        // one, the first "a" is printed, two are held back, and this call in the fourth frame
        // releases "... repeated 2 times".
        log.endFrame();
    }
    // Repeats count here as well: three "a" lines in one frame must give three sink lines, though
    // the console shows one line and a count.
    EXPECT_EQ(sink.size(), written) << "the trace sees every line when it happens";
    EXPECT_EQ(console, GetParam().console);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, LogFolding,
    ::testing::Values(
        // The count comes at the end of the first frame without the line, not with the next line.
        LogCase{"count_at_the_end_of_the_quiet_frame", {{"a", "a", "a"}, {}}, {"a", "... repeated 2 times"}},
        LogCase{"a_line_every_frame_folds_until_it_stops",
                {{"a"}, {"a"}, {"a"}, {}, {"b"}},
                {"a", "... repeated 2 times", "b"}},
        LogCase{"a_different_line_counts_out_first", {{"a", "a", "b"}}, {"a", "... repeated 1 times", "b"}},
        LogCase{"after_a_count_the_line_is_new_again", {{"a", "a"}, {}, {"a"}}, {"a", "... repeated 1 times", "a"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LogThreads, LinesFromOtherThreadsReachTheTraceOnTheFramesThread) {
    Harness h;
    // Listens before the first thread starts, so no early line can slip past the count.
    test::Recorder rec(h.world);
    constexpr int kThreads = 4, kLines = 300;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([&h, t] {
            for (int i = 0; i < kLines; ++i)
                h.world.log().info("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (int f = 0; f < 20; ++f) h.frames(1);  // frames run while the threads write
    for (auto& w : writers) w.join();
    // A line written after the last of the twenty frames is still waiting for the frame's thread.
    // Once the joins rule out further writers, one more frame delivers the rest, making 4 * 300 =
    // 1200.
    h.frames(1);
    EXPECT_EQ(rec.count(EventType::LogLine), kThreads * kLines);
}

// --- failures that say so -----------------------------------------------------------------

TEST(Reporting, ASceneFileThatIsNotValidJsonIsLoggedWithTheParsersReason) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "pelita-bad-json";
    std::filesystem::create_directories(dir / "scenes");
    // The text stops inside the first object, so the file exists but cannot be parsed. The
    // temporary stream closes at the end of this statement, which puts the bytes on disk before
    // the library reads them.
    std::ofstream(dir / "scenes" / "rusak.json") << "{\"objects\": [ {\"name\": \"a\" ";
    Harness h;
    SceneLibrary library(dir);
    library.attach(h.world);
    h.world.loadScene("rusak");
    h.frames(1);
    const auto lines = h.log();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("rusak.json: file: is not valid JSON: [json.exception.parse_error"), std::string::npos)
        << lines.back();
    // A broken file must not be reported as a missing one, which would send the reader looking in
    // the wrong place.
    EXPECT_EQ(lines.back().find("does not exist"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(Reporting, AHandlerCallDroppedForAnInactiveObjectIsADebugLine) {
    Harness h;
    SceneObject target = h.make("Papan");
    auto* poked = static_cast<Poked*>(h.add(target, "Poked"));
    target.hide();
    // The button is an object of its own because it must stay active to take the click; only the
    // object it calls is hidden.
    SceneObject button = h.make("tombol", {100, 100, 0});
    button.setSize({80, 80});
    dataOf(button).button.emplace();
    test::bind(button, EventKind::Click, target, "Poked", "Poke");
    test::Recorder rec(h.world);
    h.world.input().pointerDown(1, {100, 100});
    h.world.input().pointerUp(1, {100, 100});
    h.frames(1);
    bool debugLine = false;
    for (const auto& e : rec.events)
        debugLine |= e.type == EventType::LogLine && e.value == static_cast<int>(LogLevel::Debug) &&
                     e.text == "binding Poked.Poke not run: 'Papan' is inactive";
    EXPECT_TRUE(debugLine);
    EXPECT_EQ(poked->pokes, 0);
    EXPECT_EQ(h.world.log().errorCount(), 0) << "a dropped call is no error";
}

// Has nothing of its own, so the second registration below borrows the inherited update as its
// handler.
struct Twin : Script {};

TEST(Reporting, ASecondScriptUnderATakenNameIsRefused) {
    ScriptRegistry registry;
    registry.add<Twin>("kembar", [](ScriptType<Twin>&) {});
    const ScriptInfo* first = registry.find("kembar");
    // Differs from the first registration by one handler, so an overwrite would show. The pointer
    // check catches a new entry, and the empty handler list catches one changed in place.
    registry.add<Twin>("kembar", [](ScriptType<Twin>& t) { t.handler("X", &Script::update); });
    EXPECT_EQ(registry.find("kembar"), first);
    EXPECT_TRUE(first->handlers.empty()) << "the second registration did not replace the first";
    ASSERT_EQ(registry.problems().size(), 1u);
    EXPECT_EQ(registry.problems()[0], "script 'kembar' is registered twice; the second registration is refused");
}

TEST(Reporting, TheGamesScriptsAllHaveNamesOfTheirOwn) {
    EXPECT_EQ(ScriptRegistry::global().problems(), std::vector<std::string>{});
}

// --- the banner -------------------------------------------------------------------------

const std::string kFailed =
    std::string("HandleFailedToReceiveAd event received with message: ") + advert::DesktopService::kNoNetwork;

// Gives one entry per matching line, so two failures in one frame would list that frame twice. The
// event is tested first because a const json object must not be indexed with a key it lacks, and
// other events may have no "line".
std::vector<std::uint64_t> failureFrames(const std::vector<nlohmann::json>& trace) {
    std::vector<std::uint64_t> frames;
    for (const auto& l : trace)
        if (l["event"] == "log" && l["line"] == kFailed) frames.push_back(l["frame"].get<std::uint64_t>());
    return frames;
}

TEST(Banner, ItsFailureIsHeardAfterTheSceneThatAskedHasEnded) {
    Harness h;
    test::Recorder rec(h.world);
    SceneObject host = h.make("Iklan");
    h.add(host, "ads");
    h.frames(1);     // start: the request goes out
    host.destroy();  // the scene that asked is gone before the network answers
    h.frames(1);     // the answer
    int heard = 0;
    for (const auto& e : rec.events) heard += e.type == EventType::LogLine && e.text == kFailed;
    EXPECT_EQ(heard, 1);
}

/// A World with the shipped scenes whose trace the test reads.
struct TracedWorld {
    // Member order matters: the writer refers to the world and the stream, so it is built after
    // both and destroyed before them.
    Harness h;
    SceneLibrary library{test::assetsDir()};
    std::stringstream out;
    TraceWriter writer{h.world, out};
    TracedWorld() { library.attach(h.world); }
    // Parses a copy of the text so far, so it can be called repeatedly without moving the stream's
    // own read position.
    std::vector<nlohmann::json> trace() const {
        std::vector<nlohmann::json> lines;
        std::istringstream in(out.str());
        for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
        return lines;
    }
};

TEST(Banner, TwoIdenticalFailuresReachTheTraceEachInItsOwnFrame) {
    TracedWorld w;
    w.h.add(w.h.make("Iklan1"), "ads");
    w.h.frames(3);
    w.h.add(w.h.make("Iklan2"), "ads");
    w.h.frames(3);
    EXPECT_EQ(failureFrames(w.trace()), (std::vector<std::uint64_t>{1, 4})) << "the trace does not fold";
    // The quiet frames between the two failures had no count to write, so the second still folds
    // into the first. Its count comes out in a quiet frame after it.
    EXPECT_EQ(w.h.log(), (std::vector<std::string>{kFailed, "... repeated 1 times"})) << "the console may";
}

TEST(Banner, AMenuLeftBeforeTheNetworkAnswersStillHearsItInTheTrace) {
    TracedWorld w;
    auto network = std::make_unique<advert::ScriptedService>();  // answers when the test says
    // Ownership moves to the world below; this plain pointer stays behind so the test can give the
    // answer itself.
    advert::ScriptedService* service = network.get();
    // Must come before the scene is loaded, so that the menu's banner request goes to this
    // service.
    w.h.world.setAdvert(std::move(network));
    w.h.world.loadScene("main");
    w.h.frames(2);
    const Vec2 kata = w.h.world.find("Menu/belajar/Kata").position().xy();
    w.h.world.input().pointerDown(1, kata);
    w.h.world.input().pointerUp(1, kata);
    w.h.frames(5);
    ASSERT_EQ(w.h.world.sceneName(), "belajar");
    // Stops the test here if no request was made, since the next line indexes the list.
    ASSERT_EQ(service->banners.size(), 1u);
    service->banners[0]->reportFailed(advert::DesktopService::kNoNetwork);
    w.h.frames(1);
    // Seven frames, 2 + 5, have run when the answer is given, and the trace stamps it 6.
    EXPECT_EQ(failureFrames(w.trace()), std::vector<std::uint64_t>{6});
}

// --- determinism ------------------------------------------------------------------------

TEST(Determinism, TenRunsOfTheMenuGiveTheSameTrace) {
    const std::string replay = test::testFile("replays/menu.jsonl");
    // An unreadable file also comes back empty, and an empty replay means no input: ten idle runs
    // would agree and prove nothing.
    ASSERT_FALSE(replay.empty());
    const test::ReplayRun once = test::runReplay("main", replay, 600, {.seed = 5});
    const std::string& first = once.text;
    int panelsShown = 0, banners = 0;
    for (const auto& l : once.trace) {
        panelsShown += l["event"] == "shown";
        banners += l["event"] == "log" && l["line"] == kFailed;
    }
    // Equal traces mean little if nothing happened, so this and the next check first make sure the
    // run did real work.
    ASSERT_GE(panelsShown, 6) << "the replay walks the menu's panels";
    ASSERT_EQ(banners, 1) << "and the banner's answer comes in every run";
    // The run above was the first, so nine more make ten. Each builds a new game, and the raw text
    // is compared, so even a change in number format or key order fails.
    for (int run = 1; run < 10; ++run)
        EXPECT_EQ(test::runReplay("main", replay, 600, {.seed = 5}).text, first) << "run " << run;
}

}  // namespace
}  // namespace pelita
