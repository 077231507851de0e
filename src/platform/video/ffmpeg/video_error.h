#pragma once

#include "platform/engine/internal.h"

#include <stdexcept>
#include <string>

namespace pelita::video {

/// Why a video cannot be read, already phrased for the log: "video 'intro.webm': ...".
class VideoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace pelita::video
