#pragma once

#include <vector>

#include "boards/piece_places.h"
#include "platform/script.h"

namespace pelita {

/// While a piece is dragged close enough to its own place that letting go would snap it there,
/// that place's light (its child "cahaya") is on: the child sees before lifting the finger
/// whether the piece will stay. It only shows what the drop test will decide; the snap rule
/// itself is the board's and is read from it, not copied.
class LandingLight : public Script {
public:
    void start() override;
    void update() override;

    SceneObject board;

private:
    struct Lit {
        PiecePlace piece;
        SceneObject light;
    };
    std::vector<Lit> lights_;  // found once: the board's places keep their children
};

}  // namespace pelita
