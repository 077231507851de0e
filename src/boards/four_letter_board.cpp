#include "boards/four_letter_board.h"

namespace pelita {

void FourLetterBoard::hideFeedbackAndParticles() { hideAll({feed_benar, partikel1, partikel2, partikel3}); }

void FourLetterBoard::start() {
    hideFeedbackAndParticles();
    showAll({muter, muter2});
    rememberLetterStarts();
}

void FourLetterBoard::update() {
    if (firstLetterDue()) {
        partikel1.show();
        muter.hide();
    }
    if (secondLetterDue()) {
        partikel3.show();
        muter2.hide();
    }
    if (finishDue()) finish();
}

void FourLetterBoard::finish() {
    feed_benar.show();
    endSound.play();
    partikel2.show();
    hideAll({muter2, muter});
}

void pengaturanwarna::start() {
    hideFeedbackAndParticles();
    muter.show();
    kursor.show();
    muter2.show();
    kursor2.hide();
    rememberLetterStarts();
}

void pengaturanwarna::update() {
    // The hand moves on from the first letter to the second. Placed the other way round, the
    // finish in the same frame as the first letter hides the hand that the first letter showed.
    if (firstLetterDue()) {
        partikel1.show();
        hideAll({muter, kursor});
        kursor2.show();
    }
    if (secondLetterDue()) {
        partikel3.show();
        hideAll({kursor2, kursor, muter2});
    }
    if (finishDue()) {
        finish();
        hideAll({kursor, kursor2});
    }
}

namespace {

template <class S>
void declareFourLetterBoard(ScriptType<S>& t) {
    t.field("feed_benar", &S::feed_benar);
    word_fields::pieces(t, 1, 4);
    // The fourth letter's slot comes before the other three.
    word_fields::slots(t, 4, 4);
    word_fields::slots(t, 1, 3);
    t.field("partikel1", &S::partikel1)
        .field("partikel2", &S::partikel2)
        .field("partikel3", &S::partikel3)
        .field("muter", &S::muter)
        .field("muter2", &S::muter2);
    if constexpr (std::is_same_v<S, pengaturanwarna>)
        t.field("kursor", &pengaturanwarna::kursor).field("kursor2", &pengaturanwarna::kursor2);
    word_fields::sounds(t);
    word_fields::handlers(t, 4);
}

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.addAll<FourLetterBoard>(
        {"antikursor22", "delapann", "empat444", "enammm6", "limaaa5", "sembilan999", "tigaaaa33", "tujuhhh7"},
        declareFourLetterBoard<FourLetterBoard>);
    r.add<pengaturanwarna>("pengaturanwarna", declareFourLetterBoard<pengaturanwarna>);
});

}  // namespace
}  // namespace pelita
