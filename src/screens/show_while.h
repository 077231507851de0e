#pragma once

#include "platform/checked_list.h"
#include "platform/script.h"

namespace pelita {

/// `object` shows while one of `showing` shows and is hidden otherwise: a mark that belongs to
/// another thing on the screen (the glow round the right answer while the wrong answer's
/// feedback names it). Its own object must stay on for it to look.
class ShowWhile : public Script {
public:
    void update() override;

    SceneObject object;
    CheckedList<SceneObject> showing;
};

}  // namespace pelita
