#include "boards/board.h"

#include "platform/random.h"

namespace pelita {

void Board::rememberStart(const Piece& p) { p.initialPos = p.piece.position().xy(); }

void Board::dragStep(const Piece& p) const {
    if (p.placed && *p.placed) return;
    p.piece.setPosition(pointerPosition());
}

void Board::dropTest(const Piece& p) const {
    const Vec3 at = p.piece.position();
    const Vec3 slotAt = p.slot.position();
    if (distance(at, slotAt) < kSnapDistance) {
        p.piece.setPosition(p.slot.position());
        // An empty praise list ends the snap here: the piece sits on its slot but stays unplaced.
        const int i = random().range(0, correct.size());
        source.setClip(correct[static_cast<std::size_t>(i)]);
        source.play();
        if (p.placed) *p.placed = true;
    } else {
        p.piece.setPosition(Vec3(p.initialPos));
        source.setClip(incorrect);
        source.play();
    }
}

}  // namespace pelita
