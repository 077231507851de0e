/*
 * Gives the word boards numbered access to their separately named letter members, and helpers that
 * work on several objects at once. Letters count from 1 to 7.
 */
#include "boards/word_board.h"

#include "platform/errors.h"

namespace pelita {

// Letters past `flagged_` get a null flag. With 3 letters and 1 flagged, letters 2 and 3 have
// none, so `huruf2Correct` is not reached through their pieces.
Piece WordBoard::letter(int k) {
    auto piece = [&](SceneObject& tile, SceneObject& slot, Vec2& start, bool& placed) {
        return Piece{tile, slot, start, k <= flagged_ ? &placed : nullptr};
    };
    switch (k) {
        case 1:
            return piece(huruf1, huruf1item, huruf1InitialPos, huruf1Correct);
        case 2:
            return piece(huruf2, huruf2item, huruf2InitialPos, huruf2Correct);
        case 3:
            return piece(huruf3, huruf3item, huruf3InitialPos, huruf3Correct);
        case 4:
            return piece(huruf4, huruf4item, huruf4InitialPos, huruf4Correct);
        case 5:
            return piece(huruf5, huruf5item, huruf5InitialPos, huruf5Correct);
        case 6:
            return piece(huruf6, huruf6item, huruf6InitialPos, huruf6Correct);
        case 7:
            return piece(huruf7, huruf7item, huruf7InitialPos, huruf7Correct);
        default:
            throw ScriptError("no letter " + std::to_string(k) + " on a word board");
    }
}

void WordBoard::rememberLetterStarts() {
    // Goes by `letters_`, not `flagged_`, so letters that don't count for the finish have their
    // start remembered too.
    for (int k = 1; k <= letters_; ++k) rememberStart(letter(k));
}

bool WordBoard::allPlaced() const {
    const bool placed[] = {huruf1Correct, huruf2Correct, huruf3Correct, huruf4Correct,
                           huruf5Correct, huruf6Correct, huruf7Correct};
    // Letter k sits at index k - 1, and flags past `flagged_` are ignored.
    for (int k = 1; k <= flagged_; ++k)
        if (!placed[k - 1]) return false;
    return true;
}

void WordBoard::hideAll(std::initializer_list<SceneObject> objects) {
    for (const SceneObject& o : objects) o.hide();
}

void WordBoard::showAll(std::initializer_list<SceneObject> objects) {
    for (const SceneObject& o : objects) o.show();
}

}  // namespace pelita
