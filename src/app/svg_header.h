#pragma once

#include <string>

namespace pelita {

/// Width over height from an SVG's header: the viewBox, else the width and height attributes.
/// None (0) when neither is there.
float svgAspect(const std::string& svg);

}  // namespace pelita
