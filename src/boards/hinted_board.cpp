/*
 * Runs two four-letter boards on which a newly placed letter lights its particles and hides its
 * marker, and the full word brings the finish. `empatasli` passes these steps to `letterRules` as
 * a table, while `empat` writes them out because each letter also moves the hand. Both share
 * `setUpLetters` and `complete`, and both test for completion after the letters, so the last
 * letter's own particles appear in the same frame as the finish.
 */
#include "boards/hinted_board.h"

namespace pelita {

void empatasli::hideParticles() { hideAll({partikel1, partikel2, partikel3, partikel4, partikel5}); }

void empatasli::setUpLetters() {
    hilang.show();
    hideAll({gambar, feed_benar});
    showAll({muter, muter2, muter3, muter4});
    rememberLetterStarts();
}

void empatasli::complete() {
    hilang.hide();
    gambar.show();
    partikel5.show();
    endSound.play();
    feed_benar.show();
}

void empatasli::start() {
    startOpening();
    hideParticles();
    setUpLetters();
}

void empatasli::update() {
    // Each row ties a letter's placed flag to the particles and the marker that belong to it.
    letterRules({{huruf1Correct, partikel1, muter},
                 {huruf2Correct, partikel2, muter2},
                 {huruf3Correct, partikel3, muter3},
                 {huruf4Correct, partikel4, muter4}});
    if (completionDue()) complete();
}

// Starts both routines itself and calls neither `startOpening` nor the base `start`, so changes to
// those do not reach this board.
void empat::start() {
    startRoutine("Waktu", Waktu(2.0));
    startRoutine("waktuku", waktuku(2.0, true));
    hideAll({awal, awal1});
    hideParticles();
    // No letter is placed yet, so the hand begins at the first.
    kursor1.show();
    hideAll({kursor2, kursor3, kursor4});
    setUpLetters();
}

void empat::update() {
    // The hand follows the letter placed last, not the first letter still open: placing the
    // fourth letter hides it even while others are open.
    if (huruf1Correct && !partikel1.shown()) {
        // Showing the particles ends the condition, so a letter moves the hand once and later
        // frames leave it alone. Placing letters 1, 3 and 2 in that order shows `kursor2`, then
        // `kursor4`, then `kursor3`.
        partikel1.show();
        muter.hide();
        kursor2.show();
        hideAll({kursor1, kursor3, kursor4});
    }
    if (huruf2Correct && !partikel2.shown()) {
        partikel2.show();
        muter2.hide();
        kursor3.show();
        hideAll({kursor2, kursor1, kursor4});
    }
    if (huruf3Correct && !partikel3.shown()) {
        partikel3.show();
        muter3.hide();
        kursor4.show();
        hideAll({kursor2, kursor3, kursor1});
    }
    if (huruf4Correct && !partikel4.shown()) {
        partikel4.show();
        // No letter follows the fourth, so no hand takes over.
        hideAll({muter4, kursor4, kursor2, kursor3, kursor1});
    }
    if (completionDue()) complete();
}

namespace {

template <class S>
void declareHintedBoard(ScriptType<S>& t) {
    t.field("feed_benar", &S::feed_benar);
    word_fields::pieces(t, 1, 4);
    word_fields::slots(t, 1, 4);
    t.field("gambar", &S::gambar)
        .field("hilang", &S::hilang)
        .field("partikel1", &S::partikel1)
        .field("partikel2", &S::partikel2)
        .field("partikel3", &S::partikel3)
        .field("partikel4", &S::partikel4)
        .field("partikel5", &S::partikel5)
        .field("muter", &S::muter)
        .field("muter2", &S::muter2)
        .field("muter3", &S::muter3)
        .field("muter4", &S::muter4)
        .field("awal", &S::awal)
        .field("awal1", &S::awal1);
    // The hand's fields exist only in `empat`; a plain `if` would not compile for `empatasli`.
    if constexpr (std::is_same_v<S, empat>)
        t.field("kursor1", &empat::kursor1)
            .field("kursor2", &empat::kursor2)
            .field("kursor3", &empat::kursor3)
            .field("kursor4", &empat::kursor4);
    word_fields::sounds(t);
    word_fields::handlers(t, 4);
}

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<empat>("empat", declareHintedBoard<empat>);
    r.add<empatasli>("empatasli", declareHintedBoard<empatasli>);
});

}  // namespace
}  // namespace pelita
