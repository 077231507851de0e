#include "app/headless.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/asset_index.h"
#include "app/game_setup.h"
#include "app/packed_files.h"
#include "app/screenshot.h"
#include "platform/engine/world.h"
#include "platform/record/replay.h"
#include "platform/record/trace.h"
#include "platform/scene/scene_library.h"
#include "platform/today.h"

namespace pelita {

namespace {

/// Far more than any recorded session; a larger file is refused before it is read.
constexpr std::size_t kMaxReplayBytes = 16u << 20;

Replay readReplay(const std::string& file, std::vector<std::string>& problems) {
    std::string text, why;
    if (!readDiskFile(file, kMaxReplayBytes, text, why)) {
        if (why == kNoSuchFile) why = "no such replay file";
        if (why == kNotAFile) why += ", not a replay file";
        problems.push_back(file + ": " + why);
        return {};
    }
    std::istringstream in(text);
    return Replay::parse(in, problems, file);
}

}  // namespace

int runHeadless(const Options& options, const std::string& assets, std::ostream& err) {
    std::string why;
    const std::optional<GameFiles> files = gameFilesFor(options, assets, why);
    if (!files) {
        err << "pelita: " << why << '\n';
        return 1;
    }
    GameSetup setup{*files};
    if (!options.dataDir.empty()) setup.dataFolder = options.dataDir;
    setup.seed = options.seed;
    setup.console = consoleSink(err);
    setup.fps = options.fps;
    setup.scene = options.scene;
    const std::unique_ptr<Game> game = Game::build(std::move(setup), why);
    if (!game) {
        err << "pelita: " << why << '\n';
        return 2;
    }
    World& world = game->world();

    Replay replay;
    if (!options.replay.empty()) {
        // A replay is outside input: whatever is wrong with it is a clear error before the run.
        std::vector<std::string> problems;
        replay = readReplay(options.replay, problems);
        for (const auto& p : problems) err << p << '\n';
        if (!problems.empty()) return 1;
    }
    std::ofstream traceFile;
    std::unique_ptr<TraceWriter> trace;
    if (!options.trace.empty()) {
        traceFile.open(options.trace, std::ios::trunc);
        if (!traceFile) {
            err << "cannot write trace " << options.trace << '\n';
            return 2;
        }
        trace = std::make_unique<TraceWriter>(world, traceFile);
    }

    // The day's play time counts by the date: a fixed date keeps the trace the same on any day.
    fixToday(options.today);
    game->start();
    // A game that asks to be closed ends the run there, as the window would close.
    while (game->frameNumber() < options.frames && !world.quitRequested()) game->step(&replay);
    world.log().flush();
    if (world.sceneName().empty()) {
        err << "scene '" << options.scene << "' could not be loaded\n";
        return 1;
    }
    if (!options.screenshot.empty()) {
        // The last frame, drawn by the same code as the window but into a picture in memory.
        const std::string problem =
            saveScreenshot(world, options.width, options.height, options.screenshot, world.log());
        world.log().flush();
        if (!problem.empty()) {
            err << problem << '\n';
            return 2;
        }
    }
    return options.strict && world.log().errorCount() > 0 ? 1 : 0;
}

int runCheck(const Options& options, const std::string& assets, std::ostream& out) {
    std::string why;
    const std::optional<GameFiles> files = gameFilesFor(options, assets, why);
    if (!files) {
        out << why << '\n';
        return 1;
    }
    SceneLibrary library(*files);
    SceneReport report;
    if (options.checkFiles.empty()) {
        report = library.checkAll();
        if (library.sceneNames().empty()) report.add(assets, "scenes", "no scene files found");
        // A package finds a folder's files through the index alone: one that is out of date
        // would leave out a new picture or scene without a word, and a folder with none plays
        // here but makes a package that does not start.
        if ((*files)->kind(kAssetIndex) == FileKind::Missing)
            report.problems.push_back((*files)->shown(kAssetIndex) +
                                      ": missing, and a package finds its files only through it; run " +
                                      kAssetIndexCommand);
        for (auto& p : assetIndexProblems(assets)) report.problems.push_back(std::move(p));
    } else {
        for (const auto& f : options.checkFiles)
            for (auto& p : library.checkFile(f).problems) report.problems.push_back(p);
    }
    for (const auto& p : report.problems) out << p << '\n';
    const std::size_t scenes = options.checkFiles.empty() ? library.sceneNames().size() : options.checkFiles.size();
    out << scenes << " scene file(s) checked, " << report.problems.size() << " problem(s)\n";
    return report.ok() ? 0 : 1;
}

}  // namespace pelita
