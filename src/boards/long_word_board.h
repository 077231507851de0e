#pragma once

#include "boards/spelling_board.h"

namespace pelita {

/// The five-letter word with hint cursors: after each placement the hand points at the letter
/// after the one placed last. Placed out of order, two hands can stand at once until another
/// letter's rule hides one; the finish hides them all.
class lima : public SpellingBoard {
public:
    SceneObject partikel1, partikel2, partikel3, partikel4, partikel5, partikel6;
    SceneObject muter, muter2, muter3, muter4, muter5;
    SceneObject kursor, kursor2, kursor3, kursor4, kursor5;

    lima() : SpellingBoard(5) {}

    void start() override;
    void update() override;
};

/// The six-letter word. `partikel7` is the finish's particles here. The scene decides how
/// `muter6` starts: the board leaves it alone until the sixth letter is placed.
class enam : public SpellingBoard {
public:
    SceneObject partikel1, partikel2, partikel3, partikel4, partikel5, partikel6, partikel7;
    SceneObject muter, muter2, muter3, muter4, muter5, muter6;

    enam() : SpellingBoard(6) {}

    void start() override;
    void update() override;
};

/// The seven-letter word, with no `hilang`. `partikel7` belongs to the seventh letter and
/// `partikel8` to the finish; `muter6` and `muter7` are left as the scene made them until their
/// letters are placed.
class tujuh : public SpellingBoard {
public:
    SceneObject partikel1, partikel2, partikel3, partikel4, partikel5, partikel6, partikel7, partikel8;
    SceneObject muter, muter2, muter3, muter4, muter5, muter6, muter7;

    tujuh() : SpellingBoard(7) {}

    void start() override;
    void update() override;
};

}  // namespace pelita
