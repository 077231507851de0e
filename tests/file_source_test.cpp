// The game's files read from a folder on disk and read as an app package reads them (each file
// by name, folders from the index): both answer alike for every kind of name, links and pipes
// included, neither ever waits on a pipe, and a package without its index is refused with a
// clear line.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "app/asset_index.h"
#include "app/packed_files.h"
#include "platform/assets.h"
#include "support.h"
#include "video_fixture.h"

namespace pelita {

// A failure names the kind it found.
void PrintTo(FileKind kind, std::ostream* out) {
    constexpr const char* kNames[] = {"Missing", "File", "Folder", "Special", "Outside"};
    *out << kNames[static_cast<int>(kind)];
}

namespace {

namespace fs = std::filesystem;

/// A small assets folder whose index is a little out of date: it lists a picture that is gone
/// and leaves out a file that is there.
struct SmallAssets {
    test::ScratchFolder scratch;
    fs::path root = scratch / "assets";
    SmallAssets() {
        fs::create_directories(root / "scenes");
        fs::create_directories(root / "pictures" / "p");
        std::ofstream(root / "scenes" / "a.json") << R"({"objects": []})";
        std::ofstream(root / "pictures" / "p" / "x.svg") << "<svg/>";
        std::ofstream(root / "pictures" / "p" / "y.png") << "png";
        std::ofstream(root / "unlisted.txt") << "here";
        std::ofstream(root / kAssetIndex) << "scenes/a.json\npictures/p/x.svg\npictures/p/gone.svg\n"
                                             "pictures/p/y.png\n";
    }
    GameFiles folder() const { return GameFiles(root); }
    GameFiles packed() const {
        std::string why;
        auto files = PackedFiles::open(root.string() + "/", why);
        EXPECT_TRUE(files) << why;
        return GameFiles(std::move(files));
    }
};

/// The limit every name of the table is read with.
constexpr std::size_t kReadLimit = 1u << 20;

/// What a folder on disk may hold and a package never does: links out of the folder (to a file,
/// to a folder, to a scene the index lists), links that stay inside (one to a folder beside the
/// scenes), pipes (one listed as a scene), folders the index cannot name (one among the scenes)
/// and a file over the limit.
struct TrickyAssets : SmallAssets {
    fs::path elsewhere = scratch / "elsewhere";
    std::vector<fs::path> pipes{root / "pipe", root / "scenes" / "pipe.json"};
    TrickyAssets() {
        fs::create_directories(elsewhere / "folder");
        std::ofstream(elsewhere / "secret.txt") << "secret";
        std::ofstream(elsewhere / "folder" / "s.svg") << "<svg/>";
        std::ofstream(elsewhere / "scene.json") << R"({"objects": []})";
        fs::create_symlink(elsewhere / "secret.txt", root / "out.txt");
        fs::create_symlink(elsewhere / "folder", root / "pictures" / "out");
        fs::create_symlink(elsewhere / "scene.json", root / "scenes" / "linked.json");
        fs::create_symlink("unlisted.txt", root / "in.txt");
        fs::create_symlink("p", root / "pictures" / "in");
        fs::create_symlink("../pictures", root / "scenes" / "pictures");
        fs::create_directories(root / "scenes" / "old");
        for (const fs::path& pipe : pipes) EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0) << pipe;
        fs::create_directories(root / "empty");
        std::ofstream(root / "big.bin") << std::string(kReadLimit + 1, 'x');
        std::ofstream(root / kAssetIndex, std::ios::app)
            << "scenes/linked.json\nscenes/pipe.json\npictures/out/s.svg\n";
    }
};

/// Runs `ask` on a thread of its own and gives its answer. A reader that opens a pipe waits for
/// a writer that never comes: past a deadline far beyond any honest answer the test fails
/// rather than hangs, and stands in for that writer (opening each of `pipes` for writing and
/// closing it) until the thread is free to end.
template <class Ask>
auto within(const std::vector<fs::path>& pipes, Ask ask) -> std::optional<decltype(ask())> {
    using Result = decltype(ask());
    auto answered = std::make_shared<std::promise<Result>>();
    std::future<Result> answer = answered->get_future();
    std::thread asker([ask = std::move(ask), answered] { answered->set_value(ask()); });
    if (answer.wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
        asker.join();
        return answer.get();
    }
    for (int i = 0; i < 1000 && answer.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready; ++i)
        for (const fs::path& pipe : pipes)
            if (const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
    if (answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        asker.join();
    else
        asker.detach();  // what it holds is its own, so it may outlive the test
    return std::nullopt;
}

/// What a source says of one name: its kind, and what reading it gives (the bytes, or why not).
struct Answer {
    FileKind kind;
    std::string read;
};

std::string refused(std::string_view why) { return "refused: " + std::string(why); }

Answer ask(const GameFiles& files, const std::string& name) {
    Answer a{files->kind(name), {}};
    std::string bytes, why;
    a.read = files->read(name, kReadLimit, bytes, why) ? bytes : refused(why);
    return a;
}

enum class Reading { Folder, Package };

void PrintTo(Reading reading, std::ostream* out) { *out << (reading == Reading::Folder ? "folder" : "package"); }

class EitherSource : public ::testing::TestWithParam<Reading> {
protected:
    TrickyAssets assets;
    GameFiles files = GetParam() == Reading::Folder ? assets.folder() : assets.packed();
};

TEST_P(EitherSource, TellsEveryKindOfNameAlike) {
    const std::string notAFile = refused(kNotAFile), outside = refused(kOutside);
    const struct {
        std::string name;
        FileKind kind;
        std::string read;
    } cases[] = {
        {"scenes/a.json", FileKind::File, R"({"objects": []})"},
        {"unlisted.txt", FileKind::File, "here"},  // a package opens what is there, listed or not
        {"pictures/p", FileKind::Folder, notAFile},
        {"pictures", FileKind::Folder, notAFile},
        {"empty", FileKind::Folder, notAFile},  // no file lies in it, so the index cannot name it
        {"pictures/p/gone.svg", FileKind::Missing, refused(kNoSuchFile)},  // listed, but not there
        {"nothing.json", FileKind::Missing, refused(kNoSuchFile)},
        {"big.bin", FileKind::File, refused(tooLargeRefusal(kReadLimit))},
        {"../assets/scenes/a.json", FileKind::Outside, outside},
        {"scenes/../../x", FileKind::Outside, outside},
        {"/etc/hostname", FileKind::Outside, outside},
        {"", FileKind::Outside, outside},
        {std::string("scenes/a.json\0x", 15), FileKind::Outside, outside},
        {"out.txt", FileKind::Outside, outside},
        {"pictures/out", FileKind::Outside, outside},
        {"pictures/out/s.svg", FileKind::Outside, outside},  // listed, through a link that leaves
        {"scenes/linked.json", FileKind::Outside, outside},
        {"in.txt", FileKind::File, "here"},
        {"pictures/in", FileKind::Folder, notAFile},
        {"pictures/in/x.svg", FileKind::File, "<svg/>"},
        {"scenes/pictures/p/y.png", FileKind::File, "png"},
        {"scenes/old", FileKind::Folder, notAFile},
        {"pipe", FileKind::Special, notAFile},
        {"scenes/pipe.json", FileKind::Special, notAFile},  // listed as a scene
    };
    for (const auto& c : cases) {
        const std::string name = c.name;
        const std::optional<Answer> a = within(assets.pipes, [files = files, name] { return ask(files, name); });
        if (!a) {
            ADD_FAILURE() << name << ": still waiting after seconds";
            continue;
        }
        EXPECT_EQ(a->kind, c.kind) << name;
        EXPECT_EQ(a->read, c.read) << name;
    }
}

TEST_P(EitherSource, ListsAFoldersFilesSortedAndOnlyThoseThatAreThere) {
    using Names = std::vector<std::string>;
    const std::pair<const char*, Names> cases[] = {
        {"pictures/p", {"x.svg", "y.png"}},
        // Neither the link out nor the pipe, though both are listed, nor the folder or the link
        // to one beside the scene.
        {"scenes", {"a.json"}},
        {"pictures", {}},  // a folder, a link to one inside and one out: no file among them
        {"pictures/out", {}},
        {"nothing", {}},
        {"../assets/scenes", {}},
    };
    for (const auto& [folder, names] : cases) {
        const std::string name = folder;
        const auto listed = within(assets.pipes, [files = files, name] { return files->list(name); });
        EXPECT_EQ(listed, std::optional<Names>(names)) << name;
    }
}

TEST_P(EitherSource, ReadsWithinTheLimitAndSaysWhyNot) {
    std::string bytes, why;
    ASSERT_TRUE(files->read("unlisted.txt", 4, bytes, why)) << why;
    EXPECT_EQ(bytes, "here");
    const std::pair<const char*, std::string> refused[] = {
        {"nothing.json", std::string(kNoSuchFile)},
        {"pictures", std::string(kNotAFile)},
        {"../x", std::string(kOutside)},
    };
    for (const auto& [name, refusal] : refused) {
        EXPECT_FALSE(files->read(name, 100, bytes, why)) << name;
        EXPECT_EQ(why, refusal) << name;
    }
    EXPECT_FALSE(files->read("unlisted.txt", 3, bytes, why));
    EXPECT_EQ(why, "is larger than 3 bytes");
}

TEST_P(EitherSource, TheGameFindsItsScenesPicturesAndRefusalsThroughIt) {
    const auto scenes = within(assets.pipes, [files = files] { return SceneLibrary(files).sceneNames(); });
    EXPECT_EQ(scenes, std::optional<std::vector<std::string>>({"a"}));
    // Asked for by name, as a replay or a scene's button may ask, a scene linked from outside
    // the files is refused.
    const auto linked = within(assets.pipes, [files = files] {
        SceneReport report;
        return SceneLibrary(files).expanded("linked", report) ? std::vector<std::string>{} : report.problems;
    });
    ASSERT_TRUE(linked);
    ASSERT_EQ(linked->size(), 1u) << "the linked scene loads";
    EXPECT_NE(linked->front().find(kOutside), std::string::npos) << linked->front();
    Assets a(files);
    const std::vector<ImageAsset> deal = a.pictureFolder("p");
    ASSERT_EQ(deal.size(), 2u);
    EXPECT_EQ(deal[0].name(), "x");
    EXPECT_EQ(a.picture("pictures/p/gone.svg")->refusal, kNoSuchFile);
    EXPECT_EQ(a.picture("../outside.svg")->refusal, kOutside);
    std::string bytes, why;
    EXPECT_FALSE(a.read("../assets/unlisted.txt", 100, bytes, why));
    EXPECT_EQ(why, kOutside);
}

INSTANTIATE_TEST_SUITE_P(Sources, EitherSource, ::testing::Values(Reading::Folder, Reading::Package),
                         [](const auto& p) { return p.param == Reading::Folder ? "Folder" : "Package"; });

TEST(FolderSource, FollowsALinkOnlyWhileItStaysInsideAndReadsNoSpecialFile) {
    SmallAssets assets;
    std::ofstream(assets.scratch / "secret.txt") << "secret";
    fs::create_symlink(assets.scratch / "secret.txt", assets.root / "out.txt");
    fs::create_symlink(assets.root / "unlisted.txt", assets.root / "in.txt");
    ASSERT_EQ(mkfifo((assets.root / "pipe").c_str(), 0600), 0);
    const GameFiles files = assets.folder();
    EXPECT_EQ(files->kind("out.txt"), FileKind::Outside);
    EXPECT_EQ(files->kind("in.txt"), FileKind::File);
    EXPECT_EQ(files->kind("pipe"), FileKind::Special);
    std::string bytes, why;
    EXPECT_FALSE(files->read("out.txt", 100, bytes, why));
    EXPECT_EQ(why, kOutside);
    EXPECT_FALSE(files->read("pipe", 100, bytes, why));  // would block forever if opened
    EXPECT_EQ(why, kNotAFile);
    EXPECT_EQ(files->list(""), std::vector<std::string>{});  // the top is not a name
}

TEST(PackedFiles, RefusesAnIndexThatIsNoFileOfTheFolderAsTheFolderDoes) {
    using Make = void (*)(const fs::path& index, const fs::path& elsewhere);
    const struct {
        const char* what;
        Make make;
        std::string refusal;  // none: the index is read
    } cases[] = {
        {"a link out to a file",
         [](const fs::path& index, const fs::path& elsewhere) {
             std::ofstream(elsewhere / "index.txt") << "scenes/a.json\n";
             fs::create_symlink(elsewhere / "index.txt", index);
         },
         std::string(kOutside)},
        {"a link out to a folder",
         [](const fs::path& index, const fs::path& elsewhere) { fs::create_symlink(elsewhere, index); },
         std::string(kOutside)},
        {"a pipe", [](const fs::path& index, const fs::path&) { ASSERT_EQ(mkfifo(index.c_str(), 0600), 0); },
         std::string(kNotAFile)},
        {"a folder", [](const fs::path& index, const fs::path&) { fs::create_directories(index / "x"); },
         std::string(kNotAFile)},
        {"over its limit",
         [](const fs::path& index, const fs::path&) {
             std::ofstream(index) << std::string(kMaxAssetIndexBytes + 1, '\n');
         },
         tooLargeRefusal(kMaxAssetIndexBytes)},
        {"a link inside",
         [](const fs::path& index, const fs::path&) {
             std::ofstream(index.parent_path() / "scenes" / "names.txt") << "scenes/a.json\n";
             fs::create_symlink("scenes/names.txt", index);
         },
         ""},
    };
    for (const auto& c : cases) {
        SmallAssets assets;
        const fs::path index = assets.root / kAssetIndex, elsewhere = assets.scratch / "elsewhere";
        fs::remove(index);
        fs::create_directories(elsewhere);
        c.make(index, elsewhere);
        const std::vector<fs::path> pipes{index};
        const auto folder = within(pipes, [root = assets.root] {
            std::string text, why;
            return GameFiles(root)->read(kAssetIndex, kMaxAssetIndexBytes, text, why) ? std::string() : why;
        });
        const auto packed = within(pipes, [root = assets.root] {
            std::string why;
            return PackedFiles::open(root.string() + "/", why) ? std::string() : why;
        });
        if (!folder || !packed) {
            ADD_FAILURE() << c.what << ": still waiting after seconds";
            continue;
        }
        EXPECT_EQ(*folder, c.refusal) << c.what;
        // The package's line is the one `pelita check` gives the folder.
        const std::vector<std::string> problems = assetIndexProblems(assets.root);
        if (c.refusal.empty()) {
            EXPECT_EQ(*packed, "") << c.what;
        } else {
            EXPECT_EQ(*packed, "assets/index.txt: " + c.refusal) << c.what;
            EXPECT_EQ(problems, std::vector<std::string>{*packed}) << c.what;
        }
    }
}

// A compressed file of an Android package cannot tell its size before it is read: the limit
// holds all the same, counted as the bytes come. A pipe opened by name stands in for such
// a file; a thread writes into it what the file would hold, all at once, and closes it.
TEST(PackedFiles, ByNameAFileThatCannotTellItsSizeIsStillReadOnlyWithinTheLimit) {
    test::ScratchFolder scratch;
    const std::string prefix = (scratch / "named-").string();
    const PackedFiles byName(prefix, {"scenes/a.json"});
    const struct {
        std::size_t written, limit;
        std::string refusal;  // none: read whole
    } cases[] = {
        {100, 100, ""},
        {101, 100, tooLargeRefusal(100)},
        {3000, 1024, tooLargeRefusal(1024)},
    };
    for (const auto& c : cases) {
        const std::string pipe = prefix + "big.bin";
        std::filesystem::remove(pipe);
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        // Opened for writing once the reader has it open, never before: a reader that never came
        // leaves the writer waiting for no one, and the test fails rather than hangs.
        std::thread writer([pipe, n = c.written] {
            for (int i = 0; i < 500; ++i) {
                if (const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) {
                    const std::string bytes(n, 'x');
                    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(n));
                    ::close(fd);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            ADD_FAILURE() << "nothing opened the pipe to read";
        });
        std::string bytes, why;
        const bool read = byName.read("big.bin", c.limit, bytes, why);
        writer.join();
        if (c.refusal.empty()) {
            EXPECT_TRUE(read) << c.written << ": " << why;
            EXPECT_EQ(bytes, std::string(c.written, 'x'));
        } else {
            EXPECT_FALSE(read) << c.written << " bytes read with a limit of " << c.limit;
            EXPECT_EQ(why, c.refusal) << c.written;
        }
    }
}

TEST(PackedFiles, WithoutItsIndexThePackageIsRefusedEverywhereByName) {
    SmallAssets assets;
    fs::remove(assets.root / kAssetIndex);
    std::string why;
    EXPECT_FALSE(PackedFiles::open(assets.root.string() + "/", why));
    EXPECT_NE(why.find("index.txt"), std::string::npos) << why;
    EXPECT_NE(why.find(kAssetIndexCommand), std::string::npos) << why;
    const std::string bin = PELITA_BINARY;
    const std::string out = (assets.scratch / "out.txt").string();
    for (const std::string args : {" check --packed", " --headless --packed --frames 1"}) {
        const int rc = std::system((bin + args + " --assets " + assets.root.string() + " > " + out + " 2>&1").c_str());
        EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 1) << args;
        std::ifstream in(out);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(text.find("index.txt"), std::string::npos) << args << ": " << text;
    }
}

TEST(AssetIndex, ReadsNamesAndRefusesThoseThatLeave) {
    std::vector<std::string> refused;
    const std::string nul("n.svg\0x", 7);
    const auto names = parseAssetIndex("b/c.json\r\n\na.svg\n../up.svg\n/abs.svg\n" + nul + "\nlast", refused);
    EXPECT_EQ(names, (std::set<std::string>{"a.svg", "b/c.json", "last"}));
    EXPECT_EQ(refused, (std::vector<std::string>{"../up.svg", "/abs.svg", nul}));
}

TEST(AssetIndex, AStaleIndexIsReportedBothWaysWithTheCommandThatMendsIt) {
    SmallAssets assets;
    const std::vector<std::string> problems = assetIndexProblems(assets.root);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0],
              "assets/index.txt: lists 'pictures/p/gone.svg', which is not there; run tools/write-asset-index.sh");
    EXPECT_EQ(problems[1], "assets/index.txt: does not list 'unlisted.txt'; run tools/write-asset-index.sh");
    fs::remove(assets.root / kAssetIndex);
    EXPECT_TRUE(assetIndexProblems(assets.root).empty()) << "a folder with no index is left alone";
}

TEST(AssetIndex, TheShippedIndexIsCurrent) {
    for (const auto& p : assetIndexProblems(test::assetsDir())) ADD_FAILURE() << p;
}

}  // namespace
}  // namespace pelita
