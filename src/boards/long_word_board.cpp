/*
 * Runs the spelling boards of five, six and seven letters. Each start() hides particles and
 * feedback, shows markers and records where the letters lie; each update() then polls the letters'
 * placed flags. What is visible serves as the memory of what has run: hidden particles mean a
 * letter's feedback is still due, and a hidden `feed_benar` means the finish is. Letter rules come
 * before the finish check, so the last letter gets its own feedback and the finish in the same
 * frame.
 */
#include "boards/long_word_board.h"

namespace pelita {

// lima ---------------------------------------------------------------------------------------

void lima::start() {
    startOpening();
    // update() takes visible particles as feedback already given, so a letter whose particles the
    // scene left on would never get its rule.
    hideAll({partikel1, partikel2, partikel3, partikel4, partikel5, partikel6});
    hilang.show();
    // completionDue() is false while `feed_benar` shows, so it has to start hidden for the finish
    // to run.
    hideAll({gambar, feed_benar});
    // Every marker turns; only the first letter's hand shows.
    muter.show();
    kursor.show();
    muter2.show();
    kursor2.hide();
    muter3.show();
    kursor3.hide();
    muter4.show();
    kursor4.hide();
    muter5.show();
    kursor5.hide();
    rememberLetterStarts();
}

void lima::update() {
    // Each rule hides only the hands it names: the first rule leaves any hand that a later
    // letter showed, so out of order two can stand at once.
    if (huruf1Correct && !partikel1.shown()) {
        partikel1.show();
        hideAll({muter, kursor});
        kursor2.show();
    }
    // This rule and the later ones hide every hand except the one they show. Letters placed in the
    // order 3, 1, 2 give `kursor4`, then `kursor2` beside it, then `kursor3` alone.
    if (huruf2Correct && !partikel2.shown()) {
        partikel2.show();
        hideAll({muter2, kursor, kursor4, kursor5, kursor2});
        kursor3.show();
    }
    if (huruf3Correct && !partikel3.shown()) {
        partikel3.show();
        hideAll({muter3, kursor2});
        kursor4.show();
        hideAll({kursor3, kursor, kursor5});
    }
    if (huruf4Correct && !partikel4.shown()) {
        partikel4.show();
        hideAll({muter4, kursor3, kursor4});
        kursor5.show();
        hideAll({kursor, kursor2});
    }
    // No letter follows the fifth, so its rule shows no hand. Placed early, it leaves the board
    // without one until another letter's rule shows the next.
    if (huruf5Correct && !partikel5.shown()) {
        partikel5.show();
        hideAll({kursor4, muter5, kursor5, kursor, kursor2, kursor3, kursor4});
    }
    if (completionDue()) {
        // The end sound comes before the hands go and the feedback shows: with no end sound
        // wired, the sequence stops there on every frame.
        hilang.hide();
        gambar.show();
        partikel6.show();
        endSound.play();
        // The last letter placed may have just shown a hand: in the order 2, 3, 4, 5, 1 the first
        // rule shows `kursor2` in this same update.
        hideAll({kursor, kursor2, kursor3, kursor4, kursor5});
        feed_benar.show();
    }
}

// enam ---------------------------------------------------------------------------------------

void enam::start() {
    startOpening();
    // No letter rule reads `partikel7`: it is hidden here only so that the finish can bring it on.
    hideAll({partikel1, partikel2, partikel3, partikel4, partikel5, partikel6, partikel7});
    hilang.show();
    hideAll({gambar, feed_benar});
    showAll({muter, muter2, muter3, muter4, muter5});
    rememberLetterStarts();
}

void enam::update() {
    // The list is built anew each frame: `placed` is copied as it stands now, while particles and
    // marker are references to the board's own members. A new letter needs its line here as well
    // as a higher count in the constructor.
    letterRules({{huruf1Correct, partikel1, muter},
                 {huruf2Correct, partikel2, muter2},
                 {huruf3Correct, partikel3, muter3},
                 {huruf4Correct, partikel4, muter4},
                 {huruf5Correct, partikel5, muter5},
                 {huruf6Correct, partikel6, muter6}});
    if (completionDue()) {
        // The feedback shows before the end sound, so it stands even with no end sound wired.
        hilang.hide();
        gambar.show();
        partikel7.show();
        feed_benar.show();
        endSound.play();
    }
}

// tujuh --------------------------------------------------------------------------------------

void tujuh::start() {
    startOpening();
    // The first seven are the marks that letterRules() tests; `partikel8` waits for the finish,
    // which is held to one run by `feed_benar` instead.
    hideAll({partikel1, partikel2, partikel3, partikel4, partikel5, partikel6, partikel7, partikel8});
    hideAll({gambar, feed_benar});
    showAll({muter, muter2, muter3, muter4, muter5});
    rememberLetterStarts();
}

void tujuh::update() {
    letterRules({{huruf1Correct, partikel1, muter},
                 {huruf2Correct, partikel2, muter2},
                 {huruf3Correct, partikel3, muter3},
                 {huruf4Correct, partikel4, muter4},
                 {huruf5Correct, partikel5, muter5},
                 {huruf6Correct, partikel6, muter6},
                 {huruf7Correct, partikel7, muter7}});
    // Showing `feed_benar` makes this false from the next frame on, so the end sound is started
    // once.
    if (completionDue()) {
        gambar.show();
        partikel8.show();
        feed_benar.show();
        endSound.play();
    }
}

// Registration -------------------------------------------------------------------------------

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<lima>("lima", [](ScriptType<lima>& t) {
        t.field("feed_benar", &lima::feed_benar);
        // The ranges here and the count given to the handlers match the 5 in the constructor,
        // which sets how many letters rememberLetterStarts() walks and allPlaced() asks for;
        // change them together.
        word_fields::pieces(t, 1, 5);
        word_fields::slots(t, 1, 5);
        t.field("gambar", &lima::gambar)
            .field("hilang", &lima::hilang)
            .field("partikel1", &lima::partikel1)
            .field("partikel2", &lima::partikel2)
            .field("partikel3", &lima::partikel3)
            .field("partikel4", &lima::partikel4)
            .field("partikel5", &lima::partikel5)
            .field("partikel6", &lima::partikel6)
            .field("muter", &lima::muter)
            .field("muter2", &lima::muter2)
            .field("muter3", &lima::muter3)
            .field("muter4", &lima::muter4)
            .field("muter5", &lima::muter5)
            .field("kursor", &lima::kursor)
            .field("kursor2", &lima::kursor2)
            .field("kursor3", &lima::kursor3)
            .field("kursor4", &lima::kursor4)
            .field("kursor5", &lima::kursor5)
            .field("awal", &lima::awal)
            .field("awal1", &lima::awal1);
        word_fields::sounds(t);
        word_fields::handlers(t, 5);
    });
    r.add<enam>("enam", [](ScriptType<enam>& t) {
        t.field("feed_benar", &enam::feed_benar);
        word_fields::pieces(t, 1, 6);
        word_fields::slots(t, 6, 6);
        word_fields::slots(t, 1, 5);
        t.field("partikel7", &enam::partikel7)
            .field("gambar", &enam::gambar)
            .field("hilang", &enam::hilang)
            .field("partikel1", &enam::partikel1)
            .field("partikel2", &enam::partikel2)
            .field("partikel3", &enam::partikel3)
            .field("partikel4", &enam::partikel4)
            .field("partikel5", &enam::partikel5)
            .field("partikel6", &enam::partikel6)
            .field("muter", &enam::muter)
            .field("muter2", &enam::muter2)
            .field("muter3", &enam::muter3)
            .field("muter4", &enam::muter4)
            .field("muter5", &enam::muter5)
            .field("awal", &enam::awal)
            .field("muter6", &enam::muter6)
            .field("awal1", &enam::awal1);
        word_fields::sounds(t);
        word_fields::handlers(t, 6);
    });
    // `hilang` is inherited but not declared for this board, in keeping with start() and update(),
    // which never touch it.
    r.add<tujuh>("tujuh", [](ScriptType<tujuh>& t) {
        t.field("feed_benar", &tujuh::feed_benar);
        word_fields::pieces(t, 1, 6);
        word_fields::slots(t, 6, 6);
        word_fields::slots(t, 1, 5);
        t.field("partikel7", &tujuh::partikel7);
        word_fields::pieces(t, 7, 7);
        t.field("partikel8", &tujuh::partikel8)
            .field("gambar", &tujuh::gambar)
            .field("partikel1", &tujuh::partikel1)
            .field("partikel2", &tujuh::partikel2)
            .field("partikel3", &tujuh::partikel3)
            .field("partikel4", &tujuh::partikel4)
            .field("partikel5", &tujuh::partikel5)
            .field("partikel6", &tujuh::partikel6)
            .field("muter", &tujuh::muter)
            .field("muter2", &tujuh::muter2)
            .field("muter3", &tujuh::muter3)
            .field("muter4", &tujuh::muter4)
            .field("muter5", &tujuh::muter5)
            .field("awal", &tujuh::awal)
            .field("muter6", &tujuh::muter6)
            .field("muter7", &tujuh::muter7);
        word_fields::slots(t, 7, 7);
        t.field("awal1", &tujuh::awal1);
        word_fields::sounds(t);
        word_fields::handlers(t, 7);
    });
});

}  // namespace
}  // namespace pelita
