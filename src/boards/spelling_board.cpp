/*
 * Holds the timed opening and the letter feedback that the longer word boards share.
 */
#include "boards/spelling_board.h"

namespace pelita {

void SpellingBoard::startOpening() {
    // Two separate routines with equal waits make the swap, each changing one object.
    startRoutine("Waktu", Waktu(3.0));
    startRoutine("waktuku", waktuku(3.0, false));
    awal.hide();
    awal1.show();
}

Routine SpellingBoard::Waktu(double seconds) {
    co_await wait(seconds);
    awal.show();
}

Routine SpellingBoard::waktuku(double seconds, bool showAwal1) {
    co_await wait(seconds);
    awal1.setActive(showAwal1);
}

void SpellingBoard::letterRules(std::initializer_list<LetterFeedback> letters) {
    for (const LetterFeedback& l : letters) {
        // Visible particles keep the rule from running again on later frames.
        if (l.placed && !l.partikel.shown()) {
            l.partikel.show();
            l.muter.hide();
        }
    }
}

}  // namespace pelita
