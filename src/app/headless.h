#pragma once

#include <ostream>
#include <string>

#include "app/options.h"

namespace pelita {

/// Runs the World without a window or an audio device at a fixed frame time, feeding the
/// replay and writing the trace. Returns the process exit code.
int runHeadless(const Options& options, const std::string& assets, std::ostream& err);

/// `pelita check`: builds every scene (or the given files) and prints each problem.
int runCheck(const Options& options, const std::string& assets, std::ostream& out);

}  // namespace pelita
