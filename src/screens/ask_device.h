#pragma once

#include <string>

#include "platform/script.h"

namespace pelita {

/// A button's binding that asks the device for something by name (`device::ask`): "install"
/// offers to add the game to the home screen where the front end can. Where nothing answers,
/// the log says so and the game goes on.
class AskDevice : public Script {
public:
    void Ask(const std::string& what);
};

}  // namespace pelita
