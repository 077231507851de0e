/*
 * Holds a text's words and look, with defaults for whatever scene data omits.
 */
#pragma once

#include "platform/engine/internal.h"

#include <string>

#include "platform/color.h"

namespace pelita {

struct TextData {
    std::string text;
    std::string font = "fonts/Andika-Bold.ttf";
    float size = 48;
    Color color{0.2f, 0.2f, 0.25f, 1};
};

}  // namespace pelita
