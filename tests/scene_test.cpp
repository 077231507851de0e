// Scene files: the check that guards them, and every shipped scene run headless.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/record/replay.h"
#include "platform/record/trace.h"
#include "platform/scene/scene_library.h"
#include "replay_run.h"
#include "run_binary.h"
#include "support.h"

namespace pelita {
namespace {

using nlohmann::json;

// Both texts must stand in the same problem. A place from one message and a reason from another do
// not count as a match.
bool mentions(const SceneReport& report, const std::string& a, const std::string& b) {
    for (const auto& p : report.problems)
        if (p.find(a) != std::string::npos && p.find(b) != std::string::npos) return true;
    return false;
}

TEST(SceneCheck, ShippedScenesAreClean) {
    SceneLibrary library(test::assetsDir());
    // Without scenes there would be nothing to report, and the loop below would pass having
    // checked nothing.
    ASSERT_FALSE(library.sceneNames().empty());
    const SceneReport report = library.checkAll();
    for (const auto& p : report.problems) ADD_FAILURE() << p;
}

TEST(SceneCheck, AMisspelledFieldNamesTheFileAndTheField) {
    SceneLibrary library(test::assetsDir());
    // One slip gives two problems: the misspelled key is unknown to the script, and the field with
    // the right name stays unwired. The exact count shows that nothing else is told about the
    // fixture.
    const SceneReport report = library.checkFile(test::fixturesDir() / "misspelled-field.json");
    EXPECT_TRUE(
        mentions(report, "misspelled-field.json", "fields.feed_benr: unknown field 'feed_benr' of script 'tigga33'"));
    EXPECT_TRUE(mentions(report, "misspelled-field.json", "field 'feed_benar' is not wired"));
    EXPECT_EQ(report.problems.size(), 2u);
}

TEST(SceneCheck, ReportsEachKindOfProblemWithFileAndField) {
    SceneLibrary library(test::assetsDir());
    const SceneReport report = library.checkFile(test::fixturesDir() / "broken-scene.json");
    // Each pair is a place and a reason that have to meet in one message. Further problems may be
    // told, as long as they name the file, which the last loop checks.
    const std::pair<const char*, const char*> expected[] = {
        {"Board (objects[0]).position", "expected a list of 2 to 3 numbers"},
        {"Board/feed_benar (objects[0].children[0]).image", "missing asset 'pictures/no-such-picture.svg'"},
        {"fields.beruang", "unknown object path 'Board/nobody'"},
        {"fields.kelinci", "expected a string"},
        {"fields.source", "'Board/source' has no SoundPlayer"},
        {"fields.correct", "the list of clips is empty"},
        {"scripts[1].script", "unknown script 'NoSuchScript'"},
        {"events.drag", "unknown handler 'Dragsapi' of script 'tigga33'"},
        {"events.pinch", "unknown event 'pinch'"},
    };
    for (const auto& [where, what] : expected) EXPECT_TRUE(mentions(report, where, what)) << where << ": " << what;
    for (const auto& p : report.problems) EXPECT_NE(p.find("broken-scene.json: "), std::string::npos) << p;
}

TEST(SceneCheck, CommandFailsOnTheFixtureAndPassesOnTheShippedScenes) {
    const std::string bin = PELITA_BINARY;
    const std::string assets = test::assetsDir().string();
    // Only the exit status matters here, so the output is thrown away.
    EXPECT_EQ(std::system((bin + " check --assets " + assets + " > /dev/null").c_str()), 0);
    const test::ScratchFolder scratch;
    // The shell writes the output to a scratch file. std::system returns after the command has
    // ended, so the file can be read right away.
    const std::string out = (scratch / "check.txt").string();
    const int rc = std::system((bin + " check --assets " + assets + " " +
                                (test::fixturesDir() / "misspelled-field.json").string() + " > " + out)
                                   .c_str());
    // What std::system returns for a failed command depends on the platform, so the test asks only
    // for a value other than 0.
    EXPECT_NE(rc, 0);
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("misspelled-field.json"), std::string::npos);
    EXPECT_NE(text.find("feed_benr"), std::string::npos);
}

TEST(SceneCheck, TemplatesFillParametersAndReportMissingOnes) {
    // A template parameter left out is a problem of the scene that uses the template.
    const test::ScratchFolder scratch;
    const std::filesystem::path dir = scratch.path;
    std::filesystem::create_directories(dir / "scenes" / "templates");
    // The stream is a temporary: it is closed at the end of the statement, so the text is on disk
    // before the library is made. The template has a default for "size" but none for "name".
    // "${size}" is the whole string and becomes the list [10, 20], while in "t-${name}" the value
    // is put into the text, giving "t-a".
    std::ofstream(dir / "scenes" / "templates" / "box.json")
        << R"({"params": {"size": [10, 20]}, "objects": [{"name": "${name}", "size": "${size}", "tag": "t-${name}"}]})";
    std::ofstream(dir / "scenes" / "good.json") << R"({"objects": [{"template": "box", "params": {"name": "a"}}]})";
    std::ofstream(dir / "scenes" / "bad.json") << R"({"objects": [{"template": "box"}]})";
    SceneLibrary library(dir);
    World world(WorldConfig{dir, std::nullopt});
    SceneReport good;
    ASSERT_TRUE(library.build(world, "good", good));
    EXPECT_TRUE(good.ok());
    SceneObject a = world.find("a");
    ASSERT_TRUE(a.alive());
    EXPECT_EQ(a.size(), Vec2(10, 20));
    EXPECT_EQ(a.tag(), "t-a");
    SceneReport bad;
    // The result of the build is not checked, only the problem it tells, which has to name the
    // scene's file and not the template's.
    library.build(world, "bad", bad);
    EXPECT_TRUE(mentions(bad, "scenes/bad.json", "template parameter 'name' is not given"));
}

/// Runs a shipped scene headless with a replay: the World as it ended and its trace.
test::ReplayRun replayScene(const std::string& scene, const std::string& replayFile, int frames) {
    // The seed is fixed, so that every replay made through here starts from the same one.
    return test::runReplay(scene, test::testFile(replayFile), static_cast<std::uint64_t>(frames), {.seed = 1});
}

// Every line must have an "event", because a const json may not be indexed with a key it lacks.
// "object" may be absent: it then reads as an empty string and matches no named object.
int count(const std::vector<json>& trace, const std::string& event, const std::string& object) {
    int n = 0;
    for (const json& l : trace) n += l["event"] == event && l.value("object", "") == object;
    return n;
}

class AnimalSceneReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(AnimalSceneReplay, PlacingTheThreeAnimalsFinishesTheBoardOnce) {
    // The same recorded input is played on every board, so the pieces and their targets must lie
    // where the recording expects them on all seven.
    const test::ReplayRun run = replayScene(GetParam(), "replays/hewan.jsonl", 400);
    const auto& trace = run.trace;
    EXPECT_EQ(count(trace, "shown", "Board/partikel4"), 1);
    EXPECT_EQ(count(trace, "shown", "Board/feed_benar"), 1);
    EXPECT_EQ(count(trace, "played", "Board/endSound"), 1);
    // Each animal's name is said once with its sparkles, after its praise, and never at the
    // start; the finger that takes an animal up hears its name too. Every board puts animals of
    // its own in the script's three fields: the name written under each piece says which.
    for (const char* field : {"beruang", "kelinci", "komodo"}) {
        // The name is read from the World after the run, and the clip is looked for under it: a
        // piece whose text reads "komodo" would be matched with the clip "kata-komodo".
        const std::string animal = run.world->find(std::string("Board/") + field + "/nama").text().text();
        SCOPED_TRACE(std::string(field) + " holds " + animal);
        int withSparkles = 0, onTouch = 0;
        for (const json& l : trace) {
            if (l["event"] != "played" || l.value("clip", "") != "kata-" + animal) continue;
            const std::string by = l.value("object", "");
            // rfind with position 0 can match only at the start, so this asks whether the path
            // begins with the prefix, whatever number follows. The comparison adds 0 or 1.
            withSparkles += by.rfind("Board/partikel", 0) == 0;
            onTouch += by == "Board/nama";
        }
        // Counting by the object that played the clip keeps the two occasions apart. A total of
        // two could also come from one of them happening twice.
        EXPECT_EQ(withSparkles, 1) << animal;
        EXPECT_EQ(onTouch, 1) << animal;
    }
    for (const json& l : trace) EXPECT_NE(l.value("level", ""), "error") << l.dump();
}

INSTANTIATE_TEST_SUITE_P(Shipped, AnimalSceneReplay,
                         ::testing::Values("hewan1", "hewan2", "hewan3", "hewan4", "hewan5", "hewan6", "hewan7"),
                         test::NameOfString());

TEST(HeadlessCommand, WritesTheTraceOfAReplay) {
    // This runs the built program itself and not the World inside the test. 300 frames are five
    // seconds, which leaves room after frame 240.
    const test::BinaryRun run =
        test::runHeadless("--scene hewan1 --frames 300 --seed 3 --strict", test::testFile("replays/hewan.jsonl"));
    ASSERT_TRUE(run.exitedWith(0)) << run.output;
    const std::vector<json>& lines = run.trace;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front()["event"], "load_requested");
    EXPECT_EQ(count(lines, "played", "Board/endSound"), 1);
    // Manager's opening object goes at 4 s: frame 240 at 60 frames a second.
    for (const json& l : lines) {
        // "object" is indexed only once the event is known to be "hidden", since other lines may
        // have no such key.
        if (l["event"] == "hidden" && l["object"] == "Board/Extra/awal") {
            EXPECT_EQ(l["frame"], 240);
        }
    }
    // The loop above would also pass if the object were never hidden, so the count is needed to
    // show that it happened, and only once.
    EXPECT_EQ(count(lines, "hidden", "Board/Extra/awal"), 1);
}

}  // namespace
}  // namespace pelita
