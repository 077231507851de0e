#pragma once

#include "boards/spelling_board.h"

namespace pelita {

/// A four-letter word where every letter counts: each placed letter lights its particles and
/// stops its marker; all four show the picture, the final particles and the feedback and play
/// the end sound once. `awal1` explains the board for 3 seconds, then `awal` takes its place.
class empatasli : public SpellingBoard {
public:
    SceneObject partikel1, partikel2, partikel3, partikel4, partikel5;
    SceneObject muter, muter2, muter3, muter4;

    empatasli() : SpellingBoard(4) {}

    void start() override;
    void update() override;

protected:
    void hideParticles();
    /// `hilang` up, picture and feedback down, every marker turning, start positions taken.
    void setUpLetters();
    /// Hides `hilang`, shows the picture and the final particles, plays the end sound, and
    /// only then shows the feedback.
    void complete();
};

/// `empatasli` with a hand that points at the letter after the one placed last. Its opening
/// objects both stay hidden for 2 seconds and then appear together.
class empat : public empatasli {
public:
    SceneObject kursor1, kursor2, kursor3, kursor4;

    void start() override;
    void update() override;
};

}  // namespace pelita
