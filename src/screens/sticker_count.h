#pragma once

#include <string>

#include "platform/checked_list.h"
#include "platform/script.h"

namespace pelita {

/// How many stickers the child has, told in pictures for a child who cannot read numbers yet:
/// when the screen opens, the first N of `pictures` show and the rest are hidden, N being how
/// many of `boards` (scene names with spaces between them) have earned their sticker.
class StickerCount : public Script {
public:
    void start() override;

    std::string boards;
    CheckedList<SceneObject> pictures;
};

}  // namespace pelita
