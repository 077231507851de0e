#pragma once

#include "platform/engine/internal.h"

#include "platform/scene_object.h"
#include "platform/vec.h"

namespace pelita {

class ObjectTable;

/// Lays its children out in rows of `columns` cells, centred on the object.
struct GridLayoutData {
    int columns = 4;
    Vec2 cell{160, 160};
    Vec2 spacing{20, 20};
};

/// Places the children of a grid object in their cells (nothing for other objects).
void layoutGrid(ObjectTable& table, ObjectId id);

}  // namespace pelita
