/*
 * Shows the finished boards' stickers and counts them in the same pass, then writes the totals
 * through countLine, which the star row uses for its score as well.
 */
#include "screens/sticker_board.h"

#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/store.h"
#include "screens/stickers.h"

namespace pelita {

namespace {

void fill(std::string& line, const char* mark, int value) {
    // The 3 is the length of "{n}" or "{m}". The search goes on from the digits just written,
    // which hold no brace, so it ends; a mark used twice is filled twice.
    for (std::size_t at = line.find(mark); at != std::string::npos; at = line.find(mark, at))
        line.replace(at, 3, std::to_string(value));
}

SceneObject stickerOf(const SceneObject& board) {
    for (const SceneObject& c : board.children())
        if (c.name() == "stiker") return c;
    throw ScriptError("the board '" + board.path() + "' has no sticker ('stiker')");
}

}  // namespace

// `line` is a copy, so the caller's template keeps its marks: "{n}/{m}" with 3 and 12 returns
// "3/12".
std::string countLine(std::string line, int n, int m) {
    fill(line, "{n}", n);
    fill(line, "{m}", m);
    return line;
}

void StickerBoard::start() {
    int done = 0, all = 0;
    for (const SceneObject& board : shelf.children()) {
        const bool finished = hasSticker(store(), board.name());
        // stickerOf throws when a board lacks its "stiker" child, which ends the start before the
        // count is written.
        stickerOf(board).setActive(finished);
        done += finished;
        ++all;
    }
    count.setText(countLine(line, done, all));
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<StickerBoard>("StickerBoard", [](ScriptType<StickerBoard>& t) {
        t.field("shelf", &StickerBoard::shelf).field("count", &StickerBoard::count).field("line", &StickerBoard::line);
    });
});

}  // namespace
}  // namespace pelita
