#pragma once

#include <stdexcept>
#include <string>

namespace pelita {

/// What a script ran into: an unwired field, a destroyed object, a missing component or an
/// index out of range. The World catches it at the edge of the hook, handler or routine that
/// threw, logs it and goes on with the next frame, so the steps before it stay in effect.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace pelita
