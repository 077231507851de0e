#include "app/player.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/store.h"

namespace pelita {

namespace {

constexpr Ticks kLongestStep = kTicksPerSecond / 10;  // a longer gap (a suspend, a stall) counts as this
constexpr Uint64 kFrameMicros = 1'000'000 / 60;       // the frame cap while things move

Uint64 microsNow() {
    static const Uint64 frequency = SDL_GetPerformanceFrequency();
    return SDL_GetPerformanceCounter() * 1'000'000 / frequency;
}

// SDL's preference folder: the app's own storage on Android, %APPDATA%\pelita on Windows, and
// on Linux $XDG_DATA_HOME/pelita (no organisation folder), the same folder as before SDL chose it.
std::filesystem::path dataFolder(const Options& options) {
    if (!options.dataDir.empty()) return options.dataDir;
    if (char* pref = SDL_GetPrefPath("", "pelita")) {
        std::filesystem::path p(pref);
        SDL_free(pref);
        return p;
    }
    return PersistentStore::defaultFolder();
}

}  // namespace

std::string Player::firstScene(const Options& options, const std::string& assets) {
    if (options.sceneGiven) return options.scene;
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::path(assets) / "scenes" / "splash.json", ec)) return "splash";
    return "hewan1";
}

Player::Player(const Options& options, Setup setup, std::ostream& err)
    : options_(options), setup_(std::move(setup)), err_(err) {}

Player::~Player() {
    if (world_) {
        world_->store().flush();
        world_->log().flush();
    }
    audio_.reset();
    input_.reset();
    draw_.reset();
    textures_.reset();  // textures belong to the renderer: before it goes
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    world_.reset();
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Player::open() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        err_ << "pelita: no window: " << SDL_GetError() << '\n';
        return false;
    }
    sdlStarted_ = true;

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __ANDROID__
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#endif
    window_ = SDL_CreateWindow("Pelita", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                               options_.height, flags);
    if (!window_) {
        err_ << "pelita: no window: " << SDL_GetError() << '\n';
        return false;
    }
    // Asked for by name (SDL_RENDER_DRIVER=software), or when nothing faster is there. A
    // software renderer must not let SDL set up OpenGL behind the window's pixels: that costs
    // start-up time and memory and gains nothing.
    const char* wanted = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool software = wanted && std::strcmp(wanted, "software") == 0;
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!software) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        err_ << "pelita: nothing to draw with: " << SDL_GetError() << '\n';
        return false;
    }

    WorldConfig config{setup_.assets, dataFolder(options_)};
    world_ = std::make_unique<World>(config);
    world_->log().addSink([this](LogLevel level, const std::string& line) {
        err_ << (level == LogLevel::Error ? "error: " : "") << line << '\n';
    });
    library_ = std::make_unique<SceneLibrary>(setup_.assets);
    library_->attach(*world_);
    if (options_.seed) world_->random().seed(*options_.seed);
    textures_ = std::make_unique<TextureCache>(renderer_, setup_.assets, world_->log());
    draw_ = std::make_unique<Renderer>(renderer_, *textures_);
    audio_ = std::make_unique<Audio>(*world_, setup_.assets);
    input_ = std::make_unique<InputMapper>(*world_);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    input_->setWindowSize(w, h);

    world_->loadScene(firstScene(options_, setup_.assets));
    running_ = true;
    return true;
}

void Player::suspend() {
    audio_->pause();
    world_->store().flush();
}

void Player::wake() { audio_->resume(); }

void Player::handle(const SDL_Event& e) {
    const bool before = suspended();
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            running_ = false;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            background_ = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            background_ = false;
            break;
        case SDL_RENDER_DEVICE_RESET:
            textures_->clear();  // the old textures are gone with the device
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_HIDDEN:
                    hidden_ = true;
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                    hidden_ = false;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimised_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Another window in front is no reason to stop the music (with focus following
                    // the mouse it would freeze the game), but the app may be closed from here.
                    world_->store().flush();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    // The mapper also sees window events: a resize changes the mapping of what follows. While
    // away, moves would only pile up; presses and releases still count, so no drag is left hanging.
    const bool move = e.type == SDL_MOUSEMOTION || e.type == SDL_FINGERMOTION;
    if (!(before && move)) input_->handle(e);
    if (!before && suspended()) suspend();
    if (before && !suspended()) wake();
    // The app may be stopped for good while in the background: the store is saved first.
    if (!running_) world_->store().flush();
}

void Player::frame(Ticks dt) {
    world_->frame(dt);
    draw_->draw(*world_);
    SDL_RenderPresent(renderer_);
    ++presented_;
    if (setup_.maxFrames && presented_ >= setup_.maxFrames) running_ = false;
    // Sound is opened once the first picture is up: nothing on the first frame waits for it
    // (and a run that ends here needs none).
    if (presented_ == 1 && running_) audio_->open();
}

int Player::run() {
    if (!running_ && !open()) return 1;
    Uint64 last = microsNow();
    Ticks allowance = kLongestStep;
    bool firstFrame = true;
    while (running_) {
        SDL_Event e;
        // A run of a fixed number of frames draws each one; the game itself sleeps when idle.
        const bool busy = !suspended() && (firstFrame || setup_.maxFrames > 0 || world_->moving());
        if (busy) {
            while (SDL_PollEvent(&e)) handle(e);
        } else {
            // Nothing moves: sleep until input comes or the next routine is due.
            int timeout = -1;
            if (!suspended())
                if (auto wake = world_->nextWakeTicks())
                    timeout = static_cast<int>(std::clamp<Ticks>((*wake - world_->now() + 999) / 1000, 0, 60'000));
            const bool got = timeout < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout);
            if (got) {
                handle(e);
                while (SDL_PollEvent(&e)) handle(e);
            }
            // The sleep was meant: game time catches up with it (routines count real seconds).
            if (timeout > 0) allowance = kLongestStep + static_cast<Ticks>(timeout) * 1000;
        }
        if (!running_) break;
        if (suspended()) {
            wasSuspended_ = true;
            continue;
        }
        const Uint64 start = microsNow();
        Ticks dt = static_cast<Ticks>(start - last);
        if (wasSuspended_) dt = 0;  // time away does not count
        wasSuspended_ = false;
        dt = std::clamp<Ticks>(dt, 0, allowance);
        allowance = kLongestStep;
        last = start;
        frame(firstFrame ? 0 : dt);
        firstFrame = false;
        if (running_ && world_->moving()) {
            const Uint64 spent = microsNow() - start;
            if (spent < kFrameMicros) SDL_Delay(static_cast<Uint32>((kFrameMicros - spent) / 1000));
        }
    }
    world_->store().flush();
    world_->log().flush();
    return 0;
}

int runPlayer(const Options& options, const std::string& assets, std::ostream& err, std::uint64_t maxFrames) {
    Player player(options, Player::Setup{assets, maxFrames}, err);
    if (!player.open()) return 1;
    return player.run();
}

}  // namespace pelita
