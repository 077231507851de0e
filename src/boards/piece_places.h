#pragma once

#include <vector>

#include "platform/scene_object.h"

namespace pelita {

/// A piece of a board and the place it belongs on, as the board's scene lays them out: a piece
/// named N sits beside its place named N + "item" (huruf3 and huruf3item, beruang and
/// beruangitem), which is how every board names them.
struct PiecePlace {
    SceneObject piece;
    SceneObject place;

    /// The piece lies still on its own place (a drop there snapped it).
    bool resting() const;
    /// A child of the place by name (its glow, its landing light), or none.
    SceneObject placeChild(const char* name) const;
};

/// Every piece of `board` with its place, in the order the scene lists the pieces: word order
/// on the word boards.
std::vector<PiecePlace> piecesOf(const SceneObject& board);

}  // namespace pelita
