#pragma once

#include "platform/engine/internal.h"

#include <string>

#include "platform/routine.h"

namespace pelita {

struct VideoData {
    std::string video;
    bool playOnCreate = false;
    double prepareSeconds = 0.5;  // how long preparing takes in the headless World
    int prepareRequests = 0;
    int playRequests = 0;
    Ticks prepareStartedAt = -1;
};

}  // namespace pelita
