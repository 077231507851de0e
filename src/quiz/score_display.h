#pragma once

#include "platform/script.h"

namespace pelita {

/// The score display: it starts the score at 0 when it first comes on and then shows the
/// stored score on its own text every frame, so it needs no telling when the score changes.
class skor : public Script {
public:
    void start() override;
    void update() override;
};

}  // namespace pelita
