#pragma once

#include <vector>

#include "boards/piece_places.h"
#include "platform/components.h"
#include "platform/script.h"

namespace pelita {

/// Hints that grow with the child's trouble. After `misses` drops on a board that sent a piece
/// back, the board shows the way for the rest of it: the place of the piece held (or, with none
/// held, of the first piece in word order that is still loose) glows, its child "sinar", and
/// `hand` shows the move from that piece to its place, until the piece is placed; then the next
/// one. Each hint given is written to the trace as a note, "hint <piece> -> <place>".
///
/// `hand` carries an animation whose `along` keyframes move it from where it is put (on the
/// piece) to its reach (the place); the hand stays away while a piece is being dragged, so it
/// never covers what the child moves.
class GrowingHint : public Script {
public:
    void start() override;
    void update() override;

    SceneObject board;
    SceneObject hand;
    int misses = 2;

private:
    void countMisses();
    /// The piece the hint is for now: the one dragged, or the first loose one; -1 when none.
    int target() const;
    void show(int target);
    void pointHand(const PiecePlace& p) const;

    std::vector<PiecePlace> pieces_;
    std::vector<bool> wasDragged_;
    int missed_ = 0;
    int shownFor_ = -1;
};

}  // namespace pelita
