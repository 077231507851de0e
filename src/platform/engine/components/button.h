#pragma once

#include "platform/engine/internal.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/scene_object.h"

namespace pelita {

class Script;

/// A listener added at run time by a script (scene-data bindings live with the events).
struct ClickListener {
    ObjectId owner;
    Script* script = nullptr;
    std::string name;
    std::function<void()> call;
};

struct ButtonData {
    bool interactable = true;
    std::vector<ClickListener> listeners;
};

}  // namespace pelita
