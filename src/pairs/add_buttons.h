#pragma once

#include "platform/script.h"

namespace pelita {

/// Builds the memory game's board when its scene loads: eight cards cloned from one card
/// template into the card grid, named "0" to "7" in that order, and the back button cloned
/// into its own container. GameController finds the cards at its start hook.
class AddButtons : public Script {
public:
    static constexpr int kCards = 8;

    SceneObject puzzleField;  // the card grid
    SceneObject kembali;      // where the back button goes
    SceneObject btn;          // card template, tagged "PuzzleButton"
    SceneObject kembali1;     // back-button template

    void onLoad() override;
};

}  // namespace pelita
