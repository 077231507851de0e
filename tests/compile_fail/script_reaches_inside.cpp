// A script that reaches past the public face into the World: the build refuses it. Built only
// by the test "ScriptsSeeOnlyThePublicFace", which expects the compiler's refusal.

#include "platform/engine/world.h"
#include "platform/script.h"

namespace pelita {

class Reacher : public Script {
public:
    void start() override {}
};

}  // namespace pelita
