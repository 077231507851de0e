#pragma once

#include <string>
#include <vector>

#include "platform/checked_list.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace pelita {

/// The page at the end of a set of boards, where the set's stickers come together: when it
/// opens, the sticker of each board of `boards` (scene names with spaces between them) that the
/// child has finished flies onto its place, one after another, `gap` seconds apart; the places
/// of boards not yet finished stay empty. `stickers` holds one picture per board, in the same
/// order, each hidden at first, with an animation that flies in on the trigger "terbang".
class StickerSheet : public Script {
public:
    static constexpr const char* kFly = "terbang";

    void start() override;

    std::string boards;
    CheckedList<SceneObject> stickers;
    float gap = 0.4f;

private:
    Routine flyIn(std::vector<SceneObject> earned);
};

}  // namespace pelita
