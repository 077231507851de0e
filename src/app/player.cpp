#include "app/player.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstring>
#include <filesystem>

#include "app/packed_files.h"
#include "app/real_steps.h"
#include "platform/engine/component_kind.h"
#include "platform/store.h"

namespace pelita {

namespace {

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

/// The fastest a keyframed value changes, per second.
float fastest(const std::vector<Keyframe>& keys) {
    float most = 0;
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (const double span = keys[i].time - keys[i - 1].time; span > 0)
            most = std::max(most, static_cast<float>(std::abs(keys[i].value - keys[i - 1].value) / span));
    return most;
}

/// How fast, in logical pixels a second, the looping state of an animation moves its object at
/// most: its offsets, its way along its reach and the edge of its picture as it scales.
float loopSpeed(const ObjectData& o, const AnimationState& s) {
    const float reach = std::hypot(o.animation->reach.x, o.animation->reach.y);
    const float size = std::max(o.size.x, o.size.y) > 0 ? std::max(o.size.x, o.size.y) * o.scale : 100.0f;
    return std::max(fastest(s.x), fastest(s.y)) + fastest(s.along) * reach + fastest(s.scale) * size / 2;
}

}  // namespace

bool Player::onlyDecorationsMove(const World& world) {
    if (world.loadPending() || world.input().pending() || world.input().busy()) return false;
    const Ticks now = world.now();
    bool loops = false, other = false;
    world.visit([&](const SceneObject& handle, int) {
        const ObjectData* o = other ? nullptr : world.get(handle.id());
        if (!o) return;
        for (const ComponentKind* kind : componentKinds()) {
            if (!kind->moving || !kind->moving(*o, now)) continue;
            if (kind->movesOnlyWhenShown && !world.activeInHierarchy(handle.id())) continue;
            const AnimationState* state = o->animation && std::strcmp(kind->key, "animation") == 0 &&
                                                  o->animation->current >= 0 &&
                                                  o->animation->current < static_cast<int>(o->animation->states.size())
                                              ? &o->animation->states[static_cast<std::size_t>(o->animation->current)]
                                              : nullptr;
            // A hand that shows the way from a piece to its place crosses the board in a
            // second: at the slow rate it would jump. Only slow loops are decorations.
            const bool slow = state && state->loop && loopSpeed(*o, *state) <= kDecorationSpeed;
            (slow ? loops : other) = true;
        }
    });
    return loops && !other;
}

Uint64 Player::frameGap() const {
    if (draw_ && draw_->animating()) return kFrameMicros;
    return game_ && onlyDecorationsMove(world()) ? kDecorationFrameMicros : kFrameMicros;
}

std::filesystem::path Player::rasterFolder(const Options& options) {
    namespace fs = std::filesystem;
    // A folder given for the game's data holds its rasters too.
    if (!options.dataDir.empty()) return dataFolder(options) / "rasters";
#ifdef __ANDROID__
    return dataFolder(options) / "rasters";
#else
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return fs::path(xdg) / "pelita" / "rasters";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".cache" / "pelita" / "rasters";
    return dataFolder(options) / "rasters";
#endif
}

std::string Player::firstScene(const Options& options, const FileSource& files) {
    if (options.sceneGiven) return options.scene;
    if (files.kind("scenes/splash.json") == FileKind::File) return "splash";
    return "hewan1";
}

Player::Player(const Options& options, Setup setup, std::ostream& err)
    : options_(options), setup_(std::move(setup)), err_(err) {}

Player::~Player() {
    if (game_) {
        world().store().flush();
        world().log().flush();
    }
    audio_.reset();
    input_.reset();
    draw_.reset();
    textures_.reset();  // textures belong to the renderer: before it goes
    rasters_.reset();   // writes what is still queued
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    game_.reset();
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace {

void keepBigBlocksApart() {
#ifdef __GLIBC__
    // Pictures come and go a few MB at a time. By default glibc raises its threshold for giving
    // big blocks their own pages once the first such block is freed, and keeps every later one
    // in its heap, where the holes they leave are not handed back: memory would grow with each
    // scene. A fixed threshold keeps each big block apart and returns it to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace

bool Player::open() {
    keepBigBlocksApart();
    // A refused build opens no window at all.
    if (!buildGame() || !openWindow() || !openRenderer()) return false;
    attachDrawing();
    // The first scene may ask for a video; its decoder waits for the first picture.
    firstPictureHold_.emplace();
    game_->start();
    running_ = true;
    return true;
}

bool Player::buildGame() {
    GameSetup setup{setup_.files, dataFolder(options_)};
    setup.seed = options_.seed;
    setup.console = consoleSink(err_);
    // A real network answers from its own thread whenever it likes; so does the desktop's.
    setup.advert = setup_.advert ? setup_.advert()
                                 : std::make_unique<advert::DesktopService>(advert::DesktopService::Answers::OwnThread);
    setup.scene = firstScene(options_, *setup_.files);
    setup.registry = setup_.registry;
    std::string why;
    game_ = Game::build(std::move(setup), why);
    if (!game_) err_ << "pelita: " << why << '\n';
    return game_ != nullptr;
}

bool Player::openWindow() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // The game is drawn for a wide screen: a phone keeps it sideways.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        err_ << "pelita: no window: " << SDL_GetError() << '\n';
        return false;
    }
    sdlStarted_ = true;

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __ANDROID__
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#endif
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Pelita", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                               options_.height, flags);
    if (!window_) err_ << "pelita: no window: " << SDL_GetError() << '\n';
    return window_ != nullptr;
}

bool Player::openRenderer() {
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
    if (!renderer_) err_ << "pelita: nothing to draw with: " << SDL_GetError() << '\n';
    return renderer_ != nullptr;
}

void Player::attachDrawing() {
    rasters_ = std::make_unique<RasterStore>(rasterFolder(options_), world().log());
    textures_ = std::make_unique<TextureCache>(renderer_, setup_.files, world().log(), TextureCache::kDefaultBudget,
                                               rasters_.get());
    draw_ = std::make_unique<Renderer>(renderer_, *textures_);
    audio_ = std::make_unique<Audio>(world());
    input_ = std::make_unique<InputMapper>(world());
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    input_->setWindowSize(w, h);
}

void Player::suspend() {
    audio_->pause();
    world().store().flush();
}

void Player::wake() { audio_->resume(); }

void Player::handle(const SDL_Event& e) {
    const bool before = suspended();
    if (e.type == SDL_WINDOWEVENT)
        handleWindow(e.window);
    else
        handleApp(e);
    passToInput(e, before);
    if (!before && suspended()) suspend();
    if (before && !suspended()) wake();
    // The app may be stopped for good while in the background: the store is saved first.
    if (!running_) world().store().flush();
}

void Player::handleApp(const SDL_Event& e) {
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
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) toggleFullscreen();
            break;
        case SDL_RENDER_DEVICE_RESET:
            textures_->clear();  // the old textures are gone with the device
            draw_->invalidate();
            break;
        case SDL_RENDER_TARGETS_RESET:
            draw_->invalidate();
            break;
        default:
            break;
    }
}

void Player::handleWindow(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_HIDDEN:
            hidden_ = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            hidden_ = false;
            redraw_ = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimised_ = false;
            redraw_ = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            redraw_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Another window in front is no reason to stop the music (with focus following the
            // mouse it would freeze the game), but the app may be closed from here.
            world().store().flush();
            break;
        default:
            break;
    }
}

void Player::passToInput(const SDL_Event& e, bool wasSuspended) {
    // The mapper also sees window events: a resize changes the mapping of what follows. While
    // away, moves would only pile up; presses and releases still count, so no drag is left hanging.
    const bool move = e.type == SDL_MOUSEMOTION || e.type == SDL_FINGERMOTION;
    if (!(wasSuspended && move)) input_->handle(e);
}

void Player::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        world().log().error(std::string("cannot switch the screen mode: ") + SDL_GetError());
}

void Player::frame(Ticks dt) {
    world().frame(dt);
    audio_->afterFrame();
    if (world().quitRequested()) running_ = false;
    // Its picture would be replaced straight away by the next scene's first frame. Only once
    // in a row, so a scene that asks for a scene as it starts is still seen.
    if (world().loadPending() && !skippedLast_) {
        skippedLast_ = true;
    } else {
        skippedLast_ = false;
        // A run of a fixed number of frames draws each one: it measures the drawing.
        const bool drew = draw_->draw(world(), !redraw_ && setup_.maxFrames == 0);
        if (drew) present();
    }
    if (setup_.afterFrame) setup_.afterFrame(*this);
}

void Player::present() {
    // Drawn in part on the window's own pixels: only those parts go to the screen.
    const auto& parts = draw_->drawnRegions();
    if (draw_->drewPart()) {
        SDL_RenderFlush(renderer_);
        // A window that lost its pixels on the way is drawn whole next time.
        if (SDL_UpdateWindowSurfaceRects(window_, parts.data(), static_cast<int>(parts.size())) != 0)
            draw_->invalidate();
    } else {
        SDL_RenderPresent(renderer_);
    }
    redraw_ = false;
    ++presented_;
    if (setup_.maxFrames && presented_ >= setup_.maxFrames) running_ = false;
    // Sound is opened once the first picture is up: nothing on the first frame waits for it
    // (and a run that ends here needs none).
    if (presented_ == 1 && running_) {
        audio_->open();
        firstPictureHold_.reset();
    }
    // New rasters go to disk once the picture is up, so writing them never delays it.
    rasters_->flush();
}

int Player::run() {
    if (!running_ && !open()) return 1;
    RealSteps steps;
    while (running_) {
        SDL_Event e;
        // A run of a fixed number of frames draws each one; the game itself sleeps when idle.
        const bool busy =
            !suspended() && (steps.first() || setup_.maxFrames > 0 || world().moving() || draw_->animating());
        if (busy) {
            while (SDL_PollEvent(&e)) handle(e);
        } else {
            // Nothing moves: sleep until input comes or the next routine is due.
            int timeout = -1;
            if (!suspended())
                if (auto wake = world().nextWakeTicks())
                    timeout = static_cast<int>(std::clamp<Ticks>((*wake - world().now() + 999) / 1000, 0, 60'000));
            const bool got = timeout < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout);
            if (got) {
                handle(e);
                while (SDL_PollEvent(&e)) handle(e);
            }
            // The sleep was meant: game time catches up with it (routines count real seconds).
            if (timeout > 0) steps.sleeping(static_cast<Ticks>(timeout) * 1000);
        }
        if (!running_) break;
        if (suspended()) {
            steps.suspended();
            continue;
        }
        const Uint64 start = microsNow();
        frame(steps.next(start));
        if (running_ && (world().moving() || draw_->animating()) && !world().loadPending()) {
            const Uint64 gap = frameGap(), spent = microsNow() - start;
            if (spent < gap && gap > kFrameMicros) {
                // A long wait between slow poses ends at once when a touch comes, and no later
                // than a routine or a sound is due.
                Uint64 wait = gap - spent;
                if (const auto due = world().nextWakeTicks())
                    wait = std::min<Uint64>(wait, static_cast<Uint64>(std::max<Ticks>(0, *due - world().now())));
                if (SDL_WaitEventTimeout(&e, static_cast<int>(wait / 1000))) handle(e);
            } else if (spent < gap) {
                SDL_Delay(static_cast<Uint32>((gap - spent) / 1000));
            }
        }
    }
    world().store().flush();
    world().log().flush();
    return 0;
}

int runPlayer(const Options& options, const std::string& assets, std::ostream& err, std::uint64_t maxFrames) {
    std::string why;
    const std::optional<GameFiles> files = gameFilesFor(options, assets, why);
    if (!files) {
        err << "pelita: " << why << '\n';
        return 1;
    }
    Player player(options, Player::Setup{*files, maxFrames}, err);
    if (!player.open()) return 1;
    return player.run();
}

}  // namespace pelita
