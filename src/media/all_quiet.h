#pragma once

#include "platform/checked_list.h"
#include "platform/scene_object.h"

namespace pelita {

/// True when no sound player of any of `objects` is playing: what a voice waits for before it
/// speaks, so two voices never talk at once.
bool allQuiet(const CheckedList<SceneObject>& objects);

/// How often a voice that waits for quiet (or for itself to end) looks again, in seconds.
inline constexpr double kListen = 0.05;

}  // namespace pelita
