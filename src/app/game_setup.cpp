#include "app/game_setup.h"

#include "app/audio.h"
#include "platform/record/replay.h"
#include "platform/registry.h"

namespace pelita {

namespace {

WorldConfig configFor(const GameSetup& setup) {
    WorldConfig config{setup.files, setup.dataFolder};
    if (setup.fps <= 0) {
        // Videos show what is decoded in time, and their sound is made at the mixer's own rate.
        config.videoTiming = video::Timing::Live;
        config.soundRate = Audio::kRate;
    }
    return config;
}

}  // namespace

Log::Sink consoleSink(std::ostream& out) {
    return [&out](LogLevel level, const std::string& line) {
        if (level == LogLevel::Debug) return;  // what the engine quietly dropped: for the trace
        out << (level == LogLevel::Error ? "error: " : "") << line << '\n';
    };
}

std::vector<std::string> refusedScripts(const ScriptRegistry& registry) { return registry.problems(); }

std::unique_ptr<Game> Game::build(GameSetup setup, std::string& why) {
    // A script name taken twice is a fault of the build: the game does not start with it.
    const auto refused = refusedScripts(setup.registry ? *setup.registry : ScriptRegistry::global());
    if (!refused.empty()) {
        why.clear();
        for (const auto& line : refused) why += (why.empty() ? "" : "\n") + line;
        return nullptr;
    }
    return std::unique_ptr<Game>(new Game(setup));
}

Game::Game(GameSetup& setup)
    : library_(std::make_unique<SceneLibrary>(setup.files)),
      world_(std::make_unique<World>(configFor(setup))),
      scene_(std::move(setup.scene)) {
    if (setup.fps > 0) clock_.emplace(setup.fps);
    if (setup.console) world_->log().addConsole(std::move(setup.console));
    if (setup.advert) world_->setAdvert(std::move(setup.advert));
    library_->attach(*world_);
    if (setup.seed) world_->random().seed(*setup.seed);
}

Game::~Game() = default;

void Game::start() { world_->loadScene(scene_); }

void Game::step(Replay* input) {
    // A game on real time is stepped by its front end; stepped here, it runs at the clock's
    // own default rate.
    const FixedClock clock = clock_.value_or(FixedClock(0));
    if (input) input->feed(*world_, frame_);
    world_->frame(clock.step(frame_));
    ++frame_;
}

}  // namespace pelita
