// Nothing outside the assets folder is opened: a picture, a sound, a font and a video named
// with ".." or an absolute path (or through a link that leads out) are refused by the player as
// by `pelita check`. The folder beside the assets is watched with inotify while the player runs,
// so an open that went around the resolver would show.

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/player.h"
#include "support.h"

namespace pelita {
namespace {

namespace fs = std::filesystem;

// The fixture builds a temporary tree in which real media files lie beside the assets folder, and
// a scene that names them by "..", by absolute path and through links. One test hands the scene
// file to the library's check and compares the list of problems. The other runs a whole player on
// it and judges three records: the log, the resolver's count of refusals and an inotify watch on
// the outside folder. The watch and the first count have to be taken after the files are copied
// and before the player exists, so that they show the player's doing alone.
class AssetEscape : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads these variables when a subsystem starts, so they are set before any test body
        // runs. The dummy drivers need neither a screen nor a sound card.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // One folder per test: ctest runs them side by side.
        root = fs::temp_directory_path() /
               ("pelita-asset-escape-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Leftovers of an interrupted run would make the copies and links below throw, since
        // neither call replaces an existing file.
        fs::remove_all(root);
        outside = root / "outside";
        assets = root / "assets";
        fs::create_directories(outside);
        fs::create_directories(assets / "scenes");
        fs::create_directories(assets / "pictures");
        // Real files of each kind, outside the assets folder: opened, they would load.
        fs::copy_file(test::assetsDir() / "pictures" / "ui" / "apple.svg", outside / "secret.svg");
        fs::copy_file(test::assetsDir() / "sounds" / "click.ogg", outside / "secret.ogg");
        fs::copy_file(test::assetsDir() / "fonts" / "Andika-Bold.ttf", outside / "secret.ttf");
        fs::copy_file(test::assetsDir() / "video" / "intro.webm", outside / "secret.webm");
        // The link's own name lies inside the assets folder and holds no "..", so only following
        // it shows that it leads out.
        fs::create_symlink(outside / "secret.svg", assets / "pictures" / "link.svg");
        fs::create_directories(assets / "video");
        fs::create_symlink(outside / "secret.webm", assets / "video" / "link.webm");
        const std::string abs = outside.string();
        // Ten names lead out: four in "Up", four in "Absolute" and two in "Link". The playOnCreate
        // flags have sounds and videos asked for without any input.
        const nlohmann::json scene = {{"objects",
                                       {{{"name", "Up"},
                                         {"position", {300, 300}},
                                         {"size", {200, 200}},
                                         {"image", "../outside/secret.svg"},
                                         {"sound", {{"clip", "../outside/secret.ogg"}, {"playOnCreate", true}}},
                                         {"text", {{"text", "a"}, {"font", "../outside/secret.ttf"}}},
                                         {"video", {{"video", "../outside/secret.webm"}, {"playOnCreate", true}}}},
                                        {{"name", "Absolute"},
                                         {"position", {700, 300}},
                                         {"size", {200, 200}},
                                         {"image", abs + "/secret.svg"},
                                         {"sound", {{"clip", abs + "/secret.ogg"}, {"playOnCreate", true}}},
                                         {"text", {{"text", "b"}, {"font", abs + "/secret.ttf"}}},
                                         {"video", {{"video", abs + "/secret.webm"}, {"playOnCreate", true}}}},
                                        {{"name", "Link"},
                                         {"position", {1000, 300}},
                                         {"size", {200, 200}},
                                         {"image", "pictures/link.svg"},
                                         {"textureView", true},
                                         {"video", {{"video", "video/link.webm"}, {"playOnCreate", true}}}}}}};
        // The unnamed stream closes at the end of this statement, so the scene is fully on disk
        // before a test reads it.
        std::ofstream(assets / "scenes" / "escape.json") << scene.dump(2);
    }
    // Links are removed as links here, not followed.
    void TearDown() override { fs::remove_all(root); }

    fs::path root, outside, assets;
};

TEST_F(AssetEscape, CheckRefusesEveryNameThatLeavesTheFolder) {
    SceneLibrary library(assets);
    const SceneReport report = library.checkFile(assets / "scenes" / "escape.json");
    // Each place is written as the object's name, its index and the field, so a refusal has to be
    // reported against the exact field that holds the name.
    const char* places[] = {"Up (objects[0]).image",           "Up (objects[0]).sound.clip",
                            "Up (objects[0]).text.font",       "Up (objects[0]).video.video",
                            "Absolute (objects[1]).image",     "Absolute (objects[1]).sound.clip",
                            "Absolute (objects[1]).text.font", "Absolute (objects[1]).video.video",
                            "Link (objects[2]).image",         "Link (objects[2]).video.video"};
    for (const char* place : places) {
        bool found = false;
        // Both texts must stand in the same problem; a place reported for some other reason does
        // not count.
        for (const auto& p : report.problems)
            found = found ||
                    (p.find(place) != std::string::npos && p.find("is outside the assets folder") != std::string::npos);
        EXPECT_TRUE(found) << place;
    }
    // With each of the ten places found above, an equal count rules out extra problems, such as a
    // second complaint about the same name.
    EXPECT_EQ(report.problems.size(), std::size(places));
}

TEST_F(AssetEscape, ThePlayerRefusesThemAsWellAndOpensNothingOutside) {
    // Without IN_NONBLOCK the read at the end would wait forever in the good case, when no event
    // has come.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // A watch on a folder also reports files in it that are opened through a link from elsewhere,
    // so the two links are covered too.
    ASSERT_GE(inotify_add_watch(watch, outside.c_str(), IN_OPEN | IN_ACCESS), 0);
    // SDL counts the users of a subsystem. The test holds video itself, from before the player is
    // made until after it is gone.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();

    Options options;
    options.scene = "escape";
    options.sceneGiven = true;
    options.dataDir = (root / "data").string();
    std::ostringstream err;
    const AssetResolverCounts before = assetResolverCounts();
    std::uint64_t refusedAfterTwoFrames = 0;
    {
        // The inner block destroys the player before the log, the counts and the watch are read,
        // so its shutdown is covered as well.
        Player player(options, Player::Setup{assets, 0}, err);
        ASSERT_TRUE(player.open()) << err.str();
        for (int f = 0; f < 30; ++f) {
            player.frame(kTicksPerSecond / 60);
            // Frame index 1 is the second frame; the 28 frames after it must add no refusal.
            if (f == 1) refusedAfterTwoFrames = assetResolverCounts().refused;
        }
        ASSERT_TRUE(player.audio().isOpen());
        // A scene that failed to load would open nothing outside either, and the checks below
        // would prove little.
        EXPECT_EQ(player.world().sceneName(), "escape");
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);

    // Every kind was refused by the resolver and said so once, however many frames drew it.
    const std::string log = err.str();
    for (const char* what : {"sound '../outside/secret.ogg' cannot be played: is outside the assets folder",
                             "font '../outside/secret.ttf' cannot be opened: is outside the assets folder",
                             "picture '../outside/secret.svg' cannot be drawn: is outside the assets folder",
                             "picture 'pictures/link.svg' cannot be drawn: is outside the assets folder",
                             "video '../outside/secret.webm': is outside the assets folder",
                             "video 'video/link.webm': is outside the assets folder"}) {
        std::size_t n = 0;
        for (std::size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
        // Zero would mean the name was skipped silently, two or more that the message came again
        // on later frames.
        EXPECT_EQ(n, 1u) << what << "\n" << log;
    }
    // The absolute names depend on the temporary folder, so they are put together here; these
    // checks ask only that the message is there, not how often.
    EXPECT_NE(log.find("sound '" + (outside / "secret.ogg").string() + "' cannot be played"), std::string::npos);
    EXPECT_NE(log.find("font '" + (outside / "secret.ttf").string() + "' cannot be opened"), std::string::npos);
    EXPECT_NE(log.find("video '" + (outside / "secret.webm").string() + "': is outside the assets folder"),
              std::string::npos);
    const AssetResolverCounts after = assetResolverCounts();
    // Ten at load and 2 + 2 + 3 from the player make 17. It is a lower bound, so further requests
    // do not fail the test.
    EXPECT_GE(after.refused - before.refused, 17u)
        << "10 names at the scene's load; the player asks again for two fonts, two sounds, three videos";
    EXPECT_EQ(after.refused, refusedAfterTwoFrames) << "a refused font is not asked for again every frame";

    char buf[4096];
    // With no event queued the read returns -1. One event is enough to give a positive byte count,
    // so the buffer need not hold them all.
    const ssize_t n = read(watch, buf, sizeof buf);
    EXPECT_LE(n, 0) << "a file outside the assets folder was opened";
    close(watch);
}

}  // namespace
}  // namespace pelita
