#include "boards/piece_places.h"

namespace pelita {

namespace {
// A snap writes the place's position into the piece, so a resting piece is exactly there.
constexpr float kOnPlace = 0.5f;
}  // namespace

bool PiecePlace::resting() const { return !piece.dragged() && distance(piece.position(), place.position()) < kOnPlace; }

SceneObject PiecePlace::placeChild(const char* name) const {
    for (const SceneObject& c : place.children())
        if (c.name() == name) return c;
    return {};
}

std::vector<PiecePlace> piecesOf(const SceneObject& board) {
    const std::vector<SceneObject> children = board.children();
    std::vector<PiecePlace> pairs;
    for (const SceneObject& piece : children)
        for (const SceneObject& place : children)
            if (place.name() == piece.name() + "item") pairs.push_back({piece, place});
    return pairs;
}

}  // namespace pelita
