// The boards as a child who cannot read yet meets them: every letter and tap is heard, a finished
// word is sounded out by syllables after the praise, a held piece shows where it would land,
// and after misses the board shows the way.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "replay_run.h"
#include "scripted_child.h"
#include "shipped_scene.h"

namespace pelita::test {

namespace {

Vec2 at(ShippedScene& s, const std::string& path) { return s.world.find(path).position().xy(); }

/// A finger takes `piece` and moves it to `to` in small steps, still holding it.
void hold(ShippedScene& s, const std::string& piece, Vec2 to) {
    const Vec2 from = at(s, piece);
    s.world.input().pointerDown(1, from);
    s.frames(1);
    for (int i = 1; i <= 8; ++i) {
        const float t = static_cast<float>(i) / 8;
        s.world.input().pointerMove(1, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        s.frames(1);
    }
}

void release(ShippedScene& s, Vec2 to) {
    s.world.input().pointerUp(1, to);
    s.frames(1);
}

/// Drags `piece` onto the place at `placePath` and lets go there.
void dropOn(ShippedScene& s, const std::string& piece, const std::string& placePath) {
    const Vec2 to = at(s, placePath);
    hold(s, piece, to);
    release(s, to);
}

void tap(ShippedScene& s, const std::string& path) {
    const Vec2 p = at(s, path);
    s.world.input().pointerDown(1, p);
    s.world.input().pointerUp(1, p);
    s.frames(1);
}

struct Played {
    std::string object, clip;
    double t;
};

/// Every clip played from its start, in order.
std::vector<Played> played(const ShippedScene& s) {
    std::vector<Played> out;
    for (const auto& l : s.lines())
        if (l["event"] == "played") out.push_back({l.value("object", ""), l.value("clip", ""), l["t"].get<double>()});
    return out;
}

std::vector<std::string> clipsOn(const ShippedScene& s, const std::string& object) {
    std::vector<std::string> out;
    for (const Played& p : played(s))
        if (p.object == object) out.push_back(p.clip);
    return out;
}

bool noted(const ShippedScene& s, const std::string& text) {
    for (const auto& l : s.lines())
        if (l["event"] == "note" && l.value("text", "") == text) return true;
    return false;
}

/// Lets every letter of a word board land on its slot in word order, each once the board is
/// quiet again; returns as the last one lands.
void spellWhole(ShippedScene& s, int letters) {
    for (int k = 1; k <= letters; ++k) {
        if (k > 1) s.frames(90);
        const std::string n = "Board/huruf" + std::to_string(k);
        if (distance(at(s, n), at(s, n + "item")) > 0.5f) dropOn(s, n, n + "item");
    }
}

}  // namespace

// The light says what the drop test will do: on while letting go would snap the piece onto its
// own place, off a hair farther, off over another piece's place, and off once let go.
TEST(LandingLightTest, LightsThePiecesOwnPlaceExactlyWhileADropWouldSnap) {
    struct Case {
        const char* scene;
        const char* piece;
        const char* place;
        float off;
        bool lit;
    };
    for (const Case& c : {Case{"kata-kucing", "Board/huruf1", "Board/huruf1item", 0, true},
                          Case{"kata-kucing", "Board/huruf1", "Board/huruf1item", 49.9f, true},
                          Case{"kata-kucing", "Board/huruf1", "Board/huruf1item", 50, false},
                          Case{"kata-kucing", "Board/huruf1", "Board/huruf2item", 0, false},
                          Case{"hewan2", "Board/beruang", "Board/beruangitem", 45, true},
                          Case{"hewan2", "Board/beruang", "Board/beruangitem", 60, false}}) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.place + " +" + std::to_string(c.off));
        ShippedScene s(c.scene);
        s.frames(30);
        const std::string own = std::string(c.piece) + "item";
        const SceneObject light = s.world.find(own + "/cahaya");
        ASSERT_TRUE(light.alive());
        EXPECT_FALSE(light.shown());
        Vec2 to = at(s, c.place);
        to.x += c.off;
        hold(s, c.piece, to);
        EXPECT_EQ(light.shown(), c.lit);
        EXPECT_FALSE(s.world.find(std::string(c.place) + "/cahaya").shown() && own != c.place);
        release(s, to);
        EXPECT_FALSE(light.shown()) << "the light stays on after the finger has let go";
        EXPECT_EQ(distance(at(s, c.piece), at(s, own)) < 0.5f, c.lit) << "the light and the snap disagree";
    }
}

// Two misses on a board, and the place of the next letter in word order glows with the hand
// showing the move from the letter to it; the letter held instead takes the hint along; placed,
// the hint goes on to the next letter still loose. One miss alone shows nothing.
TEST(GrowingHintTest, AfterTwoMissesTheRightPlaceGlowsUntilItsLetterIsPlaced) {
    ShippedScene s("kata-kucing");
    s.frames(200);
    const SceneObject glow1 = s.world.find("Board/huruf1item/sinar"), hand = s.world.find("Board/bantuan/tangan");
    dropOn(s, "Board/huruf1", "Board/huruf2item");
    s.frames(60);
    EXPECT_FALSE(glow1.shown()) << "one miss is not yet trouble";
    EXPECT_FALSE(hand.shown());
    dropOn(s, "Board/huruf1", "Board/huruf3item");
    s.frames(2);
    EXPECT_TRUE(glow1.shown());
    EXPECT_TRUE(noted(s, "hint huruf1 -> huruf1item"));
    ASSERT_TRUE(hand.shown());
    EXPECT_EQ(hand.position().xy(), at(s, "Board/huruf1")) << "the hand starts on the letter";
    const Vec2 slot = at(s, "Board/huruf1item"), letter = at(s, "Board/huruf1");
    const Vec2 way{slot.x - letter.x, slot.y - letter.y};
    EXPECT_EQ(hand.animation().reach(), way) << "and shows the way to its place";

    // Another letter taken up carries the hint: its place glows, the hand keeps out of the way.
    hold(s, "Board/huruf4", {640, 450});
    EXPECT_TRUE(s.world.find("Board/huruf4item/sinar").shown());
    EXPECT_FALSE(glow1.shown());
    EXPECT_FALSE(hand.shown());
    release(s, {640, 450});
    s.frames(2);
    EXPECT_TRUE(glow1.shown()) << "let go, the hint is for the first loose letter again";
    EXPECT_TRUE(hand.shown());

    dropOn(s, "Board/huruf1", "Board/huruf1item");
    s.frames(2);
    EXPECT_FALSE(glow1.shown()) << "a placed letter's place glows no more";
    EXPECT_TRUE(s.world.find("Board/huruf2item/sinar").shown()) << "the hint goes on to the next letter";
    EXPECT_TRUE(noted(s, "hint huruf2 -> huruf2item"));
}

// A letter is heard when the finger takes it, and again once it has landed and the praise for
// it is over; the one that finishes the word is not, since the word is then sounded out.
TEST(LetterVoiceTest, ATileSaysItsLetterWhenTakenAndAgainOnceItLandsAfterThePraise) {
    ShippedScene s("kata-kucing");
    s.frames(200);
    tap(s, "Board/huruf3");
    EXPECT_EQ(clipsOn(s, "Board/ejaan"), std::vector<std::string>{"huruf-c"});
    dropOn(s, "Board/huruf1", "Board/huruf1item");
    s.frames(120);
    const std::vector<Played> all = played(s);
    double praiseAt = -1, letterAt = -1;
    for (const Played& p : all) {
        if (p.object == "Board/source") praiseAt = p.t;
        if (p.object == "Board/ejaan" && p.clip == "huruf-k") letterAt = p.t;
    }
    ASSERT_GE(praiseAt, 0);
    ASSERT_GE(letterAt, 0) << "the landed k is not named";
    EXPECT_GT(letterAt, praiseAt + 0.3) << "the letter talks over the praise";
}

// A child quicker than the praise: the first letter's name would come late, after the praise
// for the second, so only the second is named.
TEST(LetterVoiceTest, ALetterOvertakenByTheNextDropIsNotNamedLate) {
    ShippedScene s("kata-kucing");
    s.frames(200);
    dropOn(s, "Board/huruf1", "Board/huruf1item");
    s.frames(5);
    dropOn(s, "Board/huruf2", "Board/huruf2item");
    s.frames(240);
    EXPECT_EQ(clipsOn(s, "Board/ejaan"), (std::vector<std::string>{"huruf-k", "huruf-u", "huruf-u"}))
        << "taken: k, taken: u, landed: u";
}

// The finish: the praise for the last letter, then each syllable with its part of the word lit,
// then the word; the board's own end sound is a chime at the moment the board is done, and a
// board's finish has no fanfare (the set's sticker page has it). One-syllable words are said once.
TEST(SoundingOutTest, TheFinishIsPraiseThenTheSyllablesLitOneByOneThenTheWord) {
    struct Case {
        const char* scene;
        int letters;
        std::vector<std::string> heard;
    };
    for (const Case& c : {Case{"kata-kucing", 6, {"suku-ku", "suku-cing", "kata-kucing"}},
                          Case{"kata-kambing", 7, {"suku-kam", "suku-bing", "kata-kambing"}},
                          Case{"kata-kuda", 4, {"suku-ku", "suku-da", "kata-kuda"}}, Case{"kata-tas", 3, {"kata-tas"}},
                          Case{"kata-a", 1, {"suku-a", "suku-yam", "kata-ayam"}}}) {
        SCOPED_TRACE(c.scene);
        ShippedScene s(c.scene);
        s.frames(200);
        const std::size_t before = played(s).size();
        spellWhole(s, c.letters);
        s.frames(400);
        EXPECT_EQ(clipsOn(s, "Board/feed_benar/suara"), c.heard);
        EXPECT_EQ(clipsOn(s, "Board/endSound"), std::vector<std::string>{"ting"});
        EXPECT_TRUE(clipsOn(s, "Board/fanfare").empty());
        // In order, none over another: the last praise, then the reading.
        const std::vector<Played> all = played(s);
        double lastPraise = 0, readFrom = 1e9;
        for (std::size_t i = before; i < all.size(); ++i) {
            const Played& p = all[i];
            if (p.object == "Board/source") lastPraise = p.t;
            if (p.object == "Board/feed_benar/suara") readFrom = std::min(readFrom, p.t);
        }
        EXPECT_GT(readFrom, lastPraise + 0.3);
    }
}

// Two animals let go together by two fingers are named one after the other, and the fanfare
// waits until the last name has been said. At a coarse frame rate (a busy phone, a browser
// tab) every wait ends in the same frames, so the second name and the fanfare find the board
// quiet in the same frame: the fanfare must let that moment pass.
TEST(AnimalFinishTest, TheFanfareComesAfterEveryNameEvenOfTwoAnimalsPlacedAtOnce) {
    for (const int fps : {10, 30, 60}) {
        SCOPED_TRACE(fps);
        const int second = fps;
        std::string replay =
            nlohmann::json{
                {"frame", second / 2}, {"type", "drag"}, {"from", "Board/beruang"}, {"to", "Board/beruangitem"}}
                .dump() +
            "\n";
        for (const auto& [animal, finger] : {std::pair{"kelinci", 1}, std::pair{"komodo", 2}})
            replay += nlohmann::json{{"frame", 3 * second},
                                     {"type", "drag"},
                                     {"from", std::string("Board/") + animal},
                                     {"to", std::string("Board/") + animal + "item"},
                                     {"pointer", finger}}
                          .dump() +
                      "\n";
        const ReplayRun run =
            runReplay("hewan1", replay, static_cast<std::uint64_t>(14 * second), {.seed = 1, .fps = fps});
        double lastName = -1, fanfare = -1;
        for (const auto& l : run.trace) {
            if (l["event"] != "played") continue;
            if (l.value("object", "").rfind("Board/partikel", 0) == 0)
                lastName = std::max(lastName, l["t"].get<double>());
            if (l.value("clip", "") == "fanfare") fanfare = l["t"].get<double>();
        }
        ASSERT_GE(lastName, 0);
        ASSERT_GE(fanfare, 0) << "no fanfare";
        EXPECT_GT(fanfare, lastName + 0.3) << "the fanfare came over a name";
    }
}

// While a syllable is said, it alone is lit; the word lights whole when it is said.
TEST(SoundingOutTest, EachSyllableIsLitWhileItIsSaid) {
    ShippedScene s("kata-kucing");
    s.frames(200);
    spellWhole(s, 6);
    s.frames(2);
    const SceneObject ku = s.world.find("Board/feed_benar/suku/suku-ku/nyala");
    const SceneObject cing = s.world.find("Board/feed_benar/suku/suku-cing/nyala");
    ASSERT_TRUE(ku.alive());
    ASSERT_TRUE(cing.alive());
    EXPECT_EQ(s.world.find("Board/feed_benar/suku/suku-ku/redup").text().text(), "ku");
    const SoundPlayer voice = s.world.find("Board/feed_benar/suara").soundPlayer();
    bool sawKu = false, sawCing = false, sawWhole = false;
    for (int f = 0; f < 600; ++f) {
        s.frames(1);
        if (!voice.isPlaying()) continue;
        const std::string clip = voice.clip().name();
        if (clip == "suku-ku") sawKu |= ku.shown() && !cing.shown();
        if (clip == "suku-cing") sawCing |= cing.shown() && !ku.shown();
        if (clip == "kata-kucing") sawWhole |= ku.shown() && cing.shown();
    }
    EXPECT_TRUE(sawKu);
    EXPECT_TRUE(sawCing);
    EXPECT_TRUE(sawWhole);
}

// Whatever looks as if it does something says something when tapped.
TEST(TapsTest, WhatLooksTappableSpeaks) {
    struct Case {
        const char* scene;
        const char* tapped;
        const char* voice;
        const char* clip;
    };
    for (const Case& c : {Case{"kata-kucing", "Board/petunjuk", "Board/ucapan", "kata-kucing"},
                          Case{"kata-kucing", "Board/hilang", "Board/ucapan", "tugas-seret-huruf"},
                          Case{"kata-sapi", "Board/hilang", "Board/ucapan", "tugas-ikuti-tangan"},
                          Case{"kata-api", "Board/petunjuk", "Board/ucapan", "kata-api"},
                          Case{"kata-apel", "Board/petunjuk", "Board/ucapan", "kata-apel"},
                          Case{"kata-a", "Board/gambarayam", "Board/ucapan", "kata-ayam"},
                          Case{"hewan3", "Board/kelinci", "Board/nama", "kata-kura-kura"},
                          Case{"angka5", "Board/satu/merah", "Board/warna", "warna-merah"},
                          Case{"angka10", "Board/satu/biru", "Board/warna", "warna-biru"}}) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.tapped);
        ShippedScene s(c.scene);
        s.frames(400);
        const std::size_t before = clipsOn(s, c.voice).size();
        tap(s, c.tapped);
        const std::vector<std::string> heard = clipsOn(s, c.voice);
        ASSERT_EQ(heard.size(), before + 1);
        EXPECT_EQ(heard.back(), c.clip);
    }
}

// A child who tries every letter on the places from left to right, and follows the hint once it
// comes, finishes every word board within twice as many drops as the word has letters.
class TrialAndErrorTest : public ::testing::TestWithParam<std::string> {};

TEST_P(TrialAndErrorTest, FinishesWithinTwiceAsManyDropsAsLetters) {
    ShippedScene s(GetParam());
    ScriptedChild child(s);
    const ChildPlay play = child.play();
    int letters = 0;
    while (s.world.find("Board/huruf" + std::to_string(letters + 1)).alive()) ++letters;
    ASSERT_GT(letters, 0);
    EXPECT_TRUE(play.finished);
    EXPECT_LE(play.drops, 2 * letters) << play.misses << " misses";
    if (play.misses >= 2) {
        EXPECT_FALSE(play.hints.empty()) << "misses and no place ever glowed";
    }
}

std::vector<std::string> wordBoards() {
    std::vector<std::string> out;
    for (const std::string& s : shippedScenes())
        if (s.rfind("kata-", 0) == 0) out.push_back(s);
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryWordBoard, TrialAndErrorTest, ::testing::ValuesIn(wordBoards()), sceneTestName);

}  // namespace pelita::test
