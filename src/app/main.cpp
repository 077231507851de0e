#include <iostream>

#include "app/game_setup.h"
#include "app/headless.h"
#include "app/options.h"
#include "app/player.h"
#include "platform/registry.h"

// Where an app's activity starts the game (Android, and the package library's build), SDL's
// header, included through the player's, names this function SDL_main: the activity loads the
// library and calls it.
int main(int argc, char** argv) {
    using pelita::Options;
    std::string error;
    auto options = pelita::parseOptions(argc, argv, error);
    if (!options) {
        std::cerr << "pelita: " << error << '\n' << pelita::kUsage;
        return 2;
    }
    // A script name taken twice is a fault of the build: no mode starts with it, `pelita check`
    // included (the game's builder refuses it too, wherever the game is started).
    if (const auto refused = pelita::refusedScripts(pelita::ScriptRegistry::global()); !refused.empty()) {
        for (const auto& line : refused) std::cerr << "pelita: " << line << '\n';
        return 2;
    }
    const std::string assets = pelita::findAssets(*options, argv[0]);
    switch (options->mode) {
        case Options::Mode::Help:
            std::cout << pelita::kUsage;
            return 0;
        case Options::Mode::Check:
            return pelita::runCheck(*options, assets, std::cout);
        case Options::Mode::Headless:
            return pelita::runHeadless(*options, assets, std::cerr);
        case Options::Mode::Play:
            break;
    }
    // In a window, --frames N quits after N pictures (start-up measurements and smoke tests);
    // without it the game plays until its window is closed.
    return pelita::runPlayer(*options, assets, std::cerr, options->framesGiven ? options->frames : 0);
}
