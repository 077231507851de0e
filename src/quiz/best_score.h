#pragma once

#include <string>

#include "platform/script.h"

namespace pelita {

/// Keeps the best result beside the quiz's own score, which the quiz sets to 0 whenever it
/// starts: whenever the number under `score` rises above the one under `best`, `best` takes it.
/// It looks once as the scene loads, before the quiz's start sets its score to 0, so the last
/// game's score of a store from before the best was kept is not lost, and then every frame.
class BestScore : public Script {
public:
    void onLoad() override { keep(); }
    void update() override { keep(); }

    std::string score;
    std::string best;

private:
    void keep();
};

}  // namespace pelita
