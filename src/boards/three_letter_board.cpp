/*
 * Runs the short boards that finish on their first letter. Each update() polls that letter's flag,
 * and showing `feed_benar` is what keeps the finish from repeating.
 */
#include "boards/three_letter_board.h"

namespace pelita {

void ThreeLetterBoard::start() {
    feed_benar.hide();
    partikel1.hide();
    // Covers all three letters, though only the first one counts towards the finish.
    rememberLetterStarts();
}

void ThreeLetterBoard::update() {
    if (finishDue()) finish();
}

void ThreeLetterBoard::finish() {
    // From here finishDue() is false, so the sound is not started again next frame.
    feed_benar.show();
    endSound.play();
    partikel1.show();
}

void pengaturan::start() {
    feed_benar.hide();
    partikel1.hide();
    kursor.show();
    rememberLetterStarts();
}

void pengaturan::update() {
    if (finishDue()) {
        finish();
        kursor.hide();
    }
}

void ya::start() {
    hilang.show();
    feed_benar.hide();
    partikel.hide();
    rememberLetterStarts();
}

// This board derives from WordBoard directly, so it carries its own finish, with `hilang` and
// `partikel` in it.
void ya::update() {
    if (huruf1Correct && !feed_benar.shown()) {
        partikel.show();
        hilang.hide();
        feed_benar.show();
        endSound.play();
    }
}

namespace {

template <class S>
void declareThreeLetterBoard(ScriptType<S>& t) {
    t.field("feed_benar", &S::feed_benar);
    word_fields::pieces(t, 1, 3);
    word_fields::slots(t, 1, 3);
    t.field("partikel1", &S::partikel1);
    // Only `pengaturan` has a `kursor`; `if constexpr` drops the line when the template is built
    // for ThreeLetterBoard.
    if constexpr (std::is_same_v<S, pengaturan>) t.field("kursor", &pengaturan::kursor);
    word_fields::sounds(t);
    word_fields::handlers(t, 3);
}

const ScriptRegistration registration([](ScriptRegistry& r) {
    // Seven script names share one class and one set of fields.
    r.addAll<ThreeLetterBoard>({"antikursor", "delapan88", "empa4444", "enamm66", "lima55", "tigas333", "tujuh777"},
                               declareThreeLetterBoard<ThreeLetterBoard>);
    r.add<pengaturan>("pengaturan", declareThreeLetterBoard<pengaturan>);
    r.add<ya>("ya", [](ScriptType<ya>& t) {
        t.field("feed_benar", &ya::feed_benar)
            .field("huruf1", &ya::huruf1)
            .field("huruf1item", &ya::huruf1item)
            .field("hilang", &ya::hilang)
            .field("partikel", &ya::partikel);
        word_fields::sounds(t);
        word_fields::handlers(t, 1);
    });
});

}  // namespace
}  // namespace pelita
