// The font shelf: each font opened once per pixel size and kept, a font that cannot be opened
// said once and not tried again.

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "app/font_shelf.h"
#include "support.h"

namespace pelita {
namespace {

// The tests compare pointers: an equal TTF_Font* means the kept font was handed back, a different
// one that another was opened.
TEST(FontShelf, OpensEachFontOncePerSizeAndKeepsIt) {
    test::Harness h;
    FontShelf shelf(test::assetsDir(), h.world.log());
    TTF_Font* bold40 = shelf.font("fonts/Andika-Bold.ttf", 40);
    ASSERT_NE(bold40, nullptr);
    EXPECT_EQ(shelf.font("fonts/Andika-Bold.ttf", 40), bold40) << "the same size is the same font";
    TTF_Font* bold60 = shelf.font("fonts/Andika-Bold.ttf", 60);
    ASSERT_NE(bold60, nullptr);
    EXPECT_NE(bold60, bold40);
    // Different pointers alone would not show that the pixel size reached the font, so the line
    // heights are compared too.
    EXPECT_GT(TTF_FontHeight(bold60), TTF_FontHeight(bold40)) << "opened at the size asked";
    TTF_Font* regular = shelf.font("fonts/Andika-Regular.ttf", 40);
    ASSERT_NE(regular, nullptr);
    EXPECT_NE(regular, bold40);
    EXPECT_EQ(TTF_GetFontWrappedAlign(regular), TTF_WRAPPED_ALIGN_CENTER) << "wrapped lines are centred";
}

TEST(FontShelf, AFontThatCannotBeOpenedIsSaidOnceForEverySize) {
    test::Harness h;
    FontShelf shelf(test::assetsDir(), h.world.log());
    // 40 comes twice to cover a repeated size, the other values a new size of a path that already
    // failed.
    for (int pixels : {20, 40, 40, 80}) EXPECT_EQ(shelf.font("fonts/tidak-ada.ttf", pixels), nullptr) << pixels;
    EXPECT_EQ(shelf.font("../outside.ttf", 40), nullptr);
    int missing = 0, outside = 0;
    for (const auto& l : h.log()) {
        missing += l == "font 'fonts/tidak-ada.ttf' cannot be opened: no such file";
        // rfind from position 0 can match only at the start of the line, so the reason after the
        // colon is left open.
        outside += l.rfind("font '../outside.ttf' cannot be opened: ", 0) == 0;
    }
    // Four requests, one line: 0 would mean the failure went unsaid, 4 that it was said on each
    // request.
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(outside, 1);
    EXPECT_NE(shelf.font("fonts/Andika-Bold.ttf", 40), nullptr) << "the others still open";
}

}  // namespace
}  // namespace pelita
