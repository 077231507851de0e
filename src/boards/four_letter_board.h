#pragma once

#include "boards/word_board.h"

namespace pelita {

/// The four-letter words whose first two letters finish the board (antikursor22, delapann,
/// empat444, enammm6, limaaa5, sembilan999, tigaaaa33, tujuhhh7). Each of the two lights its
/// particles and stops its turning marker; the third and fourth letters are never looked at.
///
/// The particles are numbered out of letter order: the second letter lights `partikel3`, and
/// `partikel2` belongs to the finish.
class FourLetterBoard : public WordBoard {
public:
    SceneObject partikel1, partikel2, partikel3;
    SceneObject muter, muter2;

    FourLetterBoard() : WordBoard(4, 2) {}

    void start() override;
    void update() override;

protected:
    void hideFeedbackAndParticles();
    bool firstLetterDue() const { return huruf1Correct && !partikel1.shown(); }
    bool secondLetterDue() const { return huruf2Correct && !partikel3.shown(); }
    bool finishDue() const { return huruf1Correct && huruf2Correct && !feed_benar.shown(); }
    /// Feedback, end sound and the finish's particles, then both markers go.
    void finish();
};

/// The four-letter board whose hand points at the first letter, then at the second.
class pengaturanwarna : public FourLetterBoard {
public:
    SceneObject kursor, kursor2;

    void start() override;
    void update() override;
};

}  // namespace pelita
