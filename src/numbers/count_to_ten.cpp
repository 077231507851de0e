/*
 * Switches the pages and alternatives of a ten-number board and registers the board's script by
 * name. start() sets all forty objects, so what the scene had switched on before does not matter.
 * After that a page button goes through showPage(), which sets the ten page objects and leaves the
 * alternatives alone, and then sets alternatives of the page it opens. Alternatives of the other
 * pages keep their last state until their own button or choice is used. The current page is not
 * stored as a number; it shows only in which objects are on.
 */
#include "numbers/count_to_ten.h"

#include "platform/registry.h"

namespace pelita {

void pengaturannnnc::start() {
    // Page one is set object by object because hideAll() would also turn off the page and its left
    // alternative, which must be on here.
    satu.show();
    satukiri.show();
    satutengah.hide();
    satukanan.hide();
    hideAll(dua, duakiri, duatengah, duakanan);
    hideAll(tiga, tigakiri, tigatengah, tigakanan);
    hideAll(empat, empatkiri, empattengah, empatkanan);
    hideAll(lima, limakiri, limatengah, limakanan);
    hideAll(enam, enamkiri, enamtengah, enamkanan);
    hideAll(tujuh, tujuhkiri, tujuhtengah, tujuhkanan);
    hideAll(delapan, delapankiri, delapantengah, delapankanan);
    hideAll(sembilan, sembilankiri, sembilantengah, sembilankanan);
    hideAll(sepuluh, sepuluhkiri, sepuluhtengah, sepuluhkanan);
}

// Each page button sets the ten pages first, then the alternatives of its own page.

void pengaturannnnc::aktifin() {
    showPage(1);
    satukiri.show();
    satutengah.hide();
    satukanan.hide();
}

// In this class only start() and the choices of page two switch duakanan, so before any choice it
// is still off and the left alternative shows alone.
void pengaturannnnc::aktifin2() {
    showPage(2);
    duakiri.show();
    duatengah.hide();
    // duakanan is left as it was.
}

// Page three opens on its right alternative, so one helper that preselects the left cannot serve
// all ten buttons.
void pengaturannnnc::aktifin3() {
    showPage(3);
    tigakanan.show();
    tigatengah.hide();
    tigakiri.hide();
}

void pengaturannnnc::aktifin4() {
    showPage(4);
    empatkiri.show();
    empattengah.hide();
    empatkanan.hide();
}

void pengaturannnnc::aktifin5() {
    showPage(5);
    limakiri.show();
    limatengah.hide();
    limakanan.hide();
}

void pengaturannnnc::aktifin6() {
    showPage(6);
    enamkiri.show();
    enamtengah.hide();
    enamkanan.hide();
}

void pengaturannnnc::aktifin7() {
    showPage(7);
    tujuhkiri.show();
    tujuhtengah.hide();
    tujuhkanan.hide();
}

void pengaturannnnc::aktifin8() {
    showPage(8);
    delapankiri.show();
    delapantengah.hide();
    delapankanan.hide();
}

void pengaturannnnc::aktifin9() {
    showPage(9);
    sembilankiri.show();
    sembilantengah.hide();
    sembilankanan.hide();
}

void pengaturannnnc::aktifin10() {
    showPage(10);
    sepuluhkiri.show();
    sepuluhtengah.hide();
    sepuluhkanan.hide();
}

namespace {

// The strings are the names handed to the registry: renaming a C++ member leaves its string as it
// is, and changing a string changes the registered name.
const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<pengaturannnnc>("pengaturannnnc", [](ScriptType<pengaturannnnc>& t) {
        using P = pengaturannnnc;
        declareFieldsOneToFive(t);
        // Six to ten follow the member order of the class, in which six and nine name the right
        // alternative before the middle one.
        t.field("enam", &P::enam)
            .field("enamkiri", &P::enamkiri)
            .field("enamkanan", &P::enamkanan)
            .field("enamtengah", &P::enamtengah)
            .field("tujuh", &P::tujuh)
            .field("tujuhkiri", &P::tujuhkiri)
            .field("tujuhtengah", &P::tujuhtengah)
            .field("tujuhkanan", &P::tujuhkanan)
            .field("delapan", &P::delapan)
            .field("delapankiri", &P::delapankiri)
            .field("delapantengah", &P::delapantengah)
            .field("delapankanan", &P::delapankanan)
            .field("sembilan", &P::sembilan)
            .field("sembilankiri", &P::sembilankiri)
            .field("sembilankanan", &P::sembilankanan)
            .field("sembilantengah", &P::sembilantengah)
            .field("sepuluh", &P::sepuluh)
            .field("sepuluhkiri", &P::sepuluhkiri)
            .field("sepuluhtengah", &P::sepuluhtengah)
            .field("sepuluhkanan", &P::sepuluhkanan);
        t.handler("aktifin", &P::aktifin)
            .handler("aktifin2", &P::aktifin2)
            .handler("aktifin3", &P::aktifin3)
            .handler("aktifin4", &P::aktifin4)
            .handler("aktifin5", &P::aktifin5)
            .handler("aktifin6", &P::aktifin6)
            .handler("aktifin7", &P::aktifin7)
            .handler("aktifin8", &P::aktifin8)
            .handler("aktifin9", &P::aktifin9)
            .handler("aktifin10", &P::aktifin10);
        // Adds the inherited choice handlers; those for six to ten belong to this class and follow
        // below.
        declareChoicesOneToFive(t);
        t.handler("enammmmkiri", &P::enammmmkiri)
            .handler("enammmmtengah", &P::enammmmtengah)
            .handler("enammmmkanan", &P::enammmmkanan)
            .handler("tujuhhhkiri", &P::tujuhhhkiri)
            .handler("tujuhhhtengah", &P::tujuhhhtengah)
            .handler("tujuhhhkanan", &P::tujuhhhkanan)
            .handler("delapannkiri", &P::delapannkiri)
            .handler("delapanntengah", &P::delapanntengah)
            .handler("delapannkanan", &P::delapannkanan)
            .handler("Sembilannnkiri", &P::Sembilannnkiri)
            .handler("Sembilannntengah", &P::Sembilannntengah)
            .handler("Sembilannnkanan", &P::Sembilannnkanan)
            .handler("sepuluhhhkiri", &P::sepuluhhhkiri)
            .handler("sepuluhhhtengah", &P::sepuluhhhtengah)
            .handler("sepuluhhhkanan", &P::sepuluhhhkanan);
    });
});

}  // namespace
}  // namespace pelita
