/*
 * Switches whole panels on and off for several menu screens; what is on view is held by the panels
 * themselves, not by the scripts. A start hook sets the opening view, and handlers registered by
 * name at the end of the file move between views. Most of them set every panel they deal with, so
 * they work from whatever view came before. Where one leaves a panel out, that panel keeps its
 * state, and the result depends on the call before it.
 */
#include "screens/menu_panels.h"

#include "platform/random.h"
#include "platform/registry.h"

namespace pelita {

// Gives the same view as `Belajar` but touches `menu` first, so here an unwired `menu` ends the
// call before the learning panel is shown.
void GABUNGGGG::start() {
    menu.hide();
    belajar.show();
    bermain.hide();
}

void GABUNGGGG::Bermain() {
    bermain.show();
    belajar.hide();
    menu.hide();
}

void GABUNGGGG::Belajar() {
    belajar.show();
    bermain.hide();
    menu.hide();
}

void GABUNGGGG::keluar() {
    menu.show();
    bermain.hide();
    belajar.hide();
}

// The opening view is the one `Mulai` brings back; only the order of the calls differs, so a panel
// added to one belongs in the other too.
void pengtrn::start() {
    mulai.show();
    hilang.show();
    daftar1.show();
    menuku.hide();
    bermain.hide();
    belajarku.hide();
}

void pengtrn::Mulai() {
    daftar1.show();
    mulai.show();
    hilang.show();
    menuku.hide();
    bermain.hide();
    belajarku.hide();
}

// Ends in the same view as `Keluarku`: `hilang` and `menuku` on, the other four off.
void pengtrn::MenuKu() {
    daftar1.hide();
    mulai.hide();
    hilang.show();
    menuku.show();
    bermain.hide();
    belajarku.hide();
}

// The playing and learning panels leave the start panel as it is.
void pengtrn::bermian() {
    // Coming from `MenuKu`, `mulai` is already off; called straight after `start`, it stays on
    // beside `bermain`.
    daftar1.hide();
    hilang.hide();
    menuku.hide();
    bermain.show();
    belajarku.hide();
}

void pengtrn::belajar() {
    daftar1.hide();
    hilang.hide();
    menuku.hide();
    bermain.hide();
    belajarku.show();
}

void pengtrn::Keluarku() {
    daftar1.hide();
    hilang.show();
    mulai.hide();
    menuku.show();
    bermain.hide();
    belajarku.hide();
}

// The opening view is also the one `kembalii` returns to.
void ganda::start() {
    lanjutscene.hide();
    kembali.show();
}

void ganda::lanjut() {
    lanjutscene.show();
    kembali.hide();
}

void ganda::kembalii() {
    lanjutscene.hide();
    kembali.show();
}

void tutor::start() {
    tutorial.show();
    mulai.hide();
}

void tutor::Tutorail() {
    tutorial.show();
    mulai.hide();
}

void tutor::milai() {
    tutorial.hide();
    mulai.show();
}

void tutorrrr::start() {
    tutorial.show();
    hilang.show();
    mulai.hide();
}

// `hilang` belongs to the opening tutorial only: coming back to the tutorial leaves it hidden.
void tutorrrr::Tutorail() {
    tutorial.show();
    mulai.hide();
}

void tutorrrr::milai() {
    tutorial.hide();
    mulai.show();
    hilang.hide();
}

void popup::pointerDown() {
    // With `aktif` at its default of false a press closes both; a script meant to open them needs
    // the field set to true.
    PopUp.setActive(aktif);
    PopUp1.setActive(aktif);
}

void ngetestdoang::start() {
    // The upper bound is exclusive, so the draw is 1, 2 or 3 and one branch below always matches.
    // A value wired into `curIndex` is overwritten here.
    curIndex = random().range(1, 4);
    if (curIndex == 1) {
        game1.show();
        game2.hide();
        game3.hide();
    }
    if (curIndex == 2) {
        game1.hide();
        game2.show();
        game3.hide();
    }
    if (curIndex == 3) {
        game1.hide();
        game2.hide();
        game3.show();
    }
}

namespace {

// `tutor` and `tutorrrr` have no common base, only members of the same names, so a template
// declares what they share.
template <class S>
void declareTutor(ScriptType<S>& t) {
    t.field("mulai", &S::mulai)
        .field("tutorial", &S::tutorial)
        .handler("Tutorail", &S::Tutorail)
        .handler("milai", &S::milai);
}

const ScriptRegistration registration([](ScriptRegistry& r) {
    // The registered names are plain strings: renaming a member in C++ does not change the name
    // given here.
    r.add<GABUNGGGG>("GABUNGGGG", [](ScriptType<GABUNGGGG>& t) {
        t.field("menu", &GABUNGGGG::menu)
            .field("belajar", &GABUNGGGG::belajar)
            .field("bermain", &GABUNGGGG::bermain)
            .handler("Bermain", &GABUNGGGG::Bermain)
            .handler("Belajar", &GABUNGGGG::Belajar)
            .handler("keluar", &GABUNGGGG::keluar);
    });
    r.add<pengtrn>("pengtrn", [](ScriptType<pengtrn>& t) {
        t.field("mulai", &pengtrn::mulai)
            .field("menuku", &pengtrn::menuku)
            .field("belajarku", &pengtrn::belajarku)
            .field("bermain", &pengtrn::bermain)
            .field("keluarku", &pengtrn::keluarku)
            .field("hilang", &pengtrn::hilang)
            .field("daftar1", &pengtrn::daftar1)
            .handler("Mulai", &pengtrn::Mulai)
            .handler("MenuKu", &pengtrn::MenuKu)
            .handler("bermian", &pengtrn::bermian)
            .handler("belajar", &pengtrn::belajar)
            .handler("Keluarku", &pengtrn::Keluarku);
    });
    r.add<ganda>("ganda", [](ScriptType<ganda>& t) {
        t.field("lanjutscene", &ganda::lanjutscene)
            .field("keluarku", &ganda::keluarku)
            .field("kembali", &ganda::kembali)
            .handler("lanjut", &ganda::lanjut)
            .handler("kembalii", &ganda::kembalii);
    });
    r.add<tutor>("tutor", declareTutor<tutor>);
    r.add<tutorrrr>("tutorrrr", [](ScriptType<tutorrrr>& t) {
        declareTutor(t);
        t.field("hilang", &tutorrrr::hilang);
    });
    r.add<popup>("popup", [](ScriptType<popup>& t) {
        t.field("PopUp", &popup::PopUp).field("PopUp1", &popup::PopUp1).field("aktif", &popup::aktif);
    });
    r.add<ngetestdoang>("ngetestdoang", [](ScriptType<ngetestdoang>& t) {
        t.field("game1", &ngetestdoang::game1)
            .field("game2", &ngetestdoang::game2)
            .field("game3", &ngetestdoang::game3)
            .field("curIndex", &ngetestdoang::curIndex);
    });
});

}  // namespace
}  // namespace pelita
