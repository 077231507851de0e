#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/audio.h"
#include "app/game_setup.h"
#include "app/input_mapper.h"
#include "app/options.h"
#include "app/raster_store.h"
#include "app/renderer.h"
#include "app/texture_cache.h"
#include "platform/engine/world.h"
#include "platform/video/module_hold.h"

namespace pelita {

/// The game in a window: SDL events in, the World stepped in real time, drawn and heard.
///
/// The loop does not spin: while nothing on screen moves it sleeps until an event comes or the
/// next routine is due, and while the app is hidden, minimised, out of focus or in the
/// background it holds its sounds, saves the store and sleeps until it is back. A frame that
/// would look like the one on screen is neither drawn nor shown. A frame that asks for another
/// scene is not drawn either (its picture would be replaced at once): the next frame, which
/// builds the scene and shows it, runs straight after, without waiting for the frame cap.
///
/// Rasters of the pictures are kept on disk in the player's cache folder, so that the next
/// start shows its first frame without rasterising a full-screen picture.
class Player {
public:
    /// What the player needs besides the command line.
    struct Setup {
        GameFiles files;
        /// Draw every frame and quit after this many (0: play until the window closes, sleeping
        /// while idle). For tests and measurements.
        std::uint64_t maxFrames = 0;
        /// Called after every frame the loop runs, drawn or not. For tests and measurements.
        std::function<void(Player&)> afterFrame;
        /// The advert network; none: the desktop's, answering from its own thread.
        std::function<std::unique_ptr<advert::Service>()> advert;
        /// Where the scripts registered themselves; none: the program's own registry.
        const ScriptRegistry* registry = nullptr;
    };

    Player(const Options& options, Setup setup, std::ostream& err);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    /// Builds the game, opens the window and asks for the first scene; false (with the reason
    /// on `err`) when the game is refused (a script name registered twice) or there is no
    /// window to be had.
    bool open();
    /// Plays until quit. Returns the process exit code.
    int run();

    /// One turn of the loop's parts, for tests: an SDL event as the loop would take it, and a
    /// frame of `dt` drawn and presented.
    void handle(const SDL_Event& event);
    void frame(Ticks dt);

    bool running() const { return running_; }
    bool suspended() const { return hidden_ || minimised_ || background_; }
    World& world() { return game_->world(); }
    const World& world() const { return game_->world(); }
    Audio& audio() { return *audio_; }
    const InputMapper& input() const { return *input_; }
    std::uint64_t framesPresented() const { return presented_; }
    const TextureCache& textures() const { return *textures_; }
    const Renderer& renderer() const { return *draw_; }
    SDL_Window* window() const { return window_; }
    /// The frame cap: a 60th of a second while anything moves, a 12th while all that moves on
    /// screen is looping decorations (a bobbing question mark, pointing hands, pulsing rings):
    /// their slow poses need no more, and each pose of a pulsing ring is a picture scaled anew,
    /// the dearest thing the software renderer draws; in microseconds.
    static constexpr Uint64 kFrameMicros = 1'000'000 / 60;
    static constexpr Uint64 kDecorationFrameMicros = 1'000'000 / 12;
    /// How fast a looping animation may move its object, in logical pixels a second, to count
    /// as a slow decoration: some 3 pixels a frame at the slow rate.
    static constexpr float kDecorationSpeed = 40;
    Uint64 frameGap() const;
    /// True when the World moves on screen only by slow looping animations: no input is held or
    /// queued, no scene waits, nothing fades, bursts, plays or animates once, and no loop moves
    /// faster than kDecorationSpeed.
    static bool onlyDecorationsMove(const World& world);

    /// Where the rasters are kept between runs: the cache folder, or "rasters" in --data-dir.
    static std::filesystem::path rasterFolder(const Options& options);
    /// The first scene: the one asked for, else the splash when it exists, else the first board.
    static std::string firstScene(const Options& options, const FileSource& files);

private:
    // The steps of `open`, in their order.
    bool buildGame();
    bool openWindow();
    bool openRenderer();
    void attachDrawing();

    // The parts of `handle`: what the app and its window are told, then the input mapper.
    void handleApp(const SDL_Event& event);
    void handleWindow(const SDL_WindowEvent& event);
    void passToInput(const SDL_Event& event, bool wasSuspended);

    void suspend();
    void wake();
    void present();
    /// F11: the window fills the screen, or is a window again.
    void toggleFullscreen();

    /// Held from the first scene's load until its first picture is shown (module_hold.h).
    /// Declared first, so a run that ends with that picture lets go only once the World's
    /// decoders are stopped: they never load the module on the way out.
    std::optional<video::ModuleHold> firstPictureHold_;
    Options options_;
    Setup setup_;
    std::ostream& err_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Game> game_;
    std::unique_ptr<RasterStore> rasters_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<Renderer> draw_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<InputMapper> input_;
    bool sdlStarted_ = false;
    bool running_ = false;
    bool hidden_ = false, minimised_ = false, background_ = false;
    bool redraw_ = true;        // the window lost its picture: draw the next frame whatever it shows
    bool skippedLast_ = false;  // the last frame asked for a scene and was not drawn
    std::uint64_t presented_ = 0;
};

/// `pelita` with no mode: the windowed game.
int runPlayer(const Options& options, const std::string& assets, std::ostream& err, std::uint64_t maxFrames = 0);

}  // namespace pelita
