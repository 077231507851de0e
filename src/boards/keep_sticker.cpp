/*
 * Records a board's sticker once in the store, under a key made from the board's name.
 */
#include "boards/keep_sticker.h"

#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/store.h"
#include "screens/stickers.h"

namespace pelita {

void KeepSticker::start() {
    // Checked first, so no key is ever built from an empty name.
    if (board.empty()) throw ScriptError("no board is named, so the sticker would belong to none");
    if (!hasSticker(store(), board)) store().setInt(stickerKey(board), 1);
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<KeepSticker>("KeepSticker", [](ScriptType<KeepSticker>& t) { t.field("board", &KeepSticker::board); });
});

}  // namespace
}  // namespace pelita
