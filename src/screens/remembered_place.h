#pragma once

#include <string>

#include "platform/checked_list.h"
#include "platform/script.h"

namespace pelita {

// A list screen opens where the child was: each screen reached from it writes its place into
// the store, and the list shows that place's panel when it opens again.

/// Writes `value` under `key` when the screen starts (a value of 0 writes nothing), and the
/// number its handler is given whenever a button calls it.
class RememberPlace : public Script {
public:
    void start() override;
    /// `place` is the number to keep, as the scene data writes it ("2").
    void Remember(const std::string& place);

    std::string key;
    int value = 0;
};

/// When the screen starts, shows panel N of `panels` (counting from 1) and hides the others,
/// N being what the store keeps under `key`. With nothing kept the screen stays as it opened.
class OpenRememberedPanel : public Script {
public:
    void start() override;

    std::string key;
    CheckedList<SceneObject> panels;
};

}  // namespace pelita
