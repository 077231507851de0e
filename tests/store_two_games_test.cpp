// Two games on one data folder, each its own process: what one writes survives the other's
// writes, neither loses a write to the other, and a third program reading the store at any
// moment finds a whole file.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "platform/engine/world.h"
#include "platform/log.h"
#include "platform/record/trace.h"
#include "platform/store.h"

namespace pelita {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// Another game: a child process running `body`, which may wait for the test's word with the
/// function it is given; what `body` returns comes back from finish().
class Game {
public:
    using Body = std::function<std::string(const std::function<void()>& waitForGo)>;
    explicit Game(const Body& body) {
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) {
            ADD_FAILURE() << "pipe failed";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            const auto waitForGo = [&] {
                char c = 'r';
                if (::write(fromChild[1], &c, 1) != 1 || ::read(toChild[0], &c, 1) != 1) ::_exit(2);
            };
            const std::string out = body(waitForGo);
            char size[16];
            const int n = std::snprintf(size, sizeof size, "%015zu", out.size());
            const bool sent = ::write(fromChild[1], size, static_cast<std::size_t>(n)) == n &&
                              ::write(fromChild[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
            ::_exit(sent ? 0 : 1);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        go_ = toChild[1];
        from_ = fromChild[0];
    }
    ~Game() {
        if (go_ >= 0) ::close(go_);
        if (from_ >= 0) ::close(from_);
        if (pid_ > 0 && !finished_) ::waitpid(pid_, nullptr, 0);
    }
    /// Waits until the game is at its waitForGo.
    void ready() {
        char c = 0;
        ASSERT_EQ(::read(from_, &c, 1), 1) << "the game ended before it was ready";
        ASSERT_EQ(c, 'r');
    }
    void go() {
        const char c = 'g';
        ASSERT_EQ(::write(go_, &c, 1), 1);
    }
    /// Whether the game's process has ended (its answer waits in the pipe).
    bool done() {
        if (!finished_ && pid_ > 0 && ::waitpid(pid_, &status_, WNOHANG) == pid_) finished_ = true;
        return finished_;
    }
    std::string finish() {
        std::string got;
        char buf[4096];
        for (ssize_t n; (n = ::read(from_, buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
        if (!finished_) ::waitpid(pid_, &status_, 0);
        finished_ = true;
        EXPECT_TRUE(WIFEXITED(status_) && WEXITSTATUS(status_) == 0) << "the game's process failed";
        return got.size() < 15 ? std::string("{}") : got.substr(15);
    }

private:
    pid_t pid_ = -1;
    int status_ = 0;
    int go_ = -1, from_ = -1;
    bool finished_ = false;
};

class TwoGames : public ::testing::Test {
protected:
    void SetUp() override {
        dir =
            fs::temp_directory_path() / ("pelita-two-games-" + std::to_string(::getpid()) + "-" +
                                         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    /// What the folder holds besides the store and its lock.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            if (const std::string n = e.path().filename().string(); n != "store.json" && n != "store.json.lock")
                names.push_back(n);
        return names;
    }
    fs::path dir;
};

/// A game with its trace and log, as the headless runtime keeps them.
struct TracedGame {
    explicit TracedGame(const fs::path& folder) : world(WorldConfig{{}, folder}), trace(world, text) {
        world.log().addConsole([this](LogLevel, const std::string& line) { console += line + "\n"; });
        world.frame(0);
    }
    std::size_t count(const std::string& event) const {
        std::size_t n = 0;
        std::istringstream in(text.str());
        for (std::string l; std::getline(in, l);) n += json::parse(l)["event"] == event;
        return n;
    }
    World world;
    std::ostringstream text;
    TraceWriter trace;
    std::string console;
};

TEST_F(TwoGames, TheParentsMuteSetInASecondGameSurvivesTheFirstGamesNextWrite) {
    std::ofstream(dir / "store.json") << "{\"skor\": 4, \"volume_music\": 80}";
    // The first game starts and reads the store, then waits while the parents, in a second
    // game, mute the music; then the child scores in the first game.
    Game first([&](const std::function<void()>& waitForGo) {
        TracedGame game(dir);
        waitForGo();
        game.world.store().setInt("skor", 14);
        json r;
        r["written"] = game.count("store_written");
        r["console"] = game.console;
        r["music"] = game.world.store().getInt("volume_music");
        return r.dump();
    });
    first.ready();
    Game second([&](const std::function<void()>&) {
        TracedGame game(dir);
        game.world.store().setInt("volume_music", 0);
        json r;
        r["written"] = game.count("store_written");
        r["console"] = game.console;
        return r.dump();
    });
    const json muted = json::parse(second.finish());
    first.go();
    const json scored = json::parse(first.finish());
    EXPECT_EQ(muted["written"], 1);
    EXPECT_EQ(scored["written"], 1);
    EXPECT_EQ(muted["console"], "");
    EXPECT_EQ(scored["console"], "");
    EXPECT_EQ(scored["music"], 80) << "a game goes on with the values it read at its start";
    Log log;
    PersistentStore store(dir, &log);
    EXPECT_EQ(store.getInt("volume_music"), 0) << "the mute survived: " << readFile(dir / "store.json");
    EXPECT_EQ(store.getInt("skor"), 14);
    EXPECT_EQ(log.errorCount(), 0);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(TwoGames, WritingAtOnceNeitherLosesAWriteAndAReaderAlwaysFindsAWholeFile) {
    constexpr int kWrites = 300;
    const auto writer = [&](const std::string& key) {
        return [this, key](const std::function<void()>& waitForGo) {
            Log log;
            PersistentStore store(dir, &log);
            int failed = 0;
            store.setObserver([&](const std::string&, std::int32_t, bool written) { failed += written ? 0 : 1; });
            waitForGo();
            // As fast as a game could ever write: a score at every frame of a fast machine.
            for (int i = 1; i <= kWrites; ++i) {
                store.setInt(key, i);
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            json r;
            r["failed"] = failed;
            r["errors"] = log.errorCount();
            r["first"] = log.lines().empty() ? "" : log.lines()[0];
            return r.dump();
        };
    };
    Game a(writer("a")), b(writer("b"));
    a.ready();
    b.ready();
    a.go();
    b.go();
    // A third program reads the store as fast as it can while both write.
    int reads = 0, empty = 0, broken = 0;
    while (!(a.done() && b.done())) {
        std::error_code ec;
        if (!fs::exists(dir / "store.json", ec)) continue;
        const std::string text = readFile(dir / "store.json");
        ++reads;
        if (text.empty())
            ++empty;
        else if (!json::accept(text))
            ++broken;
    }
    const json fromA = json::parse(a.finish()), fromB = json::parse(b.finish());
    RecordProperty("reads", reads);
    EXPECT_EQ(empty, 0) << "of " << reads << " reads";
    EXPECT_EQ(broken, 0) << "of " << reads << " reads";
    EXPECT_GT(reads, 0);
    for (const json* r : {&fromA, &fromB}) {
        EXPECT_EQ((*r)["failed"], 0) << (*r)["first"];
        EXPECT_EQ((*r)["errors"], 0) << (*r)["first"];
    }
    const json stored = json::parse(readFile(dir / "store.json"));
    EXPECT_EQ(stored["a"], kWrites) << stored.dump();
    EXPECT_EQ(stored["b"], kWrites) << stored.dump();
    EXPECT_EQ(leftovers(), std::vector<std::string>{}) << "no temp file is left behind";
}

}  // namespace
}  // namespace pelita
