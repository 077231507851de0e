// Golden traces: a few shipped scenes played with their replays must write exactly the trace
// kept in tests/golden/. A changed trace is a reviewed change: re-record with
// tools/record-golden.sh and read the diff before committing it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "replay_run.h"

namespace pelita {
namespace {

struct GoldenCase {
    const char* name;
    const char* scene;
    const char* replay;  // under tests/replays/, or "" for none
    std::uint64_t frames;
    std::uint32_t seed;
    bool introSeen = false;  // a later start of the game, which skips the intro
};

const GoldenCase kGolden[] = {
    {"splash_to_menu", "splash", "", 150, 1, true},        {"splash_to_intro_to_menu", "splash", "", 400, 1},
    {"menu_panels", "main", "replays/menu.jsonl", 600, 5}, {"animal_board", "hewan2", "replays/hewan.jsonl", 150, 1},
    {"quiz", "kuis", "replays/kuis.jsonl", 1300, 1},
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

std::filesystem::path goldenFile(const GoldenCase& c) {
    return std::filesystem::path(PELITA_TEST_DIR) / "golden" / (std::string(c.name) + ".jsonl");
}

bool recording() {
    const char* flag = std::getenv("PELITA_RECORD_GOLDEN");
    return flag && *flag && std::string(flag) != "0";
}

/// The assets folder, or the same files read as an app package reads them: the game must not
/// tell the two apart.
enum class Reading { Folder, Package };

class GoldenTrace : public ::testing::TestWithParam<std::tuple<GoldenCase, Reading>> {};

TEST_P(GoldenTrace, TheReplayWritesTheKeptTrace) {
    const auto& [c, reading] = GetParam();
    const std::string replay = *c.replay ? test::testFile(c.replay) : std::string();
    test::ReplaySetup setup{.seed = c.seed};
    if (c.introSeen) setup.store["intro_seen"] = 1;
    if (reading == Reading::Package) setup.files = test::packedAssets();
    const std::string trace = test::runReplay(c.scene, replay, c.frames, setup).text;
    ASSERT_FALSE(trace.empty());
    if (recording()) {
        if (reading == Reading::Package) GTEST_SKIP() << "recorded from the folder";
        std::ofstream(goldenFile(c), std::ios::binary) << trace;
        GTEST_SKIP() << "recorded " << goldenFile(c);
    }
    std::ifstream in(goldenFile(c), std::ios::binary);
    ASSERT_TRUE(in) << "no golden trace " << goldenFile(c) << ": run tools/record-golden.sh";
    std::istringstream got(trace);
    std::string want, have;
    for (int line = 1;; ++line) {
        const bool moreWant = static_cast<bool>(std::getline(in, want));
        const bool moreHave = static_cast<bool>(std::getline(got, have));
        if (!moreWant && !moreHave) break;
        ASSERT_EQ(have, want) << c.name << " differs at line " << line << " (re-record with tools/record-golden.sh)";
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, GoldenTrace,
                         ::testing::Combine(::testing::ValuesIn(kGolden),
                                            ::testing::Values(Reading::Folder, Reading::Package)),
                         [](const auto& p) {
                             return std::string(std::get<0>(p.param).name) +
                                    (std::get<1>(p.param) == Reading::Package ? "_packed" : "");
                         });

}  // namespace
}  // namespace pelita
