#pragma once

#include "platform/checked_list.h"
#include "platform/components.h"
#include "platform/script.h"
#include "platform/vec.h"

namespace pelita {

/// One draggable piece of a board, as references to the board's own fields: the piece N, its
/// slot N+item, its start position N+InitialPos and, for a flagged piece, its placed flag
/// N+Correct (none for an unflagged piece).
struct Piece {
    SceneObject& piece;
    SceneObject& slot;
    Vec2& initialPos;
    bool* placed = nullptr;
};

/// What every drag-and-drop board shares: the success feedback, the two sound players, the
/// praise clips and the error clip, and the one drag-and-drop mechanic all boards use.
class Board : public Script {
public:
    /// A piece released closer than this to its slot snaps onto it; exactly 50 does not.
    static constexpr float kSnapDistance = 50.0f;

    SceneObject feed_benar;
    SoundPlayer endSound;
    SoundPlayer source;
    CheckedList<SoundClip> correct;
    SoundClip incorrect;

protected:
    /// Start-position step: the piece's x and y as the scene placed it; z is dropped.
    static void rememberStart(const Piece& p);
    /// Drag step: the piece's reference point jumps to the pointer (no grab offset), unless it
    /// is a flagged piece that is already placed.
    void dragStep(const Piece& p) const;
    /// Drop test: snap onto the slot with a praise clip, or go back to the start position
    /// with the error clip. Runs for placed pieces too (they sit on the slot, so they snap).
    void dropTest(const Piece& p) const;
};

}  // namespace pelita
