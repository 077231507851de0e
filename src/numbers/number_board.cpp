/*
 * Switches scene objects on and off for the number boards, with no state of its own, so the result
 * depends only on the arguments and the order of calls.
 */
#include "numbers/number_board.h"

namespace pelita {

void NumberBoard::pick(const SceneObject& kiri, const SceneObject& tengah, const SceneObject& kanan, Pick chosen) {
    kiri.setActive(chosen == Pick::Left);
    tengah.setActive(chosen == Pick::Middle);
    kanan.setActive(chosen == Pick::Right);
}

void NumberBoard::showWith(const SceneObject& page, const SceneObject& kiri, const SceneObject& tengah,
                           const SceneObject& kanan, Pick chosen) {
    page.show();
    pick(kiri, tengah, kanan, chosen);
}

void NumberBoard::showOnly(std::initializer_list<const SceneObject*> pages, int number) {
    int n = 1;
    // Pages count from 1: number 2 gives 1 == 2, 2 == 2, 3 == 2, so only the second goes on; a
    // number past the end turns them all off.
    for (const SceneObject* page : pages) page->setActive(n++ == number);
}

void NumberBoard::hideAll(const SceneObject& page, const SceneObject& kiri, const SceneObject& tengah,
                          const SceneObject& kanan) {
    page.hide();
    kiri.hide();
    tengah.hide();
    kanan.hide();
}

}  // namespace pelita
