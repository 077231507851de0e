#pragma once

#include "boards/word_board.h"

namespace pelita {

/// The short words where the first letter alone finishes the board (antikursor, delapan88,
/// empa4444, enamm66, lima55, tigas333, tujuh777). The second and third letters snap and go home
/// like the first, but the board never looks at them: they stay draggable after the finish.
class ThreeLetterBoard : public WordBoard {
public:
    SceneObject partikel1;

    ThreeLetterBoard() : WordBoard(3, 1) {}

    void start() override;
    void update() override;

protected:
    bool finishDue() const { return huruf1Correct && !feed_benar.shown(); }
    /// Shows the feedback, plays the end sound, then lights the particles.
    void finish();
};

/// The three-letter board with a hint cursor that points at the first letter until it is placed.
class pengaturan : public ThreeLetterBoard {
public:
    SceneObject kursor;

    void start() override;
    void update() override;
};

/// The one-letter board: `hilang` stands until the letter is placed, then gives way to the
/// feedback.
class ya : public WordBoard {
public:
    SceneObject hilang, partikel;

    ya() : WordBoard(1, 1) {}

    void start() override;
    void update() override;
};

}  // namespace pelita
