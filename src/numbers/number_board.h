#pragma once

#include <initializer_list>

#include "platform/registry.h"
#include "platform/script.h"

namespace pelita {

/// What the two number boards share: the pages of the numbers one to five, each with a left
/// (`kiri`), a middle (`tengah`) and a right (`kanan`) alternative, and the buttons that pick an
/// alternative on those pages. Nothing here judges a choice; it only switches objects on and off,
/// in an order that decides what a half-wired scene is left showing.
class NumberBoard : public Script {
public:
    // Fields in the order the scene data declares them (five puts its right one before its middle).
    SceneObject satu, satukiri, satutengah, satukanan;
    SceneObject dua, duakiri, duatengah, duakanan;
    SceneObject tiga, tigakiri, tigatengah, tigakanan;
    SceneObject empat, empatkiri, empattengah, empatkanan;
    SceneObject lima, limakiri, limakanan, limatengah;

    // Number one hides page two; only the left button also shows page one.
    void Satukiri() {
        dua.hide();
        satu.show();
        pick(satukiri, satutengah, satukanan, Pick::Left);
    }
    void SatuTengah() {
        dua.hide();
        pick(satukiri, satutengah, satukanan, Pick::Middle);
    }
    void SatuKanan() {
        dua.hide();
        pick(satukiri, satutengah, satukanan, Pick::Right);
    }

    // Number two hides page one and shows its own.
    void duAkiri() { pageTwoWith(Pick::Left); }
    void duaTengah() { pageTwoWith(Pick::Middle); }
    void duaKanan() { pageTwoWith(Pick::Right); }

    // From three on, a choice shows its own page and hides no other.
    void tigaaakiri() { showWith(tiga, tigakiri, tigatengah, tigakanan, Pick::Left); }
    void tigaaatengah() { showWith(tiga, tigakiri, tigatengah, tigakanan, Pick::Middle); }
    void tigaaakanan() { showWith(tiga, tigakiri, tigatengah, tigakanan, Pick::Right); }
    void empatttkiri() { showWith(empat, empatkiri, empattengah, empatkanan, Pick::Left); }
    void empattttengah() { showWith(empat, empatkiri, empattengah, empatkanan, Pick::Middle); }
    void empatttkanan() { showWith(empat, empatkiri, empattengah, empatkanan, Pick::Right); }
    void limaaakiri() { showWith(lima, limakiri, limatengah, limakanan, Pick::Left); }
    void limaaatengah() { showWith(lima, limakiri, limatengah, limakanan, Pick::Middle); }
    void limaaakanan() { showWith(lima, limakiri, limatengah, limakanan, Pick::Right); }

protected:
    enum class Pick { Left, Middle, Right };

    /// The chosen alternative on and the other two off, always left, then middle, then right.
    static void pick(const SceneObject& kiri, const SceneObject& tengah, const SceneObject& kanan, Pick chosen);
    /// The page on, then its alternatives as `pick` sets them.
    static void showWith(const SceneObject& page, const SceneObject& kiri, const SceneObject& tengah,
                         const SceneObject& kanan, Pick chosen);
    /// The page numbered `number` (counting from one) on and every other page off, in list order.
    static void showOnly(std::initializer_list<const SceneObject*> pages, int number);
    /// The page and its left, middle and right alternative off, in that order.
    static void hideAll(const SceneObject& page, const SceneObject& kiri, const SceneObject& tengah,
                        const SceneObject& kanan);

private:
    void pageTwoWith(Pick chosen) {
        satu.hide();
        dua.show();
        pick(duakiri, duatengah, duakanan, chosen);
    }
};

/// Registers the fields of the numbers one to five, in their declared order.
template <class S>
void declareFieldsOneToFive(ScriptType<S>& t) {
    t.field("satu", &S::satu)
        .field("satukiri", &S::satukiri)
        .field("satutengah", &S::satutengah)
        .field("satukanan", &S::satukanan)
        .field("dua", &S::dua)
        .field("duakiri", &S::duakiri)
        .field("duatengah", &S::duatengah)
        .field("duakanan", &S::duakanan)
        .field("tiga", &S::tiga)
        .field("tigakiri", &S::tigakiri)
        .field("tigatengah", &S::tigatengah)
        .field("tigakanan", &S::tigakanan)
        .field("empat", &S::empat)
        .field("empatkiri", &S::empatkiri)
        .field("empattengah", &S::empattengah)
        .field("empatkanan", &S::empatkanan)
        .field("lima", &S::lima)
        .field("limakiri", &S::limakiri)
        .field("limakanan", &S::limakanan)
        .field("limatengah", &S::limatengah);
}

/// Registers the choice buttons of the numbers one to five.
template <class S>
void declareChoicesOneToFive(ScriptType<S>& t) {
    t.handler("Satukiri", &S::Satukiri)
        .handler("SatuTengah", &S::SatuTengah)
        .handler("SatuKanan", &S::SatuKanan)
        .handler("duAkiri", &S::duAkiri)
        .handler("duaTengah", &S::duaTengah)
        .handler("duaKanan", &S::duaKanan)
        .handler("tigaaakiri", &S::tigaaakiri)
        .handler("tigaaatengah", &S::tigaaatengah)
        .handler("tigaaakanan", &S::tigaaakanan)
        .handler("empatttkiri", &S::empatttkiri)
        .handler("empattttengah", &S::empattttengah)
        .handler("empatttkanan", &S::empatttkanan)
        .handler("limaaakiri", &S::limaaakiri)
        .handler("limaaatengah", &S::limaaatengah)
        .handler("limaaakanan", &S::limaaakanan);
}

}  // namespace pelita
