/*
 * Counts earned stickers across the listed boards and shows that many pictures from the front of
 * the row.
 */
#include "screens/sticker_count.h"

#include "platform/registry.h"
#include "platform/store.h"
#include "screens/stickers.h"

namespace pelita {

void StickerCount::start() {
    int earned = 0;
    for (const std::string& board : boardNames(boards)) earned += hasSticker(store(), board);
    for (int i = 0; i < pictures.size(); ++i) {
        const SceneObject& picture = pictures[static_cast<std::size_t>(i)];
        // With 2 earned, pictures 0 and 1 show and the rest hide; with more earned than pictures,
        // all show. Pictures already in the right state are not touched.
        if (picture.shown() != (i < earned)) picture.setActive(i < earned);
    }
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<StickerCount>("StickerCount", [](ScriptType<StickerCount>& t) {
        t.field("boards", &StickerCount::boards).field("pictures", &StickerCount::pictures);
    });
});

}  // namespace
}  // namespace pelita
