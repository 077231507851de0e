#pragma once

#include "platform/script.h"

namespace pelita {

/// One question of a quiz. The questions lie side by side under one parent and show one at a
/// time: answering gives the right or wrong feedback, fires the particles again, adds to the
/// stored score for a right answer, hides this question and shows whatever object follows it.
class pengaturankuis : public Script {
public:
    SceneObject feed_benar;
    SceneObject feed_salah;
    SceneObject partikel;

    /// An answer control of the question: `jawab` is true for the right answer.
    void jawaban(bool jawab);
};

}  // namespace pelita
