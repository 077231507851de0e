#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/advert.h"
#include "platform/engine/fixed_clock.h"
#include "platform/engine/world.h"
#include "platform/file_source.h"
#include "platform/log.h"
#include "platform/scene/scene_library.h"

namespace pelita {

class Replay;
class ScriptRegistry;

/// What a running game is made of, whichever front end runs it: the window, the browser, the
/// headless runtime and the tests all start the game from one of these, so what they play is
/// the same assembly.
struct GameSetup {
    GameFiles files;
    /// Where the store is kept; none: in memory only.
    std::optional<std::filesystem::path> dataFolder;
    std::optional<std::uint32_t> seed;
    /// The advert network; none: the World's own (the desktop's, answering in game time).
    std::unique_ptr<advert::Service> advert;
    /// Where the log's lines are printed (consoleSink); none: nowhere.
    Log::Sink console;
    /// Frames a second of a fixed clock (the headless runtime, the tests), or 0 for real time
    /// (a window): real time shows videos as they are decoded and mixes at the mixer's rate.
    int fps = 0;
    /// The scene `Game::start` asks for.
    std::string scene;
    /// Where the scripts registered themselves; none: the program's own registry.
    const ScriptRegistry* registry = nullptr;
};

/// A World with its scenes, store, log and advert network, ready for its first scene.
class Game {
public:
    /// The game of `setup`, or none (with the reason in `why`) when the build registered a
    /// script name twice: such a build is refused wherever it runs.
    static std::unique_ptr<Game> build(GameSetup setup, std::string& why);

    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    ~Game();

    World& world() { return *world_; }
    const World& world() const { return *world_; }

    /// Asks for the setup's scene. Apart from `build`, so that a trace or a stored value set
    /// in between is there from the request on.
    void start();

    /// On a fixed clock: feeds `input`'s lines for the next frame, then runs that frame at its
    /// time on the clock (frame N at N/fps seconds).
    void step(Replay* input = nullptr);
    /// How many frames `step` has run.
    std::uint64_t frameNumber() const { return frame_; }

private:
    explicit Game(GameSetup& setup);

    // The World's scene builder reaches into the library: the library goes last.
    std::unique_ptr<SceneLibrary> library_;
    std::unique_ptr<World> world_;
    std::optional<FixedClock> clock_;
    std::string scene_;
    std::uint64_t frame_ = 0;
};

/// The log's lines as a person reads them on `out`: errors marked, what the engine quietly
/// dropped left to the trace.
Log::Sink consoleSink(std::ostream& out);

/// Why a build may not start: each script name that was registered twice (none: it may).
std::vector<std::string> refusedScripts(const ScriptRegistry& registry);

}  // namespace pelita
