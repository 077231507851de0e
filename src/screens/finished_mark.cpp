/*
 * Asks the store once, at start, whether the board has its sticker, and switches the mark only
 * where its state differs; nothing looks again afterwards.
 */
#include "screens/finished_mark.h"

#include "platform/registry.h"
#include "platform/store.h"
#include "screens/stickers.h"

namespace pelita {

void FinishedMark::start() {
    const bool earned = hasSticker(store(), board);
    if (mark.shown() != earned) mark.setActive(earned);
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<FinishedMark>("FinishedMark", [](ScriptType<FinishedMark>& t) {
        t.field("board", &FinishedMark::board).field("mark", &FinishedMark::mark);
    });
});

}  // namespace
}  // namespace pelita
