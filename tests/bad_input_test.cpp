// Scene files, templates and replays are outside input: whatever is wrong with them ends in a
// clear error naming the file and the place, with exit code 1, through every command that reads
// them (`pelita check`, `pelita --headless --scene`, `--replay`), and never in a signal.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support.h"

namespace pelita {
namespace {

namespace fs = std::filesystem;

// Feeds broken scene files, templates and replays to the built program and checks that it ends
// with exit code 1 and one output line naming the file, the place and the fault. Rows in two
// tables drive the parameterised suites: a test writes or copies its bad input into a scratch
// folder, runs the program through the shell with its output sent to a file there, and searches
// that output line by line. Each scene row goes through both the check command and a headless run,
// and each replay row runs once alone and once after good input. The last test builds a document
// in-process to see how a script's whole-number field is read.
struct CommandRun {
    bool signalled = false;
    int code = -1;
    std::string out;
};

/// Runs the built program with `args` (exec'd by the shell, so a signal shows as one).
CommandRun pelita(const std::string& args, const fs::path& outFile) {
    // With exec the program takes the shell's place, so the status is its own; a shell left in
    // between would turn a death by signal into an ordinary exit code. Standard error joins
    // standard output in the file, so a message is found whichever stream it went to.
    const std::string cmd = std::string("exec ") + PELITA_BINARY + " " + args + " > '" + outFile.string() + "' 2>&1";
    // The call waits for the program to end, so the output file is complete when it is read below.
    const int status = std::system(cmd.c_str());
    CommandRun r;
    r.signalled = WIFSIGNALED(status);
    // The exit code has a meaning only after a normal exit; after a signal it stays -1, which no
    // expected code equals.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(outFile);
    r.out.assign(std::istreambuf_iterator<char>(in), {});
    return r;
}

// Single quotes keep spaces and shell characters in a path literal. A path that itself holds a
// single quote would end the quoting early.
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// The temporary stream closes at the end of the statement, so the text is on disk before the
// program starts. The parent folder must exist already, because opening a stream makes no folders.
void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

/// A scratch folder per test, removed afterwards.
class BadInput : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Parameterised tests have slashes in their suite and test names. Turned into dashes they
        // give one folder name: EveryKind/BadScene becomes EveryKind-BadScene.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
        // The process id too: two copies of the suite (two checkouts) may run side by side.
        dir = fs::temp_directory_path() / ("pelita-bad-" + std::to_string(::getpid()) + "-" + name);
        // Process ids come round again, so a folder left by a run that was cut short may have this
        // name. It has to go first, since copying a file onto an existing one throws.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // GoogleTest calls this after a failed assertion too, so the scratch files do not outlive a
    // failing test.
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// -------------------------------------------------------------------------------------------
// Scene files and templates

struct SceneCase {
    const char* name;   // the scene's name: its fixture is tests/fixtures/bad/NAME.json unless made
    const char* place;  // where in the file the message points
    // Matched as a part of the line, so a row may give just the telling piece of a longer message.
    const char* what;
    // An empty function selects the fixture on disk. Rows with one build input that is too large
    // to store, or that is not a regular file.
    std::function<void(const fs::path& file)> make = nullptr;  // writes the scene instead of the fixture
};

// Gives balanced brackets, so the depth is the only thing wrong with the text: nested(2) is [[]].
std::string nested(int levels) {
    return std::string(static_cast<std::size_t>(levels), '[') + std::string(static_cast<std::size_t>(levels), ']');
}

/// Objects inside objects, `levels` deep (two JSON levels each).
std::string nestedObjects(int levels) {
    // The closing loop must run as often as the opening one to keep the JSON valid. A hundred
    // levels make 2 + 2 * 100 = 202 JSON levels, under the limit of 256, so the row that uses them
    // reaches the limit of 64 on objects instead.
    std::string s;
    for (int i = 0; i < levels; ++i) s += R"({"name": "o", "children": [)";
    for (int i = 0; i < levels; ++i) s += "]}";
    return R"({"objects": [)" + s + "]}";
}

// The name serves as the scene's file name, as the fixture's file name and, with underscores, as
// the test's name, so it must be unique. A new row without a function needs its fixture beside the
// others.
const SceneCase kSceneCases[] = {
    {"not-json", "file", "is not valid JSON"},
    {"number-beyond-double", "file", "is not valid JSON"},
    {"not-an-object", "file", "expected a JSON object"},
    {"wrong-types", "Board (objects[0]).scale", "expected a number"},
    {"states-not-a-list", "Board (objects[0]).animation.states", "expected a list of states"},
    {"transitions-not-a-list", "Board (objects[0]).animation.transitions", "expected a list of transitions"},
    {"colours-not-a-list", "Board (objects[0]).particles.colors", "expected a list of colours"},
    {"particle-count-too-big", "Board (objects[0]).particles.count", "expected a whole number from 0 to 1000"},
    {"grid-columns-out-of-range", "Board (objects[0]).grid.columns", "expected a whole number from 1 to 1000"},
    {"sound-delay-out-of-range", "Board (objects[0]).sound.delay", "expected a number from 0 to 3600"},
    {"picture-outside", "Board (objects[0]).image", "asset '../../etc/hostname' is outside the assets folder"},
    {"sound-outside", "Board (objects[0]).sound", "asset '/etc/hostname' is outside the assets folder"},
    {"font-outside", "Board (objects[0]).text.font", "asset '../fonts/Andika-Bold.ttf' is outside the assets folder"},
    {"video-outside", "Board (objects[0]).video.video", "asset '../../etc/hostname' is outside the assets folder"},
    {"template-is-a-folder", "objects[0].template", "template 'folder' cannot be read"},
    {"nested-deep", "file", "nested more than 256 levels deep",
     [](const fs::path& f) { write(f, R"({"objects": )" + nested(100000) + "}"); }},
    {"objects-too-deep", "children", "objects nest more than 64 levels deep",
     [](const fs::path& f) { write(f, nestedObjects(100)); }},
    {"templates-explode", ".template", "templates make more than 1000000 values in all",
     [](const fs::path& f) { write(f, R"({"objects": [{"template": "eight"}]})"); }},
    {"templates-grow-text", "(template grow)[0].template", "templates make more than 16777216 bytes of text in all",
     [](const fs::path& f) {
         // The thousand letters grow tenfold with each template: 10,000, then 100,000, and
         // 100,000,000 at the fifth, past the 16,777,216 bytes allowed. Few values are made on the
         // way, so the limit on values is not what stops it.
         write(f, R"({"objects": [{"template": "grow", "params": {"s": ")" + std::string(1000, 'x') + R"("}}]})");
     }},
    {"templates-miss-parameters", "file", "more template parameters are not given",
     [](const fs::path& f) { write(f, R"({"objects": [{"template": "missing"}]})"); }},
    {"scene-is-a-folder", "file", "is a folder or a special file",
     [](const fs::path& f) { fs::create_directories(f); }},
};

class BadScene : public BadInput, public ::testing::WithParamInterface<SceneCase> {
protected:
    /// An assets folder with the scene, the templates the rows use and a sound and a font.
    fs::path makeAssets() {
        // Nothing here is shared between tests: each call fills the scratch folder of the running
        // test, which must still be empty of these files.
        const fs::path assets = dir / "assets";
        // Creates a folder where a template file is expected, for the row whose template cannot be
        // read, and with it the parent folders that the writes below need.
        fs::create_directories(assets / "scenes" / "templates" / "folder.json");
        // Each use of "eight" uses it eight times more: a 200-byte file asks for 8^8 objects.
        std::string eight = R"({"template": "eight"})";
        // Each round doubles the list: 1, 2, 4, then 8 uses. The right side is built in full
        // before it is appended, so the string can safely be added to itself.
        for (int i = 0; i < 3; ++i) eight += ", " + eight;
        write(assets / "scenes" / "templates" / "eight.json",
              R"({"objects": [{"name": "a", "children": [)" + eight + "]}]}");
        // Each use of "grow" passes its string on ten times as long: a kilobyte given asks for a
        // hundred gigabytes eight templates down, in a handful of values.
        write(assets / "scenes" / "templates" / "grow.json",
              R"({"objects": [{"template": "grow", "params": {"s": "${s}${s}${s}${s}${s}${s}${s}${s}${s}${s}"}}]})");
        // A thousand parameters that are not given, in a template used ten times a level.
        std::string missing;
        // The names run from a0 to a999 and all differ, so one use of the template already leaves
        // a thousand separate parameters without a value.
        for (int i = 0; i < 1000; ++i) missing += "${a" + std::to_string(i) + "}";
        std::string uses = R"({"template": "missing"})";
        // Starts at 1 because the first use is already in the string. Nine more make ten, and only
        // these carry a leading comma, which keeps the list valid JSON.
        for (int i = 1; i < 10; ++i) uses += R"(, {"template": "missing"})";
        write(assets / "scenes" / "templates" / "missing.json",
              R"({"objects": [{"name": ")" + missing + R"("}, )" + uses + "]}");
        fs::create_directories(assets / "sounds");
        fs::create_directories(assets / "fonts");
        fs::copy_file(test::assetsDir() / "sounds" / "click.ogg", assets / "sounds" / "click.ogg");
        fs::copy_file(test::assetsDir() / "fonts" / "Andika-Bold.ttf", assets / "fonts" / "Andika-Bold.ttf");
        const SceneCase& c = GetParam();
        const fs::path file = assets / "scenes" / (std::string(c.name) + ".json");
        // The row's function gets the final path and may put anything there, even a folder.
        // Otherwise the fixture is copied under the same name, so the message can be matched by
        // that name in both cases.
        if (c.make)
            c.make(file);
        else
            fs::copy_file(test::fixturesDir() / "bad" / (std::string(c.name) + ".json"), file);
        return assets;
    }
    void expectError(const CommandRun& r, const std::string& command) {
        const SceneCase& c = GetParam();
        // Adds the command and the start of the output to any failure below. The cut at 2000
        // characters keeps a flood of messages out of the test log.
        SCOPED_TRACE(command + "\n" + r.out.substr(0, 2000));
        EXPECT_FALSE(r.signalled);
        EXPECT_EQ(r.code, 1);
        // The message names the file and the place in one line.
        const std::string file = "scenes/" + std::string(c.name) + ".json";
        // File, place and fault have to stand in the same line. Finding them spread over several
        // lines would not show that the message ties them together.
        bool found = false;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            found = found || (line.find(file) != std::string::npos && line.find(c.place) != std::string::npos &&
                              line.find(c.what) != std::string::npos);
        EXPECT_TRUE(found) << "no line names " << file << ", " << c.place << " and " << c.what;
    }
};

TEST_P(BadScene, CheckNamesTheFileAndThePlace) {
    const fs::path assets = makeAssets();
    // The check command gets the scene as a path, while the headless run gets its bare name and
    // finds the file through the assets folder.
    const std::string cmd =
        "check --assets " + quoted(assets) + " " + quoted(assets / "scenes" / (std::string(GetParam().name) + ".json"));
    expectError(pelita(cmd, dir / "out.txt"), cmd);
}

TEST_P(BadScene, AHeadlessRunNamesTheFileAndThePlace) {
    // --strict: without it a scene with one bad field plays on with what is sound, by design.
    const fs::path assets = makeAssets();
    // Three frames bound the run, so a scene that wrongly loads ends by itself and fails on the
    // exit code instead of hanging the suite.
    const std::string cmd = "--headless --strict --frames 3 --assets " + quoted(assets) + " --scene " + GetParam().name;
    expectError(pelita(cmd, dir / "out.txt"), cmd);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, BadScene, ::testing::ValuesIn(kSceneCases),
                         [](const ::testing::TestParamInfo<SceneCase>& p) {
                             std::string n = p.param.name;
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter's name, so not-json becomes not_json.
                             for (char& ch : n)
                                 if (ch == '-') ch = '_';
                             return n;
                         });

// -------------------------------------------------------------------------------------------
// Replays

struct ReplayCase {
    // Used directly as the test's name, so it must be unique and written with underscores, not
    // dashes.
    const char* name;
    const char* text;   // the replay file; its second line is the bad one unless `place` says
    const char* place;  // e.g. "replay line 2: \"pointer\""
    const char* what;
};

// Ends with its own newline, which the test that puts good lines around a bad one counts on.
constexpr const char* kGood = R"({"frame": 1, "type": "tap", "at": [10, 10]})"
                              "\n";

const ReplayCase kReplayCases[] = {
    {"not_json", "{\"frame\": 1,", "replay line 1", "not valid JSON"},
    {"number_beyond_double", R"({"frame": 1, "type": "tap", "at": [1e400, 0]})", "replay line 1", "not valid JSON"},
    {"frame_negative", R"({"frame": -1, "type": "tap", "at": [1, 1]})", "replay line 1: \"frame\"",
     "a whole number from 0 to 100000000"},
    {"frame_too_late", R"({"frame": 18446744073709551615, "type": "tap", "at": [1, 1]})", "replay line 1: \"frame\"",
     "a whole number from 0 to 100000000"},
    {"unknown_type", R"({"frame": 1, "type": "pinch", "at": [1, 1]})", "replay line 1: \"type\"", "unknown type"},
    {"pointer_not_a_number", R"({"frame": 1, "type": "tap", "at": [1, 1], "pointer": "two"})",
     "replay line 1: \"pointer\"", "a whole number from 0 to 64"},
    {"pointer_out_of_range", R"({"frame": 1, "type": "tap", "at": [1, 1], "pointer": 1e10})",
     "replay line 1: \"pointer\"", "a whole number from 0 to 64"},
    {"steps_out_of_range", R"({"frame": 1, "type": "drag", "from": [1, 1], "to": [2, 2], "steps": 1e10})",
     "replay line 1: \"steps\"", "a whole number from 1 to 10000"},
    {"steps_not_whole", R"({"frame": 1, "type": "drag", "from": [1, 1], "to": [2, 2], "steps": 2.5})",
     "replay line 1: \"steps\"", "a whole number from 1 to 10000"},
    {"x_without_y", R"({"frame": 1, "type": "down", "x": 5})", "replay line 1", "needs both \"x\" and \"y\""},
    {"x_not_a_number", R"({"frame": 1, "type": "down", "x": "left", "y": 5})", "replay line 1: \"x\"",
     "expected a number"},
    {"offset_not_numbers", R"({"frame": 1, "type": "drag", "from": [1, 1], "to": [2, 2], "offset": ["a", 1]})",
     "replay line 1: \"offset\"", "expected a number"},
    {"key_not_known", R"({"frame": 1, "type": "key", "key": 5})", "replay line 1: \"key\"",
     "expected \"space\", \"escape\" or \"back\""},
    {"at_not_a_place", R"({"frame": 1, "type": "tap", "at": {"x": 1}})", "replay line 1: \"at\"",
     "expected [x, y] or an object path"},
    {"from_not_a_place", R"({"frame": 1, "type": "drag", "from": 7, "to": [2, 2]})", "replay line 1: \"from\"",
     "expected [x, y] or an object path"},
    {"drag_without_to", R"({"frame": 1, "type": "drag", "from": [1, 1]})", "replay line 1",
     "'drag' needs \"from\" and \"to\""},
};

class BadReplay : public BadInput, public ::testing::WithParamInterface<ReplayCase> {};

/// Runs a shipped board with `replay` and expects exit 1 with a line naming the file and place.
void expectReplayError(const fs::path& dir, const fs::path& replay, const std::string& place, const std::string& what) {
    // Scene and assets are the shipped ones, so the replay is the one input that differs between
    // the cases.
    const std::string cmd =
        "--headless --frames 3 --assets " + quoted(test::assetsDir()) + " --scene hewan1 --replay " + quoted(replay);
    const CommandRun r = pelita(cmd, dir / "out.txt");
    SCOPED_TRACE(cmd + "\n" + r.out.substr(0, 2000));
    EXPECT_FALSE(r.signalled);
    EXPECT_EQ(r.code, 1);
    bool found = false;
    std::istringstream lines(r.out);
    // The replay's whole path is looked for here, not just its file name, and again in the same
    // line as the place and the fault.
    for (std::string line; std::getline(lines, line);)
        found = found || (line.find(replay.string()) != std::string::npos && line.find(place) != std::string::npos &&
                          line.find(what) != std::string::npos);
    EXPECT_TRUE(found) << "no line names " << replay << ", " << place << " and " << what;
}

TEST_P(BadReplay, TheRunStopsBeforeItStartsNamingTheFileAndTheLine) {
    const fs::path replay = dir / "input.jsonl";
    write(replay, std::string(GetParam().text) + "\n");
    expectReplayError(dir, replay, GetParam().place, GetParam().what);
}

TEST_P(BadReplay, TheLineNumberIsTheBadLinesAfterGoodOnes) {
    const fs::path replay = dir / "input.jsonl";
    const std::string text = GetParam().text;
    write(replay, std::string(kGood) + "\n" + text + "\n" + kGood);
    std::string place = GetParam().place;
    place.replace(place.find("line 1"), 6, "line 3");
    expectReplayError(dir, replay, place, GetParam().what);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, BadReplay, ::testing::ValuesIn(kReplayCases),
                         [](const ::testing::TestParamInfo<ReplayCase>& p) { return std::string(p.param.name); });

// Covers replays that do not fit the table, because they are too big to write out or are not a
// readable file at all. Each function makes its input and returns the path just before the run.
TEST_F(BadInput, AReplayNestedDeepOrAFolderOrMissingIsAClearError) {
    struct Case {
        const char* what;
        std::function<fs::path()> make;
        const char* place;
        const char* message;
    };
    const Case cases[] = {
        {"deep",
         [&] {
             // 10,000 levels take 20,000 bytes, below the 65536 allowed for a line, so the depth
             // is what gets reported.
             write(dir / "deep.jsonl", nested(10'000) + "\n");
             return dir / "deep.jsonl";
         },
         "replay line 1", "nested more than 256 levels deep"},
        {"long",
         [&] {
             write(dir / "long.jsonl", kGood + nested(1'000'000) + "\n");
             return dir / "long.jsonl";
         },
         "replay line 2", "longer than 65536 bytes"},
        {"folder",
         [&] {
             fs::create_directories(dir / "folder.jsonl");
             return dir / "folder.jsonl";
         },
         "", "is a folder or a special file, not a replay file"},
        {"missing", [&] { return dir / "missing.jsonl"; }, "", "no such replay file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectReplayError(dir, c.make(), c.place, c.message);
    }
}

// -------------------------------------------------------------------------------------------
// What the check reads in-process: a script's whole-number field is checked before the cast.

struct Counter : Script {
    // The test expects this starting value back when the field is refused, so the two must change
    // together.
    int count = 0;
    float speed = 0;
};

// Being a namespace-scope object, it is constructed during static initialisation, ahead of the
// test bodies. The name must match the one in the document and in the lookup below.
const ScriptRegistration reg([](ScriptRegistry& r) {
    r.add<Counter>("BadInputCounter",
                   [](ScriptType<Counter>& t) { t.field("count", &Counter::count).field("speed", &Counter::speed); });
});

TEST(BadField, AWholeNumberFieldOutsideAnIntOrNotWholeIsAProblemAndStaysAsItWas) {
    struct Case {
        nlohmann::json count;
        bool ok;
    };
    // An int ends at 2147483647, so 3e9 is too large, while -2147483648.0 is the lowest int and
    // passes although it is written as a floating-point number. The text "7" is refused, not
    // converted.
    for (const Case& c :
         {Case{7, true}, Case{-2147483648.0, true}, Case{3e9, false}, Case{2.5, false}, Case{"7", false}}) {
        SCOPED_TRACE(c.count.dump());
        test::Harness h;
        SceneReport report;
        // The JSON library reads a braced list of pairs that start with a string as an object, and
        // other lists as arrays. The extra braces make "objects" and "scripts" lists of one.
        const nlohmann::json doc = {
            {"objects",
             {{{"name", "Board"},
               {"scripts", {{{"script", "BadInputCounter"}, {"fields", {{"count", c.count}, {"speed", 2.5}}}}}}}}}};
        SceneLibrary::buildDocument(h.world, doc, report);
        EXPECT_EQ(report.ok(), c.ok);
        if (!c.ok) {
            // Stops the test before the first problem is read from a list that may be empty.
            ASSERT_EQ(report.problems.size(), 1u);
            EXPECT_NE(report.problems[0].find("fields.count"), std::string::npos) << report.problems[0];
        }
        // The cast does no check, so it relies on the name belonging to Counter. A null pointer
        // stays null through it and is caught by the next line.
        const auto* counter = static_cast<Counter*>(h.world.script(h.world.find("Board"), "BadInputCounter"));
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->count, c.ok ? c.count.get<int>() : 0);
        // The sound field beside the bad one still arrives. 2.5 is exact in a float, so comparing
        // for equality is fine.
        EXPECT_EQ(counter->speed, 2.5f);
    }
}

}  // namespace
}  // namespace pelita
