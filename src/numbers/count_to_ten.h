#pragma once

#include "numbers/number_board.h"

namespace pelita {

/// The number board for one to ten. It opens on page one with its left alternative at once.
/// Its page buttons show their page, hide the nine others, and preselect the left alternative,
/// except the right one on page three; the button of page two leaves `duakanan` as it was, so
/// after a right choice there both the left and the right alternative of page two show.
class pengaturannnnc : public NumberBoard {
public:
    // Fields in the order the scene data declares them (six and nine put their right one before
    // their middle).
    SceneObject enam, enamkiri, enamkanan, enamtengah;
    SceneObject tujuh, tujuhkiri, tujuhtengah, tujuhkanan;
    SceneObject delapan, delapankiri, delapantengah, delapankanan;
    SceneObject sembilan, sembilankiri, sembilankanan, sembilantengah;
    SceneObject sepuluh, sepuluhkiri, sepuluhtengah, sepuluhkanan;

    void start() override;

    void aktifin();
    void aktifin2();
    void aktifin3();
    void aktifin4();
    void aktifin5();
    void aktifin6();
    void aktifin7();
    void aktifin8();
    void aktifin9();
    void aktifin10();

    void enammmmkiri() { showWith(enam, enamkiri, enamtengah, enamkanan, Pick::Left); }
    void enammmmtengah() { showWith(enam, enamkiri, enamtengah, enamkanan, Pick::Middle); }
    void enammmmkanan() { showWith(enam, enamkiri, enamtengah, enamkanan, Pick::Right); }
    void tujuhhhkiri() { showWith(tujuh, tujuhkiri, tujuhtengah, tujuhkanan, Pick::Left); }
    void tujuhhhtengah() { showWith(tujuh, tujuhkiri, tujuhtengah, tujuhkanan, Pick::Middle); }
    void tujuhhhkanan() { showWith(tujuh, tujuhkiri, tujuhtengah, tujuhkanan, Pick::Right); }
    void delapannkiri() { showWith(delapan, delapankiri, delapantengah, delapankanan, Pick::Left); }
    void delapanntengah() { showWith(delapan, delapankiri, delapantengah, delapankanan, Pick::Middle); }
    void delapannkanan() { showWith(delapan, delapankiri, delapantengah, delapankanan, Pick::Right); }
    void Sembilannnkiri() { showWith(sembilan, sembilankiri, sembilantengah, sembilankanan, Pick::Left); }
    void Sembilannntengah() { showWith(sembilan, sembilankiri, sembilantengah, sembilankanan, Pick::Middle); }
    void Sembilannnkanan() { showWith(sembilan, sembilankiri, sembilantengah, sembilankanan, Pick::Right); }
    void sepuluhhhkiri() { showWith(sepuluh, sepuluhkiri, sepuluhtengah, sepuluhkanan, Pick::Left); }
    void sepuluhhhtengah() { showWith(sepuluh, sepuluhkiri, sepuluhtengah, sepuluhkanan, Pick::Middle); }
    void sepuluhhhkanan() { showWith(sepuluh, sepuluhkiri, sepuluhtengah, sepuluhkanan, Pick::Right); }

private:
    /// Page `number` on and the other nine off, from `satu` to `sepuluh`.
    void showPage(int number) {
        showOnly({&satu, &dua, &tiga, &empat, &lima, &enam, &tujuh, &delapan, &sembilan, &sepuluh}, number);
    }
};

}  // namespace pelita
