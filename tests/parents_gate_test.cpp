// The parents' gate: a grown-up who reads the number passes it, a child tapping at random almost
// never does (and never by holding or sliding), three wrong taps close it, it leads where its
// door asked, and it stands before every way out of the game, the banner advert's tap included.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "parents_gate.h"
#include "platform/advert.h"
#include "replay_run.h"
#include "shipped_scene.h"

namespace pelita {
namespace {

using nlohmann::json;

/// The gate opened by a door: the store says where it leads and where it came from.
struct Gate {
    test::ShippedScene scene;
    explicit Gate(std::uint32_t seed, int to = 2, int from = 1, int advert = 0) : scene("gerbang", seed) {
        scene.world.store().setInt("gerbang_ke", to);
        scene.world.store().setInt("gerbang_dari", from);
        scene.world.store().setInt("gerbang_iklan", advert);
        scene.frames(2);
    }
    World& world() { return scene.world; }
    /// Taps the key at `path` and lets two frames pass.
    void tap(const std::string& path) {
        test::tapAt(world(), path);
        scene.frames(2);
    }
    /// Taps the key showing `digit`.
    void tapDigit(int digit) { tap(test::gateKeys(world())[static_cast<std::size_t>(digit)]); }
    /// A digit that is not the one the gate waits for now.
    int wrongDigit(int tapped) {
        const int n = test::gateNumber(world());
        const int right = tapped == 0 ? n / 10 : n % 10;
        return right == 9 ? 1 : right + 1;
    }
    /// The scenes asked for since the gate loaded.
    std::vector<std::string> loads() const {
        std::vector<std::string> out;
        for (const json& l : scene.lines())
            if (l["event"] == "load_requested" && l["frame"] != 0) out.push_back(l["scene"]);
        return out;
    }
};

TEST(ParentsGate, AsksANumberInWordsWithTheDigitsOneToNineInANewOrderEachTime) {
    std::set<std::vector<std::string>> orders;
    std::set<int> numbers;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        Gate g(seed);
        const int n = test::gateNumber(g.world());
        EXPECT_TRUE(n >= 11 && n <= 99 && n % 10 != 0) << n << " cannot be tapped on keys 1 to 9";
        numbers.insert(n);
        const std::vector<std::string> keys = test::gateKeys(g.world());
        orders.insert(keys);
        EXPECT_EQ(g.world().find("Gerbang/ketik").text().text(), "_ _");
        EXPECT_EQ(g.world().log().errorCount(), 0);
    }
    EXPECT_GE(orders.size(), 39u) << "the keys are not dealt anew";
    EXPECT_GE(numbers.size(), 25u) << "the number is not drawn anew";
}

TEST(ParentsGate, TheNumberTappedDigitByDigitOpensWhatTheDoorAskedFor) {
    struct Way {
        int to, from;
        const char* opens;
    };
    for (const Way w : {Way{2, 1, "orangtua"}, Way{2, 3, "orangtua"}, Way{1, 2, "main"}, Way{0, 0, "orangtua"}}) {
        for (std::uint32_t seed : {3u, 4u}) {
            SCOPED_TRACE(std::to_string(w.to) + " from " + std::to_string(w.from) + ", seed " + std::to_string(seed));
            Gate g(seed, w.to, w.from);
            const int n = test::gateNumber(g.world());
            g.tapDigit(n / 10);
            EXPECT_EQ(g.world().find("Gerbang/ketik").text().text(), std::to_string(n / 10) + " _");
            EXPECT_TRUE(g.loads().empty());
            g.tapDigit(n % 10);
            EXPECT_EQ(g.loads(), std::vector<std::string>{w.opens});
        }
    }
}

TEST(ParentsGate, ThreeWrongTapsCloseItBackToWhereItWasOpenedFrom) {
    for (const int from : {1, 3}) {
        Gate g(7, 2, from);
        const std::string back = from == 1 ? "main" : "istirahat";
        // A first digit wrong, then a right first digit and a wrong second one, then one more.
        g.tapDigit(g.wrongDigit(0));
        EXPECT_TRUE(g.world().find("Gerbang/salah/x1").shown());
        const int n = test::gateNumber(g.world());
        g.tapDigit(n / 10);
        g.tapDigit(g.wrongDigit(1));
        EXPECT_TRUE(g.world().find("Gerbang/salah/x2").shown());
        EXPECT_EQ(g.world().find("Gerbang/ketik").text().text(), "_ _") << "a wrong tap starts afresh";
        EXPECT_TRUE(g.loads().empty()) << "closed after two wrong taps";
        g.tapDigit(g.wrongDigit(0));
        EXPECT_EQ(g.loads(), std::vector<std::string>{back});
        EXPECT_EQ(g.world().sceneName(), back);
    }
}

TEST(ParentsGate, ItsHomeButtonAndTheBackKeyGoBackWithoutPassing) {
    {
        Gate g(2, 2, 3);
        g.tap("Kembali");
        EXPECT_EQ(g.loads(), std::vector<std::string>{"istirahat"});
    }
    {
        Gate g(2, 2, 1);
        g.world().input().pressKey(Key::Back);
        g.scene.frames(2);
        EXPECT_EQ(g.loads(), std::vector<std::string>{"main"});
    }
}

// A child who cannot read taps at random: over many gates, each dealt by its own seed and
// tapped on keys chosen by another, the gate opens at most once in nine (it is made for once in
// 27), and every gate ends, passed or closed, within the taps it allows.
TEST(ParentsGate, RandomTapsPassItAtMostOnceInNine) {
    constexpr int kGates = 600;
    int passed = 0, closed = 0;
    for (int run = 0; run < kGates; ++run) {
        Gate g(static_cast<std::uint32_t>(1000 + run));
        std::mt19937 finger(static_cast<std::uint32_t>(run));
        for (int taps = 0; taps < 30 && g.loads().empty(); ++taps)
            g.tap("Gerbang/tombol/k" + std::to_string(std::uniform_int_distribution<int>(1, 9)(finger)));
        const std::vector<std::string> l = g.loads();
        ASSERT_EQ(l.size(), 1u) << "gate " << run << " did not end";
        passed += l[0] == "orangtua";
        closed += l[0] == "main";
    }
    EXPECT_EQ(passed + closed, kGates);
    RecordProperty("passed", passed);
    // With a one-in-nine gate 67 of 600 would pass; one in 27 gives 22, give or take 9.
    EXPECT_LE(passed, kGates / 9 - 20) << passed << " of " << kGates << " random tappers passed";
    EXPECT_GE(passed, 1) << "no random tapper ever passed: is the gate passable at all?";
}

// Taps anywhere on the screen, as a small child's are: most miss the keys, and the home button
// takes the child back.
TEST(ParentsGate, RandomTapsAnywhereOpenNoCorner) {
    int passed = 0;
    for (int run = 0; run < 300; ++run) {
        Gate g(static_cast<std::uint32_t>(5000 + run));
        std::mt19937 finger(static_cast<std::uint32_t>(run));
        for (int taps = 0; taps < 40 && g.loads().empty(); ++taps) {
            const Vec2 at{static_cast<float>(std::uniform_int_distribution<int>(0, 1279)(finger)),
                          static_cast<float>(std::uniform_int_distribution<int>(0, 719)(finger))};
            g.world().input().pointerDown(1, at);
            g.world().input().pointerUp(1, at);
            g.scene.frames(2);
        }
        for (const std::string& l : g.loads()) passed += l == "orangtua";
    }
    RecordProperty("passed", passed);
    EXPECT_LE(passed, 300 / 9 - 10);
}

TEST(ParentsGate, HoldingOrSlidingNeverCounts) {
    Gate g(11);
    World& w = g.world();
    // Every key held down at once, by nine fingers, for ten seconds.
    for (int k = 1; k <= 9; ++k)
        w.input().pointerDown(k, w.worldPosition(w.find("Gerbang/tombol/k" + std::to_string(k)).id()).xy());
    g.scene.frames(600);
    for (int k = 1; k <= 9; ++k) w.input().pointerUp(k, {640, 100});  // each slides off before it lets go
    g.scene.frames(2);
    // A finger sliding over every key, back and forth, many times.
    for (int pass = 0; pass < 20; ++pass) {
        test::dragWithFinger(w, w.worldPosition(w.find("Gerbang/tombol/k1").id()).xy(),
                             w.worldPosition(w.find("Gerbang/tombol/k9").id()).xy());
        g.scene.frames(2);
        test::dragWithFinger(w, w.worldPosition(w.find("Gerbang/tombol/k7").id()).xy(),
                             w.worldPosition(w.find("Gerbang/tombol/k3").id()).xy());
        g.scene.frames(2);
    }
    // A long press on the word and on the panel.
    w.input().pointerDown(1, w.worldPosition(w.find("Gerbang/kata").id()).xy());
    g.scene.frames(300);
    w.input().pointerUp(1, w.worldPosition(w.find("Gerbang/kata").id()).xy());
    g.scene.frames(2);
    EXPECT_TRUE(g.loads().empty());
    EXPECT_EQ(w.find("Gerbang/ketik").text().text(), "_ _") << "a hold or a slide typed a digit";
    EXPECT_FALSE(w.find("Gerbang/salah/x1").shown()) << "a hold or a slide counted as a tap";
}

// --- the doors ---------------------------------------------------------------------------------

struct Door {
    const char* name;
    const char* scene;
    const char* button;
    const char* opens;     // the screen the gate opens once passed
    const char* page;      // the corner's page that shows then
    const char* goesBack;  // where the gate goes back to when closed
};

const Door kDoors[] = {
    {"TheLockOfTheMenu", "main", "OrangTua", "orangtua", "Atur", "main"},
    {"TheQuestionMarkOfTheMenu", "main", "Panduan", "orangtua", "Panduan", "main"},
    {"TheLockOfTheRestScreen", "istirahat", "Gembok", "orangtua", "Atur", "istirahat"},
};

class GateDoor : public ::testing::TestWithParam<Door> {};

TEST_P(GateDoor, OpensTheGateWhichLeadsOnWhenPassedAndBackWhenNot) {
    const Door& d = GetParam();
    for (const bool pass : {true, false}) {
        SCOPED_TRACE(pass ? "passed" : "not passed");
        test::ShippedScene play(d.scene);
        play.world.store().setInt("orangtua_halaman", 3);  // the corner was left on another page
        play.frames(2);
        test::tapAt(play.world, d.button);
        play.frames(2);
        ASSERT_EQ(play.world.sceneName(), "gerbang");
        const int n = test::gateNumber(play.world);
        if (pass) {
            test::tapAt(play.world, test::gateKeys(play.world)[static_cast<std::size_t>(n / 10)]);
            play.frames(2);
            test::tapAt(play.world, test::gateKeys(play.world)[static_cast<std::size_t>(n % 10)]);
        } else {
            test::tapAt(play.world, "Kembali");
        }
        play.frames(2);
        EXPECT_EQ(play.world.sceneName(), pass ? d.opens : d.goesBack);
        if (pass) {
            EXPECT_TRUE(play.world.find(d.page).activeInHierarchy()) << d.page;
        }
        EXPECT_EQ(play.world.log().errorCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, GateDoor, ::testing::ValuesIn(kDoors),
                         [](const auto& p) { return std::string(p.param.name); });

// No screen of the shipped game opens the parents' corner but the gate.
TEST(ParentsGate, OnlyTheGateOpensTheCorner) {
    for (const std::string& name : test::shippedScenes()) {
        const std::string text = test::testFile("../assets/scenes/" + name + ".json");
        if (name == "gerbang") continue;
        EXPECT_EQ(text.find("\"arg\": \"orangtua\""), std::string::npos) << name << " opens the corner by itself";
        EXPECT_EQ(text.find("\"sceneName\": \"orangtua\""), std::string::npos) << name << " opens the corner by itself";
    }
}

// --- the banner's way out ---------------------------------------------------------------------

struct AdvertMenu {
    test::ShippedScene play{"main"};
    advert::ScriptedService& network;
    AdvertMenu() : network(dynamic_cast<advert::ScriptedService&>(play.world.advert())) { play.frames(3); }
    int logged(const std::string& line) {
        int n = 0;
        for (const json& l : play.lines()) n += l["event"] == "log" && l["line"] == line;
        return n;
    }
};

TEST(AdvertLeave, TheBannerAsksForChildrensAdvertsThatFollowNoProfile) {
    AdvertMenu m;
    ASSERT_EQ(m.network.requests.size(), 1u);
    EXPECT_TRUE(m.network.requests[0].childDirected);
    EXPECT_TRUE(m.network.requests[0].nonPersonalised);
    EXPECT_TRUE(m.network.requests[0].keywords.empty());
    EXPECT_TRUE(m.network.requests[0].extras.empty());
    EXPECT_NE(std::find(m.network.calls.begin(), m.network.calls.end(),
                        "load " + m.network.banners[0]->unitId() + " child-directed non-personalised"),
              m.network.calls.end());
}

TEST(AdvertLeave, ATapOnTheBannerLeavesOnlyOnceTheGateIsPassed) {
    for (const bool pass : {true, false}) {
        SCOPED_TRACE(pass ? "passed" : "closed");
        AdvertMenu m;
        // The child has gone on to a list; the banner is still there and is tapped.
        test::tapAt(m.play.world, "Menu/belajar/Kata");
        m.play.frames(3);
        ASSERT_EQ(m.play.world.sceneName(), "belajar");
        m.network.tap(m.network.banners.at(0));
        EXPECT_TRUE(m.network.leaveWaiting());
        m.play.frames(2);
        ASSERT_EQ(m.play.world.sceneName(), "gerbang") << "the tap did not bring up the gate";
        EXPECT_EQ(m.logged("HandleAdLeavingApplication event received"), 0) << "left before the gate";
        // Nothing leaves while the gate waits, however long.
        m.play.frames(600);
        EXPECT_EQ(m.logged("HandleAdLeavingApplication event received"), 0);
        if (pass) {
            const int n = test::gateNumber(m.play.world);
            test::tapAt(m.play.world, test::gateKeys(m.play.world)[static_cast<std::size_t>(n / 10)]);
            m.play.frames(2);
            test::tapAt(m.play.world, test::gateKeys(m.play.world)[static_cast<std::size_t>(n % 10)]);
        } else {
            for (int i = 0; i < 3; ++i) {
                const int n = test::gateNumber(m.play.world);
                const int right = n / 10;
                test::tapAt(m.play.world,
                            test::gateKeys(m.play.world)[static_cast<std::size_t>(right == 9 ? 1 : right + 1)]);
                m.play.frames(2);
            }
        }
        m.play.frames(3);
        EXPECT_FALSE(m.network.leaveWaiting());
        EXPECT_EQ(m.logged("HandleAdOpened event received"), pass ? 1 : 0);
        EXPECT_EQ(m.logged("HandleAdLeavingApplication event received"), pass ? 1 : 0);
        EXPECT_EQ(std::count(m.network.calls.begin(), m.network.calls.end(), "leave " + m.network.banners[0]->unitId()),
                  pass ? 1 : 0);
        // Either way the child comes back to the menu, the corner stays shut, and the gate is
        // not asked for again.
        EXPECT_EQ(m.play.world.sceneName(), "main");
        m.play.frames(30);
        EXPECT_EQ(m.play.world.sceneName(), "main");
        EXPECT_EQ(m.play.world.store().getInt("gerbang_iklan"), 0);
    }
}

// --- the network's hold ---------------------------------------------------------------------

TEST(AdvertLeave, TheNetworkHoldsALeaveUntilTheGameLetsItGoOrDropsIt) {
    struct Probe : advert::DesktopService {
        using advert::Service::leave;
    };
    Probe network;
    int left = 0;
    network.leave([&] { ++left; });
    EXPECT_TRUE(network.leaveWaiting());
    EXPECT_EQ(left, 0) << "nothing leaves without the game's word";
    network.leave([&] { left += 10; });  // a newer tap takes the place of the waiting one
    network.letLeaveGo();
    EXPECT_EQ(left, 10);
    network.letLeaveGo();
    EXPECT_EQ(left, 10) << "a leave goes once";
    network.leave([&] { ++left; });
    network.dropLeave();
    network.letLeaveGo();
    EXPECT_EQ(left, 10);
    EXPECT_FALSE(network.leaveWaiting());
}

TEST(AdvertLeave, ALeaveFromTheNetworksThreadWaitsForTheFrameThread) {
    advert::DesktopService network(advert::DesktopService::Answers::OwnThread);
    auto banner = network.createBanner("b", advert::BannerSize::standard(), advert::Placement::Top);
    std::vector<std::string> heard;
    banner->onLeftApp([&](const auto&, const auto&) { heard.push_back("left"); });
    std::thread tapper([&] { network.tap(banner); });
    tapper.join();
    EXPECT_TRUE(heard.empty());
    ASSERT_TRUE(network.leaveWaiting());
    network.letLeaveGo();
    EXPECT_EQ(heard, std::vector<std::string>{"left"});
}

TEST(AdvertLeave, TheDesktopNetworkKeepsTheRequestsItIsGiven) {
    advert::DesktopService network;
    auto banner = network.createBanner("b", advert::BannerSize::standard(), advert::Placement::Top);
    network.load(banner, advert::Request{.childDirected = true, .nonPersonalised = true});
    network.load(banner, advert::Request{});
    const auto requests = network.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].describe(), "child-directed non-personalised");
    EXPECT_EQ(requests[1].describe(), "empty");
}

}  // namespace
}  // namespace pelita
