#pragma once

#include "platform/engine/internal.h"

#include <string>

#include "platform/scene_object.h"

namespace pelita {

struct HandlerInfo;

enum class EventKind { Click, Hover, Drag, Drop };
constexpr int kEventKinds = 4;

/// A UI event bound in scene data to `object:script.handler` with an optional fixed argument.
struct Binding {
    SceneObject target;
    std::string script;
    std::string handler;
    const HandlerInfo* info = nullptr;
    enum class Arg { None, Bool, String } arg = Arg::None;
    bool boolArg = false;
    std::string stringArg;
};

}  // namespace pelita
