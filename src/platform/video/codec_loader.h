#pragma once

#include "platform/engine/internal.h"

#include <string>

#include "platform/video/codecs.h"

namespace pelita::video {

/// The video module's functions, loaded on the first call (from whichever thread makes it: the
/// first decoder's worker, so no frame of the game waits for it) and kept until the program
/// ends. The module is looked for beside the program, then by name on the library path. Null
/// when there is none or it cannot be loaded; `why` then says which.
const Codecs* loadCodecs(std::string& why);

/// False once it is known that no video can be decoded: the build has no module, or loading it
/// has failed. Never loads it, so it is cheap enough for a scene's first frame.
bool codecsMayLoad();

}  // namespace pelita::video
