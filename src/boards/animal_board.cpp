/*
 * Runs the boards with three animals to place. The drop handlers set a flag for each animal, and
 * `update` turns a flag into particles, feedback and sound. Whether an object is shown doubles as
 * the memory that its effect has already run, so there is no separate state for it. `Manager`
 * shares all this and adds an opening object that a timed routine hides.
 */
#include "boards/animal_board.h"

#include "platform/registry.h"

namespace pelita {

// Must run before the first drop, because a missed piece is sent back to the position stored here.
void AnimalBoard::rememberStartPositions() {
    rememberStart(bear());
    rememberStart(rabbit());
    rememberStart(komodoDragon());
}

// `update` depends on this: an object left visible would pass for an effect already given, and a
// visible `feed_benar` would keep the end sound from playing.
void AnimalBoard::hideFeedbackAndParticles() {
    feed_benar.hide();
    partikel1.hide();
    partikel2.hide();
    partikel3.hide();
    partikel4.hide();
}

void AnimalBoard::start() {
    rememberStartPositions();
    hideFeedbackAndParticles();
}

void AnimalBoard::update() {
    // The finish comes first, so in the frame of the last placement the board's feedback and
    // that animal's own particles both appear.
    if (beruangCorrect && kelinciCorrect && komodoCorrect && !feed_benar.shown()) {
        partikel4.show();
        // Ends the condition above, so the sound is not started again in the next frame.
        feed_benar.show();
        endSound.play();
    }
    if (beruangCorrect && !partikel1.shown()) partikel1.show();
    if (kelinciCorrect && !partikel2.shown()) partikel2.show();
    if (komodoCorrect && !partikel3.shown()) partikel3.show();
}

// Replaces the base `start` without calling it, so a step added there has to be repeated here.
void Manager::start() {
    startRoutine("Waktu", Waktu());
    rememberStartPositions();
    awal.show();
    hideFeedbackAndParticles();
}

Routine Manager::Waktu() {
    co_await wait(4.0);
    awal.hide();
}

namespace {

template <class S>
void declareAnimalBoard(ScriptType<S>& t, bool withAwal) {
    t.field("feed_benar", &S::feed_benar)
        .field("beruang", &S::beruang)
        .field("kelinci", &S::kelinci)
        .field("komodo", &S::komodo)
        .field("beruangitem", &S::beruangitem)
        .field("kelinciitem", &S::kelinciitem)
        .field("komodoitem", &S::komodoitem)
        .field("partikel1", &S::partikel1)
        .field("partikel2", &S::partikel2)
        .field("partikel3", &S::partikel3)
        .field("partikel4", &S::partikel4);
    // `awal` exists only in `Manager`, so this line must not be compiled for `AnimalBoard`.
    if constexpr (std::is_same_v<S, Manager>)
        if (withAwal) t.field("awal", &Manager::awal);
    t.field("endSound", &S::endSound)
        .field("source", &S::source)
        .field("correct", &S::correct)
        .field("incorrect", &S::incorrect)
        .handler("Dragberuang", &S::Dragberuang)
        .handler("Dragkelinci", &S::Dragkelinci)
        .handler("Dragkomodo", &S::Dragkomodo)
        .handler("Dropberuang", &S::Dropberuang)
        .handler("Dropkelinci", &S::Dropkelinci)
        .handler("Dropkomodo", &S::Dropkomodo);
}

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<Manager>("Manager", [](ScriptType<Manager>& t) { declareAnimalBoard(t, true); });
    r.addAll<AnimalBoard>({"tigga33", "empa44", "limaa", "enamm", "tujuahh", "delapannn"},
                          [](ScriptType<AnimalBoard>& t) { declareAnimalBoard(t, false); });
});

}  // namespace
}  // namespace pelita
