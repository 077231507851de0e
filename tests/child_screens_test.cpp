// What the shipped screens do for a child and a parent, played through their replays: the
// parents' lock opens the parents' gate on a tap and nothing on a hold or a slide, a volume
// chosen is kept and marked (silencing the voice asks once more), a tap while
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
    {"TheParentsLockOpensTheGateOnATapAndTheCornerOnlyBehindIt",
     "main",
     {at(10, "tap", "OrangTua")},
     30,
     [](const Trace& t, World& w) {
         EXPECT_EQ(loads(t), std::vector<std::string>{"gerbang"});
         EXPECT_EQ(w.store().getInt("gerbang_ke"), 2) << "the gate leads to the corner";
         EXPECT_EQ(w.store().getInt("gerbang_dari"), 1) << "and back to the menu";
         EXPECT_EQ(w.store().getInt("orangtua_halaman"), 1) << "the corner opens on its settings";
     }},
    {"HoldingOrSlidingOnTheLockNeverOpensTheCorner",
     "main",
     // A press held for five seconds, then a finger sliding off the lock, and one sliding onto it.
     {at(10, "down", "OrangTua"),
      at(310, "move", "Menu/belajar/Angka10"),
      at(330, "up", "Menu/belajar/Angka10"),
      {{"frame", 400}, {"type", "drag"}, {"from", "Menu/belajar/Angka10"}, {"to", "OrangTua"}, {"steps", 20}}},
     600,
     [](const Trace& t, World&) { EXPECT_TRUE(loads(t).empty()) << "a hold or a slide opened " << loads(t)[0]; }},
    {"AVolumeChosenIsKeptAndMarked",
     "orangtua",
     {at(10, "click", "Atur/musik/pilihan/v50"), at(20, "click", "Atur/suara/pilihan/v0"), at(30, "click", "Yakin/Ya")},
     40,
     [](const Trace&, World& w) {
         EXPECT_EQ(w.store().getInt("volume_music"), 50);
         EXPECT_EQ(w.store().getInt("volume_voice"), 0);
         EXPECT_EQ(w.find("Atur/musik/tanda").position().xy(), w.find("Atur/musik/pilihan/v50").position().xy());
         EXPECT_EQ(w.find("Atur/suara/tanda").position().xy(), w.find("Atur/suara/pilihan/v0").position().xy());
         EXPECT_FALSE(w.find("Yakin").shown());
     }},
    {"SilencingTheVoiceAsksOnceMoreAndNoKeepsItOn",
     "orangtua",
     {at(10, "click", "Atur/suara/pilihan/v0"), at(30, "click", "Atur/suara/pilihan/v50"),
      at(40, "click", "Yakin/Tidak")},
     50,
     [](const Trace& t, World& w) {
         const json asked = first(t, "shown", "Yakin");
         ASSERT_FALSE(asked.is_null()) << "the voice went silent without a question";
         EXPECT_EQ(asked["frame"], 10);
         EXPECT_EQ(w.find("Yakin/tanya").text().text(),
                   "Anak yang belum bisa membaca tidak akan mendengar apa-apa. Yakin?");
         // While it asks, the buttons beneath take no tap; "Tidak" leaves the voice as it was.
         EXPECT_FALSE(w.store().hasKey("volume_voice"));
         EXPECT_FALSE(w.find("Yakin").shown());
         EXPECT_EQ(w.find("Atur/suara/tanda").position().xy(), w.find("Atur/suara/pilihan/v100").position().xy());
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
