#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelita {

/// What the command line asks for.
struct Options {
    enum class Mode { Play, Headless, Check, Help } mode = Mode::Play;
    std::string scene = "splash";
    bool sceneGiven = false;
    std::uint64_t frames = 600;
    bool framesGiven = false;  // a window quits after --frames N pictures only when asked
    int fps = 60;
    std::optional<std::uint32_t> seed;
    // headless: the day the device's clock says (YYYYMMDD); fixed, so a run's trace is the same
    // on any day
    std::int32_t today = 20250101;
    std::string replay, trace, screenshot;
    std::string assets;   // empty: found next to the program
    std::string dataDir;  // empty: the player's data folder (the headless runtime keeps it in memory)
    int width = 1280, height = 720;
    bool fullscreen = false;  // the window fills the screen (F11 switches while playing)
    bool strict = false;      // headless: exit 1 when the log has error lines
    bool packed = false;      // read the assets as an app package must: by name, folders from the index
    std::vector<std::string> checkFiles;
};

/// Parses argv; on a bad argument returns none and sets `error`.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);

extern const char* const kUsage;

/// The assets folder: --assets, else $PELITA_ASSETS, else beside the program, else the source tree.
std::string findAssets(const Options& options, const char* argv0);

}  // namespace pelita
