// The player's own loop with a video playing in real time: it keeps drawing while the video
// plays (it sleeps only when nothing moves), each new picture reaches the screen although
// frames that look like the last one are skipped, and the video's end moves the scene on with
// no touch to wake the loop.

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "app/player.h"
#include "sdl_fixture.h"
#include "support.h"
#include "video_fixture.h"

namespace pelita::test {
namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 10;

/// One loop turn as the test saw it after the frame.
struct Turn {
    std::string scene;
    std::int64_t picture = -1;  // the index of the video's picture on its view, -1 for none
    std::uint64_t presented = 0;
    bool loadPending = false;
};

Uint32 quitLater(Uint32, void* flag) {
    *static_cast<bool*>(flag) = true;
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    return 0;
}

class PlayerVideoTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        fs::create_directories(assets / "scenes");
        fs::create_directories(assets / "video");
        FixtureVideo clip;  // a second of pictures, each unlike the one before
        for (int i = 0; i < kPictures; ++i)
            clip.pictures.push_back(i % 2 ? Rgb{40, 60, static_cast<std::uint8_t>(20 * i)}
                                          : Rgb{static_cast<std::uint8_t>(20 * i), 200, 40});
        clip.soundMilliseconds = 1000;
        writeFixtureVideo(assets / "video" / "clip.webm", clip);
        // As the intro is made: its own scene, which moves on when the video ends.
        std::ofstream(assets / "scenes" / "layar.json") << R"({"objects": [
            {"name": "Layar", "position": [640, 360], "size": [1280, 720], "collider": true, "textureView": true,
             "video": {"video": "video/clip.webm", "playOnCreate": true},
             "scripts": [{"script": "IntroScreen", "fields": {"video": "Layar", "nextScene": "akhir"}}]}]})";
        std::ofstream(assets / "scenes" / "akhir.json") << R"({"objects": [{"name": "Akhir"}]})";
    }

    /// Runs the player's loop from the video's scene until the next scene is up, or 10 s;
    /// `meanwhile` sees each turn as it is taken.
    std::vector<Turn> play(const std::function<void(const Turn&)>& meanwhile = {}) {
        Options o;
        o.scene = "layar";
        o.sceneGiven = true;
        o.dataDir = (scratch / "data").string();
        std::vector<Turn> turns;
        Player::Setup setup{assets, 0, [&](Player& p) {
                                Turn t{p.world().sceneName(), -1, p.framesPresented(), p.world().loadPending()};
                                if (const SceneObject layar = p.world().find("Layar"))
                                    if (const video::Picture* picture = dataOf(layar).video->picture)
                                        t.picture = picture->index;
                                if (t.scene == "akhir" && (turns.empty() || turns.back().scene != "akhir")) {
                                    SDL_Event e{};
                                    e.type = SDL_QUIT;
                                    SDL_PushEvent(&e);
                                }
                                turns.push_back(t);
                                if (meanwhile) meanwhile(t);
                            }};
        Player player(o, std::move(setup), err);
        EXPECT_TRUE(player.open()) << err.str();
        // Should the loop fall asleep for good, this wakes it and the test fails instead of hanging.
        const SDL_TimerID guard = SDL_AddTimer(10'000, quitLater, &timedOut);
        player.run();
        SDL_RemoveTimer(guard);
        return turns;
    }

    ScratchFolder scratch;
    fs::path assets = scratch / "assets";
    std::ostringstream err;
    bool timedOut = false;
};

TEST_F(PlayerVideoTest, KeepsDrawingWhileTheVideoPlaysShowsEachNewPictureAndMovesOnAtItsEnd) {
    const std::vector<Turn> turns = play();
    ASSERT_FALSE(turns.empty()) << err.str();
    EXPECT_FALSE(timedOut) << "the loop fell asleep";
    EXPECT_EQ(turns.back().scene, "akhir") << "the video's end moves the scene on by itself";

    std::vector<std::int64_t> order;
    for (std::size_t i = 1; i < turns.size(); ++i) {
        const Turn& t = turns[i];
        if (t.picture < 0 || t.picture == turns[i - 1].picture) continue;
        order.push_back(t.picture);
        if (!t.loadPending) {
            EXPECT_GT(t.presented, turns[i - 1].presented) << "picture " << t.picture << " was not shown";
        }
    }
    ASSERT_FALSE(order.empty());
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    // Live timing may skip a picture that is late; at a sixtieth of a second a turn, few are.
    EXPECT_GE(order.size(), static_cast<std::size_t>(kPictures - 3));
    EXPECT_EQ(order.back(), kPictures - 1) << "it plays to its last picture";
}

TEST_F(PlayerVideoTest, ATapLeavesTheVideoAtOnce) {
    std::size_t tappedAt = 0, turn = 0;
    const std::vector<Turn> turns = play([&](const Turn& t) {
        ++turn;
        if (tappedAt || t.picture < 2) return;
        tappedAt = turn;
        for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
            SDL_Event e{};
            e.type = type;
            e.tfinger.fingerId = 1;
            e.tfinger.x = e.tfinger.y = 0.5f;
            SDL_PushEvent(&e);
        }
    });
    ASSERT_NE(tappedAt, 0u) << err.str();
    EXPECT_FALSE(timedOut);
    ASSERT_EQ(turns.back().scene, "akhir");
    // The turn after the tap asks for the next scene, the one after that shows it.
    EXPECT_LE(turns.size(), tappedAt + 2);
    EXPECT_LT(turns[tappedAt].picture, kPictures - 1) << "not played to its end first";
}

}  // namespace
}  // namespace pelita::test
