// What the shipped screens do for a child and a parent, played through their replays: the
// parents' door opens only after a long hold, a volume chosen is kept and marked, a tap while
// two cards are checked shows the wait sign, the quiz's sparkles burst on the answer pressed,
// and a list opens again on the page the child left it at.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "shipped_scene.h"

namespace pelita {
namespace {

using nlohmann::json;
using Trace = std::vector<json>;

/// The first line of `event` about `object` (any object for ""), or null.
json first(const Trace& t, const std::string& event, const std::string& object = "", std::uint64_t from = 0) {
    for (const json& l : t)
        if (l["event"] == event && (object.empty() || l.value("object", "") == object) &&
            l["frame"].get<std::uint64_t>() >= from)
            return l;
    return nullptr;
}

/// The scenes asked for after the scene's own load.
std::vector<std::string> loads(const Trace& t) {
    std::vector<std::string> out;
    for (const json& l : t)
        if (l["event"] == "load_requested" && l["frame"] != 0) out.push_back(l["scene"]);
    return out;
}

struct Case {
    const char* name;
    const char* scene;
    std::vector<json> input;
    int frames;
    std::function<void(const Trace&, World&)> check;
};

json at(int frame, const char* type, const char* where) { return {{"frame", frame}, {"type", type}, {"at", where}}; }

const Case kCases[] = {
    {"TheParentsDoorOpensAfterAThreeSecondHold",
     "main",
     {at(10, "down", "OrangTua"), at(220, "up", "OrangTua")},
     230,
     [](const Trace& t, World&) {
         const json load = first(t, "load_requested", "", 1);
         ASSERT_FALSE(load.is_null()) << "the door stayed shut";
         EXPECT_EQ(load["scene"], "orangtua");
         EXPECT_NEAR(load["t"].get<double>() - 10.0 / 60, 3.0, 0.05) << "opened after another time than 3 s";
     }},
    {"AShortHoldOrATapLeavesTheDoorShut",
     "main",
     {at(10, "tap", "OrangTua"), at(40, "down", "OrangTua"), at(160, "up", "OrangTua"), at(200, "tap", "OrangTua")},
     500,
     [](const Trace& t, World&) { EXPECT_TRUE(loads(t).empty()) << "a 2 s hold or a tap opened " << loads(t)[0]; }},
    {"AVolumeChosenIsKeptAndMarked",
     "orangtua",
     {at(10, "click", "Atur/musik/pilihan/v50"), at(20, "click", "Atur/suara/pilihan/v0")},
     30,
     [](const Trace&, World& w) {
         EXPECT_EQ(w.store().getInt("volume_music"), 50);
         EXPECT_EQ(w.store().getInt("volume_voice"), 0);
         EXPECT_EQ(w.find("Atur/musik/tanda").position().xy(), w.find("Atur/musik/pilihan/v50").position().xy());
         EXPECT_EQ(w.find("Atur/suara/tanda").position().xy(), w.find("Atur/suara/pilihan/v0").position().xy());
     }},
    {"ATapWhileTwoCardsAreCheckedShowsTheWaitSignAndTurnsNothing",
     "pasangan",
     {at(150, "tap", "Grid/0"), at(160, "tap", "Grid/1"), at(170, "tap", "Grid/2")},
     180,
     [](const Trace& t, World& w) {
         EXPECT_TRUE(w.find("tanda").activeInHierarchy()) << "no wait sign";
         EXPECT_EQ(w.find("tanda").position().xy(), w.find("Grid/2").position().xy()) << "the sign is not on the card";
         for (const json& l : t)
             if (l["event"] == "picture" && l["object"] == "Grid/2") {
                 EXPECT_EQ(l["picture"], "card-back");
             }
     }},
    {"TheQuizSparklesBurstOnTheAnswerPressed",
     "kuis",
     // Seed 1 asks soal2 first; its cards take taps once it has been said, at 1.7 s.
     {at(130, "click", "Kuis/soal2/pilihan3")},
     140,
     [](const Trace& t, World& w) {
         const json burst = first(t, "position", "partikel", 130);
         ASSERT_FALSE(burst.is_null());
         const Vec2 answer = w.find("Kuis/soal2/pilihan3").position().xy();
         EXPECT_EQ(burst["position"][0], answer.x);
         EXPECT_EQ(burst["position"][1], answer.y);
     }},
    {"AListOpensAgainOnThePageTheChildLeftItAt",
     "belajar",
     {at(30, "click", "Tombol/hal7"), at(60, "click", "Pilih/game7/kata-sapi"), at(120, "click", "Board/Kembali")},
     180,
     [](const Trace& t, World& w) {
         EXPECT_EQ(loads(t), (std::vector<std::string>{"kata-sapi", "belajar"}));
         EXPECT_EQ(w.sceneName(), "belajar");
         for (int page = 1; page <= 8; ++page)
             EXPECT_EQ(w.find("Pilih/game" + std::to_string(page)).activeInHierarchy(), page == 7) << page;
     }},
};

class ChildScreens : public ::testing::TestWithParam<Case> {};

TEST_P(ChildScreens, PlayAsTheyShould) {
    const Case& c = GetParam();
    std::ostringstream replay;
    for (const json& l : c.input) replay << l.dump() << '\n';
    test::ShippedScene play(c.scene, 1, replay.str());
    play.frames(c.frames);
    c.check(play.lines(), play.world);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ChildScreens, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pelita
