// The game's files read from a folder on disk and read as an app package reads them (each file
// by name, folders from the index): both answer alike for every kind of name, and a package
// without its index is refused with a clear line.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/asset_index.h"
#include "app/packed_files.h"
#include "platform/assets.h"
#include "support.h"
#include "video_fixture.h"

namespace pelita {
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

enum class Reading { Folder, Package };

class EitherSource : public ::testing::TestWithParam<Reading> {
protected:
    SmallAssets assets;
    GameFiles files = GetParam() == Reading::Folder ? assets.folder() : assets.packed();
};

TEST_P(EitherSource, TellsEveryKindOfNameAlike) {
    const std::pair<const char*, FileKind> cases[] = {
        {"scenes/a.json", FileKind::File},
        {"unlisted.txt", FileKind::File},  // a package opens what is there, listed or not
        {"pictures/p", FileKind::Folder},
        {"pictures", FileKind::Folder},
        {"pictures/p/gone.svg", FileKind::Missing},  // listed, but not there
        {"nothing.json", FileKind::Missing},
        {"../assets/scenes/a.json", FileKind::Outside},
        {"scenes/../../x", FileKind::Outside},
        {"/etc/hostname", FileKind::Outside},
        {"", FileKind::Outside},
    };
    for (const auto& [name, kind] : cases) EXPECT_EQ(files->kind(name), kind) << name;
}

TEST_P(EitherSource, ListsAFoldersFilesSortedAndOnlyThoseThatAreThere) {
    EXPECT_EQ(files->list("pictures/p"), (std::vector<std::string>{"x.svg", "y.png"}));
    EXPECT_EQ(files->list("scenes"), (std::vector<std::string>{"a.json"}));
    EXPECT_TRUE(files->list("nothing").empty());
    EXPECT_TRUE(files->list("../assets/scenes").empty());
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
    SceneLibrary library(files);
    EXPECT_EQ(library.sceneNames(), std::vector<std::string>{"a"});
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
    const auto names = parseAssetIndex("b/c.json\r\n\na.svg\n../up.svg\n/abs.svg\nlast", refused);
    EXPECT_EQ(names, (std::set<std::string>{"a.svg", "b/c.json", "last"}));
    EXPECT_EQ(refused, (std::vector<std::string>{"../up.svg", "/abs.svg"}));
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
