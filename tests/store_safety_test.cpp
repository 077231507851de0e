// The stored score against a hostile or failing disk: an unreadable file's report is seen on
// the console and in the trace, a write that fails is reported and retried while the score
// stays in memory, odd files are set aside unread, a planted link is never followed, and a
// kill in the middle of a write never leaves a broken file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>

#include "platform/engine/world.h"
#include "platform/files/replace_file.h"
#include "platform/log.h"
#include "platform/record/trace.h"
#include "platform/store.h"

namespace pelita {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Binary mode keeps the bytes exactly as stored, so comparisons with the text a test wrote hold. A
// file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class StoreSafety : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id too: two copies of the suite (two checkouts) may run side by side.
        dir =
            fs::temp_directory_path() / ("pelita-store-safety-" + std::to_string(::getpid()) + "-" +
                                         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // The name holds the process id and the test's name, and a killed run can leave a folder
        // that a later process with the same id would meet, so the test starts by emptying it.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // A test may have taken the write permission from the folder, and without it remove_all
        // could not unlink what is inside.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    // The tail of the name is the store's choice, so files are matched by prefix: rfind from
    // position 0 can match at the start alone. Directory order is unspecified, so tests check that
    // exactly one was found before they use element 0.
    std::vector<fs::path> aside() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("store.json.corrupt-", 0) == 0) found.push_back(e.path());
        return found;
    }
    fs::path dir;
};

/// A World keeping its store in `folder`, with its trace and console kept.
struct TracedWorld {
    // The console callback captures `this`, so the struct has to stay at the address where it was
    // built.
    explicit TracedWorld(const fs::path& folder) : world(WorldConfig{{}, folder}), trace(world, text) {
        world.log().addConsole([this](LogLevel, const std::string& line) { console += line + "\n"; });
    }
    // Expects one JSON value per line and throws on anything else. Since `j` is not const, a
    // missing "event" reads as null and simply does not match.
    std::vector<json> events(const std::string& name) const {
        std::vector<json> out;
        std::istringstream in(text.str());
        for (std::string l; std::getline(in, l);)
            if (json j = json::parse(l); j["event"] == name) out.push_back(j);
        return out;
    }
    // The order of these members matters: `trace` is built from `world` and `text`, so both must
    // be declared before it, and they then also outlive it.
    World world;
    std::ostringstream text;
    TraceWriter trace;
    std::string console;
};

/// Runs `body` in a child process and returns what it wrote to its pipe. As root the child
/// first becomes nobody, so folder permissions hold for it as for a player.
std::string inChild(const std::function<std::string()>& body) {
    // A failed gtest check inside the child would count in the child's copy of the test state
    // alone, so the body returns its findings as text and the parent checks them.
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    // The child leaves through _exit, so it does not go on to run the rest of the suite or the
    // parent's exit handlers.
    if (pid == 0) {
        ::close(fds[0]);
        std::string out = "ok";
        // The group is changed first, because after the user id is given up the process no longer
        // has the right to change its group.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) out = "cannot become nobody";
        if (out == "ok") out = body();
        const ssize_t written = ::write(fds[1], out.data(), out.size());
        ::_exit(written == static_cast<ssize_t>(out.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    // read returns 0 once all write ends are closed, so the parent must have closed its own copy
    // first or this loop would wait for ever. Reading before waitpid also lets the child send more
    // than the pipe can hold.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that was killed, or could not send its whole answer, fails the test here, with
    // whatever text arrived as the message.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    return out;
}

/// Gives the folder and what is in it to nobody when running as root (see inChild).
void giveToChild(const fs::path& folder) {
    // Without root the child keeps the same user, who already owns the folder.
    if (::geteuid() != 0) return;
    for (const fs::path& p : {folder, folder / "store.json"})
        if (fs::exists(p)) {
            EXPECT_EQ(::chown(p.c_str(), 65534, 65534), 0);
        }
}

TEST_F(StoreSafety, AnUnreadableStoresReportReachesTheConsoleAndTheTrace) {
    // The closing brace is missing, so parsing fails. The temporary stream is closed at the end of
    // the statement, so the bytes are in the file before the game starts.
    std::ofstream(dir / "store.json") << "{\"skor\": 4";
    const fs::path trace = dir / "trace.jsonl", err = dir / "err.txt";
    // The paths are in single quotes so that the shell keeps spaces in them, and the game's
    // standard error goes to a file the test can read.
    const std::string cmd = std::string(PELITA_BINARY) + " --headless --frames 3 --scene hewan1 --data-dir '" +
                            dir.string() + "' --trace '" + trace.string() + "' 2> '" + err.string() + "'";
    // Zero means that the game ran its frames and ended normally in spite of the unreadable store.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string console = readFile(err);
    EXPECT_NE(console.find("error: store: " + (dir / "store.json").string() + " is unreadable (is not valid JSON"),
              std::string::npos)
        << console;
    EXPECT_NE(console.find("kept aside as " + (dir / "store.json.corrupt-").string()), std::string::npos) << console;
    bool traced = false;
    std::ifstream in(trace);
    for (std::string l; std::getline(in, l);) {
        const json j = json::parse(l);
        // `j` is const, so operator[] may be used just on keys that exist. The && chain reads the
        // other fields after the event has proved to be "log".
        traced = traced || (j["event"] == "log" && j["level"] == "error" && j["frame"] == 0 &&
                            j["line"].get<std::string>().find("is unreadable") != std::string::npos);
    }
    EXPECT_TRUE(traced) << "the trace tells of the unreadable store in the first frame";
    EXPECT_EQ(aside().size(), 1u);
}

TEST_F(StoreSafety, AReadOnlyFolderHoldingACorruptFileIsReportedAndTheScoreStaysInMemory) {
    std::ofstream(dir / "store.json") << "[not a store]";
    giveToChild(dir);
    // Read and execute for all, write for nobody: the store can be found and opened, but no file
    // in the folder can be created, renamed or removed.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    const std::string out = inChild([&] {
        TracedWorld t(dir);
        t.world.frame(0);
        t.world.store().setInt("skor", 5);
        json r;
        r["console"] = t.console;
        // The counts are taken before the folder is made writable, so they show the failed attempt
        // by itself.
        r["failed"] = t.events("store_failed").size();
        r["written"] = t.events("store_written").size();
        r["inMemory"] = t.world.store().getInt("skor");
        // The folder can be written again: the next write keeps the old file aside and goes through.
        fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
        // The child may change the permissions because giveToChild made it the folder's owner. One
        // more setInt is all it takes to set the corrupt file aside and write.
        t.world.store().setInt("skor", 6);
        r["writtenAfter"] = t.events("store_written").size();
        return r.dump();
    });
    const json r = json::parse(out);
    const std::string console = r["console"];
    EXPECT_NE(console.find("could not be moved aside"), std::string::npos) << console;
    EXPECT_NE(console.find("could not write"), std::string::npos) << console;
    EXPECT_EQ(r["failed"], 1) << "the trace says store_failed, not store_written";
    EXPECT_EQ(r["written"], 0);
    EXPECT_EQ(r["inMemory"], 5);
    EXPECT_EQ(r["writtenAfter"], 1);
    ASSERT_EQ(aside().size(), 1u);
    // The same bytes under the aside name show that neither the failed write nor the later one
    // touched the old content.
    EXPECT_EQ(readFile(aside()[0]), "[not a store]") << "the unreadable file was never overwritten";
    EXPECT_EQ(json::parse(readFile(dir / "store.json"))["skor"], 6);
}

TEST_F(StoreSafety, AFullDiskIsReportedTheScoreStaysInMemoryAndTheNextWriteTriesAgain) {
    // No tmpfs can be mounted without root, so the kernel is made to cut the write short as a
    // full disk does: a file size limit of a few bytes (its signal ignored, the write then
    // fails with EFBIG instead).
    std::ofstream(dir / "store.json") << "{\"skor\": 1}";
    giveToChild(dir);
    const std::string out = inChild([&] {
        TracedWorld t(dir);
        t.world.frame(0);
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit tiny = old;
        // The soft limit alone is lowered. The hard limit stays, so the process may raise the soft
        // one again without root. Four bytes are fewer than any JSON object holding "skor" needs.
        tiny.rlim_cur = 4;
        ::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &tiny);
        t.world.store().setInt("skor", 7);
        json r;
        // Findings are gathered in memory while the limit still holds. It restricts writing to
        // files, so reading the store back works as usual.
        r["failed"] = t.events("store_failed").size();
        r["inMemory"] = t.world.store().getInt("skor");
        r["console"] = t.console;
        r["onDisk"] = readFile(dir / "store.json");
        r["tempLeft"] = fs::exists(dir / "store.json.tmp");
        ::setrlimit(RLIMIT_FSIZE, &old);
        // A different key is set, so 7 can reach the disk just by being carried along from memory.
        t.world.store().setInt("level", 2);
        r["written"] = t.events("store_written").size();
        return r.dump();
    });
    const json r = json::parse(out);
    EXPECT_EQ(r["failed"], 1);
    EXPECT_EQ(r["inMemory"], 7);
    EXPECT_NE(r["console"].get<std::string>().find("could not write"), std::string::npos) << r["console"];
    EXPECT_EQ(r["onDisk"], "{\"skor\": 1}") << "the old file stands whole";
    EXPECT_EQ(r["tempLeft"], false);
    // The events are counted over the whole trace, so 1 means that the cut-off attempt was not
    // recorded as written.
    EXPECT_EQ(r["written"], 1);
    const json stored = json::parse(readFile(dir / "store.json"));
    EXPECT_EQ(stored["skor"], 7) << "the score kept in memory was written with the next write";
    EXPECT_EQ(stored["level"], 2);
}

TEST_F(StoreSafety, OversizeAndOutOfRangeFilesAreSetAsideNeverWrapped) {
    struct Case {
        // An owned string, because the oversize text is put together at run time.
        std::string text;
        const char* why;
    };
    // Cut to 32 bits, the first three would read as -1, -2147483648 and 2147483647, plausible but
    // wrong scores. The fourth is one below the 64-bit minimum, so the JSON library keeps it as a
    // floating-point number, hence the other message. The last is valid JSON padded with spaces to
    // 11 bytes over the limit, so its size is the sole ground for refusing it.
    const Case cases[] = {
        {"{\"skor\": 18446744073709551615}", "value of 'skor' is outside 32 bits"},
        {"{\"skor\": 2147483648}", "value of 'skor' is outside 32 bits"},
        {"{\"skor\": -2147483649}", "value of 'skor' is outside 32 bits"},
        {"{\"skor\": -9223372036854775809}", "value of 'skor' is not an integer"},
        {"{\"skor\": 3" + std::string(PersistentStore::kMaxFileBytes, ' ') + "}", "is larger than 64 KB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case gets an empty folder, so aside() counts the file of this case alone.
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "store.json") << c.text;
        Log log;
        PersistentStore store(dir, &log);
        EXPECT_EQ(store.getInt("skor"), 0);
        EXPECT_FALSE(store.hasKey("skor"));
        // One bad file gives one report, not one for each value asked for.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(c.why), std::string::npos) << log.lines()[0];
        ASSERT_EQ(aside().size(), 1u);
        EXPECT_EQ(readFile(aside()[0]), c.text);
    }
}

TEST_F(StoreSafety, APlantedLinkInPlaceOfTheTempFileIsNotFollowed) {
    const fs::path victim = dir / "victim.txt";
    // Four rounds: both temp names, each with a link to a real file and with a link to nothing.
    // Writing through the first would change the victim, through the second would create it.
    for (const bool oldName : {true, false})
        for (const bool dangling : {false, true}) {
            SCOPED_TRACE(std::string(dangling ? "dangling link" : "link to a file") +
                         (oldName ? " at the old temp name" : " at this process's next temp name"));
            fs::remove(victim);
            // The folder is kept between rounds, so the last round's store has to go, or the read
            // at the end could be satisfied by the old 9.
            fs::remove(dir / "store.json");
            if (!dangling) std::ofstream(victim) << "precious";
            // This name belongs to the running process, so the link has to be planted by the same
            // process that then writes through the store.
            const fs::path planted = oldName ? dir / "store.json.tmp" : nextTempName(dir / "store.json");
            fs::remove(planted);
            fs::create_symlink(victim, planted);
            Log log;
            PersistentStore store(dir, &log);
            store.setInt("skor", 9);
            EXPECT_EQ(log.errorCount(), 0);
            if (dangling) {
                EXPECT_FALSE(fs::exists(victim)) << "nothing was made where the link pointed";
            } else {
                EXPECT_EQ(readFile(victim), "precious");
            }
            // symlink_status looks at the entry itself. Plain status would follow a link and call
            // it a regular file.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "store.json")));
            // Asking exists(planted) directly would follow the link and report false for a
            // dangling one that is still there.
            EXPECT_FALSE(fs::exists(fs::symlink_status(planted)));
            EXPECT_EQ(PersistentStore(dir, &log).getInt("skor"), 9);
        }
}

TEST_F(StoreSafety, ALinkAtTheStoreIsSetAsideUnreadAndWhatItPointsToIsLeftAlone) {
    // A sibling of the test folder, so emptying `dir` for each target leaves it alone. TearDown
    // does not know of it, so the test removes it itself.
    const fs::path outside = dir.string() + "-outside";
    fs::remove_all(outside);
    fs::create_directories(outside / "folder");
    std::ofstream(outside / "notes.txt") << "\"hunter2 is the password\nand more\n";
    std::ofstream(outside / "store.json") << "{\"skor\": 7}";
    // Four kinds of target: text that is not JSON, a valid store, a folder, and nothing at all.
    // The valid store matters most, since following that link would quietly give a score of 7.
    const fs::path targets[] = {outside / "notes.txt", outside / "store.json", outside / "folder", outside / "missing"};
    for (const fs::path& target : targets) {
        SCOPED_TRACE(target.filename().string());
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::create_symlink(target, dir / "store.json");
        // Empty stands for "no file there", which works because both text files have content.
        const std::string before = fs::is_regular_file(target) ? readFile(target) : "";
        TracedWorld t(dir);
        t.world.frame(0);
        EXPECT_FALSE(t.world.store().hasKey("skor")) << "nothing was read through the link";
        EXPECT_NE(t.console.find("store: " + (dir / "store.json").string() +
                                 " is unreadable (is a link, which is not followed); kept aside as"),
                  std::string::npos)
            << t.console;
        // A JSON parse error can quote the text it stopped at, so reading through the link could
        // have put a private file's words into the log.
        EXPECT_EQ(t.console.find("hunter2"), std::string::npos) << t.console;
        EXPECT_EQ(t.text.str().find("hunter2"), std::string::npos) << t.text.str();
        ASSERT_EQ(aside().size(), 1u);
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(aside()[0]))) << "the link was moved, as a link";
        t.world.store().setInt("skor", 3);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "store.json")));
        // The whole object is compared, so a value merged in from the linked store would show.
        EXPECT_EQ(json::parse(readFile(dir / "store.json")), json({{"skor", 3}}));
        if (before.empty()) {
            // For the folder and the missing target: the write did not create a file where the
            // link pointed.
            EXPECT_FALSE(fs::is_regular_file(target));
        } else {
            EXPECT_EQ(readFile(target), before) << "what the link points to is unchanged";
        }
    }
    fs::remove_all(outside);
}

TEST_F(StoreSafety, NoReportQuotesWhatAnUnreadableStoreHolds) {
    struct Case {
        const char* text;
        const char* why;
    };
    // The first three make the parser fail at a word or an overflowing number that its own message
    // could repeat. The last two parse well but have keys with spaces, which the report must leave
    // out as well.
    const Case cases[] = {
        {"\"hunter2 is the password\nand more", "is not valid JSON: "},
        {"{\"skor\": hunter2}", "is not valid JSON: "},
        {"{\"skor\": 4e987654321}", "is not valid JSON: "},
        {"{\"the password is hunter2\": \"x\"}", "value of a key (not a plain name, so not shown) is not an integer"},
        {"{\"skor\": 1, \"hunter2 \": 98765432100}",
         "value of a key (not a plain name, so not shown) is outside 32 bits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "store.json") << c.text;
        TracedWorld t(dir);
        t.world.frame(0);
        EXPECT_NE(t.console.find("is unreadable (" + std::string(c.why)), std::string::npos) << t.console;
        // "987654321" covers both the overflowing exponent and the value 98765432100, which begins
        // with the same digits.
        for (const char* secret : {"hunter2", "987654321"}) {
            EXPECT_EQ(t.console.find(secret), std::string::npos) << t.console;
            EXPECT_EQ(t.text.str().find(secret), std::string::npos) << t.text.str();
        }
        ASSERT_EQ(aside().size(), 1u);
        EXPECT_EQ(readFile(aside()[0]), c.text) << "kept as it was";
    }
}

TEST_F(StoreSafety, AGameStuckHoldingTheLockNeverStopsThisOneAndTheWriteGoesThroughLater) {
    TracedWorld t(dir);
    t.world.frame(0);
    {
        // Another program takes the store's lock and does not let go.
        const int stuck = ::open((dir / "store.json.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(stuck, 0);
        // flock belongs to the open file description, so this separate open conflicts with the
        // store's own, even though both are in one process.
        ASSERT_EQ(::flock(stuck, LOCK_EX), 0);
        // The call has to come back although the lock is still held. Closing the descriptor
        // afterwards releases the lock.
        t.world.store().setInt("skor", 5);
        ::close(stuck);
    }
    EXPECT_EQ(t.events("store_failed").size(), 1u);
    EXPECT_NE(t.console.find("store.json.lock is held by another program"), std::string::npos) << t.console;
    EXPECT_EQ(t.world.store().getInt("skor"), 5);
    EXPECT_FALSE(fs::exists(dir / "store.json")) << "nothing was written past the lock";
    // No new value is set: flush alone must write what the failed attempt left in memory.
    t.world.store().flush();
    EXPECT_EQ(json::parse(readFile(dir / "store.json"))["skor"], 5);
}

TEST_F(StoreSafety, AKillInTheMiddleOfWritingNeverLeavesABrokenFile) {
    // A child writes the score in a loop; it is killed at a random moment, again and again.
    // After each kill the file is whole and holds a score no older than the last one seen.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> wait(0, 3000);  // microseconds
    // Below any score the writer can store, so the first read passes the comparison.
    std::int64_t last = -1;
    int kills = 0, reads = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < until) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            PersistentStore store(dir, nullptr);
            // Each child goes on from the stored score, so the numbers rise across kills. The loop
            // has no end, so the child cannot fall through into the parent's code.
            for (std::int32_t n = store.getInt("skor") + 1;; ++n) store.setInt("skor", n);
        }
        ::usleep(static_cast<useconds_t>(wait(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A writer that exited by itself would mean that the kill did not interrupt any writing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ran until killed";
        ++kills;
        if (!fs::exists(dir / "store.json")) continue;  // killed before its first write
        Log log;
        PersistentStore store(dir, &log);
        // A half-written file would be logged as unreadable here. The child has already been
        // waited for, so nothing else is writing.
        ASSERT_EQ(log.errorCount(), 0) << (log.lines().empty() ? "" : log.lines()[0]);
        ASSERT_TRUE(store.hasKey("skor"));
        // Equal is allowed: if the last score was 40 and the child dies before 41 is in place, 40
        // is read again.
        EXPECT_GE(store.getInt("skor"), last);
        last = store.getInt("skor");
        ++reads;
    }
    RecordProperty("kills", kills);
    RecordProperty("reads", reads);
    EXPECT_GE(kills, 20);
    // Keeps the test from passing when most children die before a file exists and hardly anything
    // is checked.
    EXPECT_GE(reads, kills / 2);
    EXPECT_GT(last, 0);
}

}  // namespace
}  // namespace pelita
