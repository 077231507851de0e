/*
 * Turns the command line into an Options value and settles which assets folder a run reads. The
 * words are taken in one pass from left to right, so a repeated flag overwrites its earlier value
 * and the first bad word ends the parse with a message. The folder search runs on the finished
 * result, because a folder named by flag wins over every other place.
 */
#include "app/options.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

namespace pelita {

namespace fs = std::filesystem;

const char* const kUsage =
    "usage: pelita [--scene NAME] [--data-dir DIR] [--assets DIR] [--size WxH] [--fullscreen] [--frames N]\n"
    "       pelita --headless [--scene NAME] [--frames N] [--fps N] [--seed S] [--today YYYYMMDD] [--replay in.jsonl]\n"
    "                         [--trace out.jsonl] [--screenshot out.png] [--size WxH] [--strict]\n"
    "                         [--data-dir DIR] [--assets DIR] [--packed]\n"
    "       pelita check [--assets DIR] [scene.json ...]\n"
    "  --packed  read the assets as an app package does: each file by name, folders from index.txt\n";

namespace {
// True only when the whole string is one number that fits T: "60" passes, while "60x", an empty
// string and an overflow fail. An unsigned T also refuses a minus sign.
template <class T>
bool number(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
    Options o;
    int i = 1;
    // The word counts only in first place: in "pelita --strict check" it ends as an unknown
    // argument.
    if (argc > 1 && std::string(argv[1]) == "check") {
        o.mode = Options::Mode::Check;
        i = 2;
    }
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i on to the value, so the loop does not read it again as a flag. The next word is
        // taken whatever it looks like: "--trace --strict" names a trace called "--strict".
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.mode = Options::Mode::Help;
        } else if (a == "--headless") {
            o.mode = Options::Mode::Headless;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--strict") {
            o.strict = true;
        } else if (a == "--packed") {
            o.packed = true;
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
            o.sceneGiven = true;
        } else if (a == "--frames") {
            // A message already set by value() is kept, so error must come in empty.
            if (!value(v) || !number(v, o.frames))
                return error = error.empty() ? "--frames needs a whole number" : error, std::nullopt;
            o.framesGiven = true;
        } else if (a == "--fps") {
            if (!value(v) || !number(v, o.fps) || o.fps <= 0)
                return error = "--fps needs a positive whole number", std::nullopt;
        } else if (a == "--seed") {
            std::uint32_t s = 0;
            if (!value(v) || !number(v, s)) return error = "--seed needs a whole number", std::nullopt;
            o.seed = s;
        } else if (a == "--today") {
            std::uint32_t d = 0;
            // The bounds hold the number to eight digits, which also fits the signed field.
            if (!value(v) || !number(v, d) || d < 10000101 || d > 99991231)
                return error = "--today needs a date written YYYYMMDD", std::nullopt;
            o.today = static_cast<std::int32_t>(d);
        } else if (a == "--replay") {
            if (!value(o.replay)) return std::nullopt;
        } else if (a == "--trace") {
            if (!value(o.trace)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--assets") {
            if (!value(o.assets)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            // "1280x720" splits at index 4 into "1280" and "720"; a second x stays in the height
            // and fails there.
            const auto x = v.find('x');
            if (x == std::string::npos || !number(v.substr(0, x), o.width) || !number(v.substr(x + 1), o.height) ||
                o.width <= 0 || o.height <= 0)
                return error = "--size needs WIDTHxHEIGHT, e.g. 1280x720", std::nullopt;
        } else if (o.mode == Options::Mode::Check && !a.empty() && a[0] != '-') {
            // Bare words are files only while the mode is still Check, so a later mode flag makes
            // the words after it unknown.
            o.checkFiles.push_back(a);
        } else {
            error = "unknown argument '" + a + "'";
            return std::nullopt;
        }
    }
    return o;
}

std::string findAssets(const Options& options, const char* argv0) {
    if (!options.assets.empty()) return options.assets;
    // A variable set to nothing counts as not set.
    if (const char* env = std::getenv("PELITA_ASSETS"); env && *env) return env;
    std::error_code ec;
    const fs::path exe = fs::weakly_canonical(fs::path(argv0), ec).parent_path();
    // For /usr/bin/pelita this tries /usr/bin/assets, then /usr/share/pelita/assets. A folder
    // without scenes in it is passed over, and a failed look counts as absent instead of throwing.
    for (const fs::path& candidate : {exe / "assets", exe / ".." / "share" / "pelita" / "assets"})
        if (fs::is_directory(candidate / "scenes", ec)) return candidate.string();
#ifdef PELITA_SOURCE_ASSETS
    return PELITA_SOURCE_ASSETS;
#else
    return "assets";
#endif
}

}  // namespace pelita
