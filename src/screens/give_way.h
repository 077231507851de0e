#pragma once

#include "platform/checked_list.h"
#include "platform/script.h"

namespace pelita {

/// While its own object shows, the objects of `objects` stay hidden: an instruction gives way
/// to the finish it led to, so a finished board does not still ask the child to do the task.
class GiveWay : public Script {
public:
    void update() override;

    CheckedList<SceneObject> objects;
};

}  // namespace pelita
