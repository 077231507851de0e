#pragma once

#include <string>

#include "platform/script.h"

namespace pelita {

/// Keeps the sticker of a finished board: when its object first comes on (it sits on the
/// board's success feedback), the store keeps 1 under the sticker key of `board`, the board's
/// scene. A board finished again finds its sticker kept and writes nothing.
class KeepSticker : public Script {
public:
    void start() override;

    std::string board;
};

}  // namespace pelita
