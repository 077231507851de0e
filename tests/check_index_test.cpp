// `pelita check` over a whole assets folder reports a missing index as one problem: the
// packages are made from it, and a package without it does not start. The folder mode plays on
// without one.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/asset_index.h"

namespace pelita {
namespace {

namespace fs = std::filesystem;

struct CommandRun {
    int code = -1;
    std::vector<std::string> lines;
};

CommandRun pelita(const std::string& args, const fs::path& outFile) {
    const std::string cmd = std::string("exec ") + PELITA_BINARY + " " + args + " > '" + outFile.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    CommandRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(outFile);
    for (std::string line; std::getline(in, line);) r.lines.push_back(line);
    return r;
}

TEST(CheckIndex, AFolderWithoutItsIndexIsOneProblemNamingTheFileAndWhatWritesIt) {
    const fs::path scratch = fs::path(::testing::TempDir()) / ("pelita-check-index-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    const fs::path root = scratch / "assets";
    fs::create_directories(root / "scenes");
    std::ofstream(root / "scenes" / "a.json") << R"({"objects": []})";
    const std::string check = "check --assets '" + root.string() + "'";
    const fs::path out = scratch / "out.txt";
    struct Case {
        const char* what;
        bool index;
        int code;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"with a current index", true, 0, {"1 scene file(s) checked, 0 problem(s)"}},
        {"without an index",
         false,
         1,
         {"assets/index.txt: missing, and a package finds its files only through it; run " +
              std::string(kAssetIndexCommand),
          "1 scene file(s) checked, 1 problem(s)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(root / kAssetIndex);
        if (c.index) std::ofstream(root / kAssetIndex) << "scenes/a.json\n";
        const CommandRun r = pelita(check, out);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.lines, c.lines);
    }
    // The folder mode needs no index: the scene plays without one.
    fs::remove(root / kAssetIndex);
    const CommandRun play = pelita("--headless --strict --frames 2 --scene a --assets '" + root.string() + "'", out);
    EXPECT_EQ(play.code, 0);
    fs::remove_all(scratch);
}

}  // namespace
}  // namespace pelita
