// The loader of builds without the video module (the browser's, where FFmpeg is not built): no
// video can be decoded, which the decoder learns before it starts a worker, so preparing a
// video fails at once with one line saying why and a scene waiting for its end goes on.
#include "platform/video/codec_loader.h"

namespace pelita::video {

const Codecs* loadCodecs(std::string& why) {
    why = "built without the video module";
    return nullptr;
}

bool codecsMayLoad() { return false; }

}  // namespace pelita::video
