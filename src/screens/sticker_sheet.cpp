/*
 * Gathers the earned stickers when the page opens and lets them fly in one by one. start hides the
 * pictures and picks the earned ones in board order; flyIn then works through that list over time
 * without asking the store again.
 */
#include "screens/sticker_sheet.h"

#include <vector>

#include "platform/components.h"
#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/store.h"
#include "screens/stickers.h"

namespace pelita {

void StickerSheet::start() {
    const std::vector<std::string> names = boardNames(boards);
    // Boards and stickers are paired by index, so unequal counts stop the page before any picture
    // is changed.
    if (names.size() != static_cast<std::size_t>(stickers.size()))
        throw ScriptError(std::to_string(names.size()) + " boards but " + std::to_string(stickers.size()) +
                          " stickers: each board needs its own");
    std::vector<SceneObject> earned;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const SceneObject& sticker = stickers[i];
        if (sticker.shown()) sticker.hide();
        if (hasSticker(store(), names[i])) earned.push_back(sticker);
    }
    startRoutine("flyIn", flyIn(std::move(earned)));
}

// Taken by value because the routine outlives start, whose own list is gone by the time a wait
// ends.
Routine StickerSheet::flyIn(std::vector<SceneObject> earned) {
    for (std::size_t i = 0; i < earned.size(); ++i) {
        // No wait before the first: with a gap of 0.4, three stickers fly at 0, 0.4 and 0.8
        // seconds.
        if (i > 0) co_await wait(gap);
        earned[i].show();
        earned[i].animation().setTrigger(kFly);
    }
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<StickerSheet>("StickerSheet", [](ScriptType<StickerSheet>& t) {
        t.field("boards", &StickerSheet::boards)
            .field("stickers", &StickerSheet::stickers)
            .field("gap", &StickerSheet::gap);
    });
});

}  // namespace
}  // namespace pelita
