#include "numbers/count_to_five.h"

#include "platform/registry.h"

namespace pelita {

void warnaaa::start() {
    // The routine runs up to its wait right here, so its second counts from the start.
    startRoutine("Waktu", Waktu());
    satu.show();
    satukiri.hide();
    satutengah.hide();
    satukanan.hide();
    hideAll(dua, duakiri, duatengah, duakanan);
    hideAll(tiga, tigakiri, tigatengah, tigakanan);
    hideAll(empat, empatkiri, empattengah, empatkanan);
    hideAll(lima, limakiri, limatengah, limakanan);
}

Routine warnaaa::Waktu() {
    co_await wait(1.0);
    satukiri.show();
}

// The page buttons switch the pages and the page's alternatives in these mixed orders; a scene
// missing one of them keeps what the calls before it did.

void warnaaa::aktifin() {
    showPage(1);
    satukiri.hide();
    satukanan.show();
    satutengah.hide();
}

void warnaaa::aktifin2() {
    duakanan.hide();
    duatengah.show();
    duakiri.hide();
    showPage(2);
}

void warnaaa::aktifin3() {
    tigakanan.hide();
    tigatengah.show();
    showPage(3);
    tigakiri.hide();
}

void warnaaa::aktifin4() {
    empatkanan.hide();
    empattengah.show();
    showPage(4);
    empatkiri.hide();
}

void warnaaa::aktifin5() {
    limakanan.hide();
    limatengah.show();
    showPage(5);
    limakiri.hide();
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<warnaaa>("warnaaa", [](ScriptType<warnaaa>& t) {
        declareFieldsOneToFive(t);
        t.field("muncul", &warnaaa::muncul)
            .handler("aktifin", &warnaaa::aktifin)
            .handler("aktifin2", &warnaaa::aktifin2)
            .handler("aktifin3", &warnaaa::aktifin3)
            .handler("aktifin4", &warnaaa::aktifin4)
            .handler("aktifin5", &warnaaa::aktifin5);
        declareChoicesOneToFive(t);
    });
});

}  // namespace
}  // namespace pelita
