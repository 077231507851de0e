// The parents' corner's note of what the browser's page did about a new version: the store
// keys it reads, written as the page writes them, and the text it shows.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "shipped_scene.h"

namespace pelita {
namespace {

struct NoteCase {
    const char* name;
    std::optional<std::int32_t> state;
    std::int32_t number;
    const char* shown;
};

class ParentsCornerNote : public ::testing::TestWithParam<NoteCase> {};

TEST_P(ParentsCornerNote, ShowsTheLineTheStoreNames) {
    const NoteCase& c = GetParam();
    test::ShippedScene corner("orangtua");
    if (c.state) corner.world.store().setInt("versi_baru", *c.state);
    corner.world.store().setInt("versi", c.number);
    corner.frames(2);
    EXPECT_EQ(corner.world.find("versi").text().text(), c.shown);
    EXPECT_EQ(corner.world.log().errorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(StoredNote, ParentsCornerNote,
                         ::testing::Values(NoteCase{"nothing_stored", std::nullopt, 0, ""},
                                           NoteCase{"ready", 1, 0x1a2b3c4,
                                                    "Versi baru siap (1a2b3c4): dipasang saat kembali ke menu."},
                                           NoteCase{"put_in", 2, 0xabcde, "Versi baru sudah dipasang (00abcde)."},
                                           NoteCase{"none", 0, 0x1a2b3c4, ""}, NoteCase{"unknown", 3, 0x1a2b3c4, ""},
                                           NoteCase{"negative", -1, 0x1a2b3c4, ""}),
                         [](const ::testing::TestParamInfo<NoteCase>& p) { return std::string(p.param.name); });

TEST(StoredNote, AWriteWhileTheCornerIsOpenShowsAtTheNextFrame) {
    test::ShippedScene corner("orangtua");
    corner.frames(2);
    EXPECT_EQ(corner.world.find("versi").text().text(), "");
    // The page writes both keys between two frames, as the browser runs it.
    corner.world.store().setInt("versi", 0x7654321);
    corner.world.store().setInt("versi_baru", 2);
    corner.frames(1);
    int texts = 0;
    for (const auto& line : corner.lines())
        if (line["event"] == "text" && line["object"] == "versi") {
            EXPECT_EQ(line["text"], "Versi baru sudah dipasang (7654321).");
            ++texts;
        }
    EXPECT_EQ(texts, 1);
}

}  // namespace
}  // namespace pelita
