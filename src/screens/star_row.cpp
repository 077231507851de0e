#include "screens/star_row.h"

#include <algorithm>

#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/store.h"
#include "screens/sticker_board.h"

namespace pelita {

namespace {

// Far more than a score of the game, and far from overflowing with any row of stars.
constexpr int kMostPoints = 1'000'000;

}  // namespace

void StarRow::start() {
    if (points < 1 || points > kMostPoints)
        throw ScriptError("a star stands for 1 to " + std::to_string(kMostPoints) + " points, not " +
                          std::to_string(points));
    const int most = points * stars.size();
    // The stored number is any 32-bit one the file had.
    const int score = std::clamp(store().getInt(key), 0, most);
    for (int i = 0; i < stars.size(); ++i) stars[static_cast<std::size_t>(i)].setActive(score >= (i + 1) * points);
    count.setText(store().hasKey(key) ? countLine(line, score, most) : none);
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<StarRow>("StarRow", [](ScriptType<StarRow>& t) {
        t.field("key", &StarRow::key)
            .field("stars", &StarRow::stars)
            .field("points", &StarRow::points)
            .field("count", &StarRow::count)
            .field("line", &StarRow::line)
            .field("none", &StarRow::none);
    });
});

}  // namespace
}  // namespace pelita
