#include <iostream>

#include "app/headless.h"
#include "app/options.h"

int main(int argc, char** argv) {
    using pelita::Options;
    std::string error;
    auto options = pelita::parseOptions(argc, argv, error);
    if (!options) {
        std::cerr << "pelita: " << error << '\n' << pelita::kUsage;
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
    // Until the window exists, playing runs the headless demo of the first board.
    Options demo = *options;
    if (!demo.sceneGiven) demo.scene = "hewan1";
    demo.frames = 300;
    std::cout << "pelita: no window yet; running scene '" << demo.scene << "' headless for 5 seconds\n";
    return pelita::runHeadless(demo, assets, std::cerr);
}
