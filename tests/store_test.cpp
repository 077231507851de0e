// The stored score must survive restarts and never be lost to a bad file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include "platform/log.h"
#include "platform/store.h"

namespace pelita {
namespace {

namespace fs = std::filesystem;

class StoreTest : public ::testing::Test {
protected:
    // The folder is removed but not created, so a store opened on it has to cope with a missing
    // folder.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("pelita-store-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Creates the folder first, since neither SetUp nor remove_all leaves one behind.
    void writeFile(const std::string& text) {
        fs::create_directories(dir);
        std::ofstream(dir / "store.json") << text;
    }
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("store.json.corrupt-", 0) == 0) found.push_back(e.path());
        return found;
    }
    fs::path dir;
    Log log;
};

TEST_F(StoreTest, ValuesSurviveARestartAndMissingKeysReadZero) {
    {
        // The block ends this store's life before the next one opens, so the values checked below
        // must come from the disk.
        PersistentStore store(dir, &log);
        EXPECT_EQ(store.getInt("skor"), 0);
        store.setInt("skor", 30);
        // The lowest 32-bit value, to show that the range check does not refuse the limit itself.
        store.setInt("low", std::numeric_limits<std::int32_t>::min());
    }
    PersistentStore again(dir, &log);
    EXPECT_EQ(again.getInt("skor"), 30);
    EXPECT_EQ(again.getInt("low"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(again.getInt("other"), 0);
    // The temp files were renamed into place: the store and its lock are all there is.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"store.json", "store.json.lock"}));
    EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(StoreTest, AnUnreadableFileIsKeptAsideReportedAndPlayGoesOn) {
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"{\"skor\": 4", "is not valid JSON"},
        {"[1, 2]", "is not a JSON object"},
        {"{\"skor\": \"ten\"}", "value of 'skor' is not an integer"},
        {"{\"skor\": 99999999999}", "value of 'skor' is outside 32 bits"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        writeFile(c.text);
        // A log for each case, so the count of one line below is not mixed with earlier reports.
        Log caseLog;
        PersistentStore store(dir, &caseLog);
        EXPECT_EQ(store.getInt("skor"), 0) << c.text;
        const auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u) << c.text;
        std::ifstream in(aside[0]);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.text);  // kept as it was
        ASSERT_EQ(caseLog.lines().size(), 1u);
        EXPECT_NE(caseLog.lines()[0].find(c.why), std::string::npos) << caseLog.lines()[0];
        EXPECT_NE(caseLog.lines()[0].find("kept aside as"), std::string::npos);
        store.setInt("skor", 10);  // play goes on and writes a fresh file
        // A second store reads the file back, which shows that the 10 reached the disk and not
        // just memory.
        EXPECT_EQ(PersistentStore(dir, &caseLog).getInt("skor"), 10);
    }
}

TEST_F(StoreTest, AFailedWriteKeepsTheValueInMemoryAndRetriesOnFlush) {
    PersistentStore store(dir, &log);
    // A directory where the write's lock file goes makes the write fail.
    fs::create_directories(dir / "store.json.lock");
    store.setInt("skor", 20);
    EXPECT_EQ(store.getInt("skor"), 20);
    // One failed write gives one error, while the value stays readable.
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_FALSE(fs::exists(dir / "store.json"));
    fs::remove_all(dir / "store.json.lock");
    // With the directory gone the lock file can be made, and flush writes the 20 without another
    // setInt.
    store.flush();
    EXPECT_EQ(PersistentStore(dir, &log).getInt("skor"), 20);
}

TEST(LogTest, FoldsRepeatsAndIsSafeAcrossThreads) {
    Log log;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Four threads log 250 times each, 1000 equal lines in all. The first is kept and the
            // other 999 are folded into a count, whichever thread they come from.
            for (int i = 0; i < 250; ++i) log.info("same line");
        });
    // All threads must be done before "other" is logged, or it could split the run of equal lines
    // and change the count.
    for (auto& th : threads) th.join();
    log.info("other");
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "same line");
    EXPECT_EQ(lines[1], "... repeated 999 times");
    EXPECT_EQ(lines[2], "other");
}

}  // namespace
}  // namespace pelita
