// How the game meets the screen it is shown on: buttons in the board's corners take touches out
// to the screen's edge, a phone held upright shows only the turn picture until it is turned,
// and the parents' corner shows what fits the device (F11 on a computer, the install offer on
// a phone), as the front end tells it.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/player.h"
#include "app/turn_hint.h"
#include "screens/device_facts.h"
#include "sdl_fixture.h"
#include "shipped_scene.h"
#include "support.h"

namespace pelita {
namespace {

using test::Harness;

/// The device as every program starts: a desktop, with nobody to answer a request.
void deviceAsAtStart() {
    device::setFacts({"desktop"});
    device::setAnswer(nullptr);
}

/// Which of the flags a click showed: each button's click shows its own flag.
struct CornerBoard {
    Harness h;
    CornerBoard(bool covered = false) {
        nlohmann::json doc = nlohmann::json::parse(R"({"objects": [
            {"name": "flagHome", "active": false}, {"name": "flagSpeaker", "active": false},
            {"name": "flagTop", "active": false}, {"name": "flagNext", "active": false},
            {"name": "home", "position": [78, 74], "size": [120, 120], "button": true,
             "scripts": [{"script": "ShowOrHide", "fields": {"object": "flagHome"}}],
             "events": {"click": {"call": "home:ShowOrHide.Set", "arg": true}}},
            {"name": "speaker", "position": [1202, 74], "size": [120, 120], "button": true,
             "scripts": [{"script": "ShowOrHide", "fields": {"object": "flagSpeaker"}}],
             "events": {"click": {"call": "speaker:ShowOrHide.Set", "arg": true}}},
            {"name": "top", "position": [640, 40], "size": [200, 60], "button": true,
             "scripts": [{"script": "ShowOrHide", "fields": {"object": "flagTop"}}],
             "events": {"click": {"call": "top:ShowOrHide.Set", "arg": true}}},
            {"name": "next", "position": [1170, 640], "size": [180, 136], "button": true,
             "scripts": [{"script": "ShowOrHide", "fields": {"object": "flagNext"}}],
             "events": {"click": {"call": "next:ShowOrHide.Set", "arg": true}}}
        ]})");
        // A panel over the whole board, as a pause or a finished board lays over it.
        if (covered)
            doc["objects"].push_back(
                {{"name", "cover"}, {"position", {640, 360}}, {"size", {1280, 720}}, {"blocksInput", true}});
        h.build(doc);
        h.frames(1);
    }
    std::string tap(Vec2 at) {
        h.world.input().pointerDown(1, at);
        h.world.input().pointerUp(1, at);
        h.frames(1);
        std::string shown;
        for (const char* flag : {"flagHome", "flagSpeaker", "flagTop", "flagNext"})
            if (h.world.find(flag).shown()) shown += shown.empty() ? flag : std::string(" ") + flag;
        return shown;
    }
};

TEST(CornerButtons, TakeTouchesBesideAndBeyondThemOutToTheScreensEdge) {
    struct Case {
        const char* where;
        Vec2 at;
        const char* clicked;
    };
    for (const Case& c : {
             Case{"on the home button", {78, 74}, "flagHome"},
             Case{"in the margin left of it", {-60, 74}, "flagHome"},
             Case{"between it and the board's edge", {6, 74}, "flagHome"},
             Case{"above it, on a screen taller than the board", {78, -40}, "flagHome"},
             Case{"beyond the corner itself", {-30, -25}, "flagHome"},
             Case{"in the right margin beside the speaker", {1330, 120}, "flagSpeaker"},
             Case{"below and right of the corner's other button", {1400, 800}, "flagNext"},
             Case{"in the left margin below the home button", {-60, 300}, ""},
             Case{"above a button at the top edge but not in a corner", {640, -20}, ""},
             Case{"on the board beside the home button", {200, 74}, ""},
         }) {
        SCOPED_TRACE(c.where);
        CornerBoard board;
        EXPECT_EQ(board.tap(c.at), c.clicked);
    }
}

TEST(CornerButtons, ReachNothingWhileAPanelCoversThem) {
    CornerBoard board(true);
    EXPECT_EQ(board.tap({-60, 74}), "");
    EXPECT_EQ(board.tap({78, 74}), "");
}

// -------------------------------------------------------------------------------------------
// The screen through the player

/// A finger's down and up at a window pixel, as SDL gives them (0..1 across the window).
std::vector<SDL_Event> fingerTap(float x, float y, int width, int height) {
    std::vector<SDL_Event> out;
    for (const Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 3;
        e.tfinger.fingerId = 9017;
        e.tfinger.x = x / static_cast<float>(width);
        e.tfinger.y = y / static_cast<float>(height);
        out.push_back(e);
    }
    return out;
}

SDL_Event resized(int w, int h) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}

class ScreenTest : public test::SdlTest {
protected:
    void TearDown() override { deviceAsAtStart(); }
    // A store of its own: ctest runs the player's tests side by side.
    ScreenTest() : data_(std::filesystem::path(::testing::TempDir()) / ("pelita-screen-" + std::to_string(getpid()))) {}
    ~ScreenTest() override {
        std::error_code ec;
        std::filesystem::remove_all(data_, ec);
    }
    Options options(int w, int h) const {
        Options o;
        o.scene = "hewan1";
        o.sceneGiven = true;
        o.width = w;
        o.height = h;
        o.dataDir = data_.string();
        return o;
    }
    std::filesystem::path data_;
};

// A wide window (a tablet's 19.5:9) has backdrop beside the board: a tap far out in the
// margin, level with the home button, goes home, through the same mapper the page uses.
TEST_F(ScreenTest, ATapInTheMarginBesideTheHomeButtonGoesHome) {
    std::ostringstream err;
    Player player(options(1560, 720), Player::Setup{test::assetsDir(), 0}, err);
    ASSERT_TRUE(player.open()) << err.str();
    player.frame(0);
    ASSERT_FLOAT_EQ(player.input().fit().offsetX, 140);
    for (const SDL_Event& e : fingerTap(20, 74, 1560, 720)) player.handle(e);
    player.frame(1000);
    EXPECT_TRUE(player.world().loadPending() || player.world().sceneName() != "hewan1")
        << "the tap in the margin did not reach the home button";
}

// A phone held upright waits for the turn: the backdrop and the turn picture alone, and no
// touch taken; a desktop window of the same shape plays in its strip. Turned, the phone plays.
TEST_F(ScreenTest, APhoneHeldUprightShowsOnlyTheTurnPictureAndTakesNoTouch) {
    struct Case {
        const char* what;
        std::vector<std::string> facts;
        int width, height;
        bool waits;
    };
    for (const Case& c : {Case{"a phone upright", {"touch"}, 412, 915, true},
                          Case{"a desktop window as tall", {"desktop"}, 412, 915, false},
                          Case{"a phone sideways", {"touch"}, 915, 412, false}}) {
        SCOPED_TRACE(c.what);
        device::setFacts(c.facts);
        std::ostringstream err;
        Player player(options(c.width, c.height), Player::Setup{test::assetsDir(), 0}, err);
        ASSERT_TRUE(player.open()) << err.str();
        player.frame(0);
        EXPECT_EQ(waitsForTurn(player.renderer().fit()), c.waits);
        const std::size_t drawn = player.renderer().lastFrame().size();
        if (c.waits)
            EXPECT_EQ(drawn, 3u) << "more than the clear, the backdrop and the turn picture";
        else
            EXPECT_GT(drawn, 10u) << "the board is not drawn";
        const Vec2 home = player.input().fit().toOutput(player.world().find("Kembali").position().xy());
        for (const SDL_Event& e : fingerTap(home.x, home.y, c.width, c.height)) player.handle(e);
        player.frame(1000);
        EXPECT_EQ(player.world().loadPending(), !c.waits) << "a tap on the home button";
        if (!c.waits) continue;
        // Turned sideways (the window's new size comes as an event): touches count again.
        player.handle(resized(c.height, c.width));
        EXPECT_FALSE(waitsForTurn(player.input().fit()));
        const Vec2 turned = player.input().fit().toOutput(player.world().find("Kembali").position().xy());
        for (const SDL_Event& e : fingerTap(turned.x, turned.y, c.height, c.width)) player.handle(e);
        player.frame(1000);
        EXPECT_TRUE(player.world().loadPending()) << "turned, the home button takes the tap";
    }
}

// -------------------------------------------------------------------------------------------
// The parents' corner by device

struct Corner {
    test::ShippedScene scene{"orangtua"};
    Corner() { scene.frames(2); }
    ~Corner() { deviceAsAtStart(); }
    std::string shown() {
        std::string out;
        for (const char* line : {"layar", "pasang", "caraPasang"})
            if (scene.world.find(line).shown()) out += out.empty() ? line : std::string(" ") + line;
        return out;
    }
};

TEST(ParentsCorner, ShowsWhatFitsTheDevice) {
    struct Case {
        std::vector<std::string> facts;
        const char* shown;
    };
    for (const Case& c : {
             Case{{}, "layar"},  // nothing said: the desktop program
             Case{{"desktop"}, "layar"},
             Case{{"desktop", "install"}, "layar"},
             Case{{"touch"}, "caraPasang"},
             Case{{"touch", "install"}, "pasang"},
             Case{{"touch", "installed"}, ""},
         }) {
        std::string said;
        for (const auto& f : c.facts) said += f + " ";
        SCOPED_TRACE(said);
        if (!c.facts.empty()) device::setFacts(c.facts);
        Corner corner;
        EXPECT_EQ(corner.shown(), c.shown);
        EXPECT_EQ(corner.scene.world.log().errorCount(), 0);
    }
}

// The browser's offer may come while the corner is open, and goes once used: the corner
// follows. Its button asks the device to install, and the front end hears it.
TEST(ParentsCorner, FollowsTheInstallOfferAndItsButtonAsksTheDevice) {
    device::setFacts({"touch"});
    Corner corner;
    ASSERT_EQ(corner.shown(), "caraPasang");
    std::vector<std::string> asked;
    device::setAnswer([&](const std::string& what) { asked.push_back(what); });
    device::setFacts({"touch", "install"});
    corner.scene.frames(1);
    ASSERT_EQ(corner.shown(), "pasang");
    const Vec2 at = corner.scene.world.find("pasang").position().xy();
    corner.scene.world.input().pointerDown(1, at);
    corner.scene.world.input().pointerUp(1, at);
    corner.scene.frames(1);
    EXPECT_EQ(asked, std::vector<std::string>{"install"});
    device::setFacts({"touch", "installed"});
    corner.scene.frames(1);
    EXPECT_EQ(corner.shown(), "");
}

// Where no front end answers (the desktop program has no install offer), the button only says
// so in the log, and the corner plays on.
TEST(ParentsCorner, AnAskNobodyAnswersIsSaidInTheLog) {
    device::setFacts({"touch", "install"});
    Corner corner;
    const Vec2 at = corner.scene.world.find("pasang").position().xy();
    corner.scene.world.input().pointerDown(1, at);
    corner.scene.world.input().pointerUp(1, at);
    corner.scene.frames(1);
    const auto lines = corner.scene.world.log().lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "device: nothing here answers 'install'"), lines.end());
    EXPECT_EQ(corner.scene.world.log().errorCount(), 0);
    EXPECT_EQ(device::splitFacts("touch, install,,installed"),
              (std::vector<std::string>{"touch", "install", "installed"}));
}

}  // namespace
}  // namespace pelita
