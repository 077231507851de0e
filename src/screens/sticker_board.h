#pragma once

#include <string>

#include "platform/components.h"
#include "platform/script.h"

namespace pelita {

/// The stickers of one list of boards, for the parents: every child of `shelf` is named by a
/// board's scene ("kata-apel") and holds a child "stiker", which shows when the store keeps 1
/// (or more) as the board's sticker (hasSticker), as a board writes it once finished, and
/// stays hidden otherwise. `count` then reads `line` with "{n}" the boards done and "{m}" all of them.
class StickerBoard : public Script {
public:
    void start() override;

    SceneObject shelf;
    UiText count;
    std::string line;
};

/// "{n}" and "{m}" of `line` written as the two numbers.
std::string countLine(std::string line, int n, int m);

}  // namespace pelita
