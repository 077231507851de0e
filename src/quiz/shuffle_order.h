#pragma once

#include "platform/checked_list.h"
#include "platform/script.h"

namespace pelita {

/// Deals the objects of `items`, children of one parent that show one after the other (the
/// quiz's questions), into a new order when the scene loads, from the game's random source, so
/// that each game asks them in another order. The objects of `behind` (the finish) are moved
/// after them and keep their order. The first of the new order is the one that shows; the
/// others wait hidden for their turn. Being an on-load hook, it is done before any start hook
/// of the scene looks at the order.
class ShuffleOrder : public Script {
public:
    void onLoad() override;

    CheckedList<SceneObject> items;
    CheckedList<SceneObject> behind;
};

}  // namespace pelita
