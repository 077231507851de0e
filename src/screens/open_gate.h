#pragma once

#include <string>

#include "platform/script.h"

namespace pelita {

/// A door behind the parents' gate: `Open` (a button's click) shows the gate, which leads to
/// `to` once a grown-up has passed it and back to `from` when it is not passed. The padlock of
/// the first menu opens the parents' corner this way, and the rest screen its only way on.
class OpenGate : public Script {
public:
    void Open();

    std::string to;
    std::string from;
};

}  // namespace pelita
