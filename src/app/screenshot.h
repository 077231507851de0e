#pragma once

#include <string>

namespace pelita {

class World;
class Log;

/// Draws `world` with the software renderer into a new RGBA picture of `width` x `height` and
/// writes it as PNG. Needs no display. Returns an empty string or what went wrong.
std::string saveScreenshot(const World& world, int width, int height, const std::string& file, Log& log);

}  // namespace pelita
