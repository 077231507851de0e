#pragma once

#include "numbers/number_board.h"
#include "platform/routine.h"

namespace pelita {

/// The number board for one to five. It opens on page one and lets the left alternative of
/// page one appear a second later, whatever the child has pressed meanwhile. Its page buttons
/// preselect the right alternative on page one and the middle one on pages two to five.
class warnaaa : public NumberBoard {
public:
    /// Wired by the scene; the board itself never reads it.
    SceneObject muncul;

    void start() override;

    void aktifin();
    void aktifin2();
    void aktifin3();
    void aktifin4();
    void aktifin5();

private:
    Routine Waktu();
    /// Page `number` on and the other four off, from `satu` to `lima`.
    void showPage(int number) { showOnly({&satu, &dua, &tiga, &empat, &lima}, number); }
};

}  // namespace pelita
