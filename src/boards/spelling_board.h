#pragma once

#include <initializer_list>

#include "boards/word_board.h"
#include "platform/routine.h"

namespace pelita {

/// What the boards on which every letter counts share (empat, empatasli, lima, enam, tujuh):
/// the picture `gambar` that comes with the finish, `hilang` that goes with it, and the two
/// opening objects `awal` and `awal1` that the timed routines `Waktu` and `waktuku` switch a few
/// seconds after the board starts, whatever the child has done by then.
class SpellingBoard : public WordBoard {
public:
    SceneObject gambar, hilang, awal, awal1;

protected:
    explicit SpellingBoard(int letters) : WordBoard(letters, letters) {}

    /// The opening of every such board but `empat`: `awal1` for the first 3 seconds, then `awal`.
    void startOpening();
    /// Waits, then shows `awal`.
    Routine Waktu(double seconds);
    /// Waits, then shows or hides `awal1`.
    Routine waktuku(double seconds, bool showAwal1);

    /// A letter's own feedback: its particles, which also mark that the feedback has run, and its
    /// turning marker.
    struct LetterFeedback {
        bool placed;
        const SceneObject& partikel;
        const SceneObject& muter;
    };
    /// Letter rules in word order: a placed letter whose particles are still hidden shows them,
    /// then stops its marker.
    static void letterRules(std::initializer_list<LetterFeedback> letters);

    bool completionDue() const { return allPlaced() && !feed_benar.shown(); }
};

}  // namespace pelita
