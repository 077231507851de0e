#pragma once

#include "boards/board.h"
#include "platform/routine.h"

namespace pelita {

/// The boards where a bear, a rabbit and a komodo dragon go onto their silhouettes
/// (tigga33, empa44, limaa, enamm, tujuahh, delapannn). Each placed animal lights its own
/// particles; all three placed show the feedback, the fourth particles and the end sound once.
class AnimalBoard : public Board {
public:
    SceneObject beruang, kelinci, komodo;
    SceneObject beruangitem, kelinciitem, komodoitem;
    SceneObject partikel1, partikel2, partikel3, partikel4;
    Vec2 beruangInitialPos, kelinciInitialPos, komodoInitialPos;
    bool beruangCorrect = false, kelinciCorrect = false, komodoCorrect = false;

    void start() override;
    void update() override;

    void Dragberuang() { dragStep(bear()); }
    void Dragkelinci() { dragStep(rabbit()); }
    void Dragkomodo() { dragStep(komodoDragon()); }
    void Dropberuang() { dropTest(bear()); }
    void Dropkelinci() { dropTest(rabbit()); }
    void Dropkomodo() { dropTest(komodoDragon()); }

protected:
    void rememberStartPositions();
    void hideFeedbackAndParticles();

    Piece bear() { return {beruang, beruangitem, beruangInitialPos, &beruangCorrect}; }
    Piece rabbit() { return {kelinci, kelinciitem, kelinciInitialPos, &kelinciCorrect}; }
    Piece komodoDragon() { return {komodo, komodoitem, komodoInitialPos, &komodoCorrect}; }
};

/// The first animal board: it also shows its opening object `awal` for 4 seconds.
class Manager : public AnimalBoard {
public:
    SceneObject awal;

    void start() override;

private:
    Routine Waktu();
};

}  // namespace pelita
