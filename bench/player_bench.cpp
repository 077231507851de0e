// Figures for the windowed player, each beside a bare SDL2 program (bare_sdl) that opens the
// same window and draws the same pictures and text with SDL alone, in the same run:
//   - cold start: from launching the program to its first presented frame and a clean exit
//     (--frames 1), with the rasters kept on disk and the intro seen by an earlier start, and
//     on a first start (which also gets the intro ready);
//   - peak memory of that run and of an animal board's first frame, and the memory after one
//     and after ten laps of ten scenes;
//   - a finished word board left for a minute: memory at 5 s and at 65 s;
//   - textures made per steady frame, over every shipped scene;
//   - the busy word-board frame (a finished board: its panel, pulsing star, word and picture):
//     step, draw and present in the window;
//   - CPU over 10 s, from 10 s after the start, on the splash, on an animal board and on a
//     finished word board (all threads, from the kernel's run-time counts); and on two word
//     boards waiting for a child, from 1 s to 11 s while their looping decorations move and
//     from 12 s to 22 s when they rest;
//   - a tap on a button that changes the scene, to that scene's first frame on screen;
//   - scene build time from 10 to 10,000 plain and bound objects;
//   - the programs' sizes.
// The bare program draws what the game drew: this program writes the game's frames down as
// drawing calls (see bare_sdl.cpp) and hands them over.
//
// A program that prints figures, not a test. It takes about two minutes. Run it under a display
// with the software renderer, the way the figures were taken:
//   xvfb-run -a ./player_bench [ASSETS]
// It sets SDL_RENDER_DRIVER=software and SDL_AUDIODRIVER=dummy for both programs. It also runs
// the player itself, as `player_bench --child MODE ...`, where a measurement needs to reach in.

#include <SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/player.h"
#include "app/renderer.h"
#include "app/texture_cache.h"
#include "many_objects.h"
#include "platform/components.h"
#include "platform/engine/world.h"
#include "platform/record/replay.h"
#include "platform/scene/scene_library.h"
#include "platform/video/module_hold.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Figures = std::map<std::string, double>;

constexpr pelita::Ticks kStep = pelita::kTicksPerSecond / 60;

// The ten scenes of a lap: menus, word boards, animal boards, the memory game, the quiz and
// a number board.
const std::vector<std::string> kLap = {"main",   "belajar", "kata-apel", "kata-bola", "bermain",
                                       "hewan1", "hewan2",  "pasangan",  "kuis",      "angka5"};

// The first two letters of kata-apel finish it.
const char* const kFinishApel = R"({"frame": 10, "type": "drag", "from": "Board/huruf1", "to": "Board/huruf1item"})"
                                "\n"
                                R"({"frame": 30, "type": "drag", "from": "Board/huruf2", "to": "Board/huruf2item"})"
                                "\n";

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// ---------------------------------------------------------------------------------------------
// Other processes

struct Exit {
    double seconds = 0;  // launch to exit
    long peakKb = 0;     // maximum resident set
    double cpuSeconds = 0;
    Figures figures;  // "name value" lines it printed
};

struct Child {
    pid_t pid = 0;
    int out = -1;  // its standard output
    Clock::time_point started;
};

Child launch(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    Child c;
    c.started = Clock::now();
    if (posix_spawn(&c.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(args[0].c_str());
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    c.out = pipeFds[0];
    return c;
}

long statusKb(const std::string& pid, const std::string& field) {
    std::ifstream in(fs::path("/proc") / pid / "status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return 0;
}

Exit reap(Child& c) {
    // The kernel's ru_maxrss of a spawned child starts from its parent's memory at the exec (the
    // two share it until then), so it says this benchmark's size, not the child's. The child's
    // own high-water mark (VmHWM) starts afresh with its program: watch it until the child ends.
    std::atomic<bool> ended{false};
    std::atomic<long> peak{0};
    std::thread watch([&] {
        const std::string pid = std::to_string(c.pid);
        while (!ended.load()) {
            peak = std::max(peak.load(), statusKb(pid, "VmHWM"));
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(c.out, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    close(c.out);
    // Waited for without reaping it, so the watcher's looks never fall on another process that
    // took its number.
    siginfo_t info{};
    waitid(P_PID, static_cast<id_t>(c.pid), &info, WEXITED | WNOWAIT);
    ended = true;
    watch.join();
    int status = 0;
    rusage use{};
    wait4(c.pid, &status, 0, &use);
    Exit e;
    e.seconds = std::chrono::duration<double>(Clock::now() - c.started).count();
    e.peakKb = peak.load() > 0 ? peak.load() : use.ru_maxrss;
    e.cpuSeconds = static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                   static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "warning: %s ended badly\n", "child");
    std::istringstream lines(text);
    for (std::string name; lines >> name;) lines >> e.figures[name];
    return e;
}

/// A figure the program printed; 0 when it printed none.
double fig(const Exit& e, const char* name) {
    const auto it = e.figures.find(name);
    return it == e.figures.end() ? 0 : it->second;
}

Exit runToEnd(const std::vector<std::string>& args) {
    Child c = launch(args);
    return reap(c);
}

/// CPU time of every thread of a process so far, in seconds, from /proc/PID/task/*/schedstat.
double threadsCpu(pid_t pid) {
    double total = 0;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        double ns = 0;
        if (in >> ns) total += ns / 1e9;
    }
    return total;
}

// ---------------------------------------------------------------------------------------------
// The game's frames written down for the bare program

std::string byteList(const std::array<std::uint8_t, 4>& c) {
    return std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) + " " + std::to_string(c[3]);
}

std::string rect(const pelita::DrawOp& op) {
    char b[96];
    std::snprintf(b, sizeof b, "%.2f %.2f %.2f %.2f", static_cast<double>(op.x), static_cast<double>(op.y),
                  static_cast<double>(op.w), static_cast<double>(op.h));
    return b;
}

/// The last frame drawn, as bare_sdl reads it. Particles are left out: bare_sdl has none.
void writeFrame(const pelita::Renderer& r, const pelita::TextureCache& cache, const fs::path& file) {
    std::ofstream out(file);
    for (const pelita::DrawOp& op : r.lastFrame()) {
        using K = pelita::DrawOp::Kind;
        if (op.kind == K::Clear) {
            out << "clear " << byteList(op.colour) << '\n';
        } else if (op.kind == K::Fill || op.kind == K::Outline) {
            out << (op.kind == K::Fill ? "fill " : "outline ") << rect(op) << ' ' << byteList(op.colour) << '\n';
        } else if (op.kind == K::Copy) {
            const std::string what = cache.describe(op.serial);
            if (what.empty()) continue;
            const std::string tail = rect(op) + " " + byteList(op.colour) + " " + std::to_string(op.blend);
            if (what.rfind("text ", 0) == 0) {
                std::string words = cache.describedText(op.serial);
                for (std::size_t at; (at = words.find('\n')) != std::string::npos;) words.replace(at, 1, "\\n");
                out << what << ' ' << tail << ' ' << words << '\n';
            } else {
                out << what << ' ' << tail << '\n';
            }
        }
    }
}

pelita::Replay replayOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> problems;
    pelita::Replay r = pelita::Replay::parse(in, problems);
    for (const auto& p : problems) std::fprintf(stderr, "replay: %s\n", p.c_str());
    return r;
}

/// A scene played in this process and drawn by the software renderer at 1280x720.
struct Headless {
    explicit Headless(const fs::path& assets) : world(pelita::WorldConfig{assets, std::nullopt}), library(assets) {
        library.attach(world);
        world.random().seed(1);
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
        sdl = SDL_CreateSoftwareRenderer(surface);
        cache = std::make_unique<pelita::TextureCache>(sdl, assets, world.log());
        renderer = std::make_unique<pelita::Renderer>(sdl, *cache);
    }
    ~Headless() {
        renderer.reset();
        cache.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    void play(const std::string& scene, int frames, const std::string& replayText = "") {
        pelita::Replay replay = replayOf(replayText);
        world.loadScene(scene);
        for (int f = 0; f < frames; ++f) {
            replay.feed(world, static_cast<std::uint64_t>(f));
            world.frame(f == 0 ? 0 : kStep);
            renderer->draw(world);
        }
    }
    pelita::World world;
    pelita::SceneLibrary library;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<pelita::TextureCache> cache;
    std::unique_ptr<pelita::Renderer> renderer;
};

fs::path frameOf(const fs::path& assets, const fs::path& folder, const std::string& scene, int frames,
                 const std::string& replayText = "") {
    Headless h(assets);
    h.play(scene, frames, replayText);
    const fs::path file = folder / (scene + "-" + std::to_string(frames) + ".txt");
    writeFrame(*h.renderer, *h.cache, file);
    return file;
}

// ---------------------------------------------------------------------------------------------
// The player, run in a process of its own (this program again, with --child)

pelita::Options playerOptions(const std::string& scene, const std::string& data) {
    pelita::Options o;
    o.scene = scene;
    o.sceneGiven = true;
    o.dataDir = data;
    return o;
}

long ownKb(const char* field) { return statusKb("self", field); }

/// The finished word board, frame after frame, timed: step, draw and present.
int childBusy(const std::string& assets, const std::string& data, const std::string& listFile) {
    pelita::Player p(playerOptions("kata-apel", data), pelita::Player::Setup{fs::path(assets), 1'000'000}, std::cerr);
    if (!p.open()) return 1;
    pelita::Replay replay = replayOf(kFinishApel);
    std::vector<double> ms;
    std::uint64_t madeBefore = 0;
    for (int f = 0; f <= 600; ++f) {
        for (SDL_Event e; SDL_PollEvent(&e);) p.handle(e);
        replay.feed(p.world(), static_cast<std::uint64_t>(f));
        if (f == 300) madeBefore = p.textures().created();
        const auto t0 = Clock::now();
        p.frame(f == 0 ? 0 : kStep);
        if (f > 300) ms.push_back(msSince(t0));
    }
    const bool finished = p.world().find("Board/feed_benar").shown();
    writeFrame(p.renderer(), p.textures(), listFile);
    std::printf("frame_ms %.4f\nmade_per_frame %.4f\nfinished %d\n", median(ms),
                static_cast<double>(p.textures().created() - madeBefore) / static_cast<double>(ms.size()),
                finished ? 1 : 0);
    return 0;
}

/// Ten laps of the ten scenes, 20 frames each, every frame drawn; the memory after the first
/// lap and the last.
int childLaps(const std::string& assets, const std::string& data) {
    pelita::Player p(playerOptions(kLap.front(), data), pelita::Player::Setup{fs::path(assets), 1'000'000}, std::cerr);
    if (!p.open()) return 1;
    long lap1 = 0;
    bool first = true;
    for (int lap = 0; lap < 10; ++lap) {
        for (const std::string& scene : kLap) {
            if (!first) p.world().loadScene(scene);
            for (int f = 0; f < 20; ++f) {
                for (SDL_Event e; SDL_PollEvent(&e);) p.handle(e);
                p.frame(first ? 0 : kStep);
                first = false;
            }
        }
        if (lap == 0) lap1 = ownKb("VmRSS");
    }
    std::printf("rss_lap1_kb %ld\nrss_end_kb %ld\npeak_kb %ld\n", lap1, ownKb("VmRSS"), ownKb("VmHWM"));
    return 0;
}

std::atomic<long> rssAt5{0}, rssAt65{0};

Uint32 sampleMemory(Uint32, void* which) {
    const bool last = which != nullptr;
    (last ? rssAt65 : rssAt5) = ownKb("VmRSS");
    if (last) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    return 0;
}

/// The word board finished in the first second, then left alone in the real loop for a minute.
int childFinished(const std::string& assets, const std::string& data) {
    pelita::Replay replay = replayOf(kFinishApel);
    bool finished = false;
    pelita::Player::Setup setup{fs::path(assets), 0, [&](pelita::Player& p) {
                                    replay.feed(p.world(), p.world().frameCount());
                                    if (!finished) finished = p.world().find("Board/feed_benar").shown();
                                }};
    pelita::Player p(playerOptions("kata-apel", data), setup, std::cerr);
    if (!p.open() || SDL_InitSubSystem(SDL_INIT_TIMER) != 0) return 1;
    SDL_AddTimer(5'000, sampleMemory, nullptr);
    static int last = 1;
    SDL_AddTimer(65'000, sampleMemory, &last);
    const int code = p.run();
    std::printf("rss_5s_kb %ld\nrss_65s_kb %ld\nfinished %d\n", rssAt5.load(), rssAt65.load(), finished ? 1 : 0);
    return code;
}

struct Tap {
    std::atomic<int> x{0}, y{0};
    std::atomic<bool> armed{false}, waiting{false};
    std::atomic<std::int64_t> at{0};  // when the tap was made, in microseconds of Clock
};
Tap tap;

std::int64_t microsNow() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

Uint32 tapTimer(Uint32 interval, void*) {
    if (!tap.armed || tap.waiting) return interval;
    tap.waiting = true;
    tap.at = microsNow();
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = tap.x;
        e.button.y = tap.y;
        SDL_PushEvent(&e);
    }
    return interval;
}

/// In the real loop, from the main menu: a timer taps the button to the word menu, and there the
/// button back, 20 times; each time from the tap to the new scene's first frame on screen.
int childTap(const std::string& assets, const std::string& data) {
    std::vector<double> tapMs, loadMs;
    std::string shownScene;
    std::uint64_t presented = 0;
    std::int64_t lastFrameEnd = microsNow();
    pelita::Player::Setup setup{fs::path(assets), 0, [&](pelita::Player& p) {
                                    const std::int64_t now = microsNow();
                                    const std::string& scene = p.world().sceneName();
                                    if (p.framesPresented() > presented && scene != shownScene) {
                                        if (tap.waiting && !shownScene.empty()) {
                                            tapMs.push_back(static_cast<double>(now - tap.at) / 1000);
                                            loadMs.push_back(static_cast<double>(now - lastFrameEnd) / 1000);
                                            tap.waiting = false;
                                        }
                                        shownScene = scene;
                                        const char* button = scene == "main" ? "Menu/belajar/Kata" : "Kembali";
                                        const pelita::Vec2 at =
                                            p.input().fit().toOutput(p.world().find(button).position().xy());
                                        tap.x = static_cast<int>(at.x);
                                        tap.y = static_cast<int>(at.y);
                                        tap.armed = true;
                                    }
                                    presented = p.framesPresented();
                                    if (tapMs.size() >= 20) {
                                        SDL_Event quit{};
                                        quit.type = SDL_QUIT;
                                        SDL_PushEvent(&quit);
                                    }
                                    lastFrameEnd = microsNow();
                                }};
    pelita::Player p(playerOptions("main", data), setup, std::cerr);
    if (!p.open() || SDL_InitSubSystem(SDL_INIT_TIMER) != 0) return 1;
    const SDL_TimerID timer = SDL_AddTimer(400, tapTimer, nullptr);
    static int giveUp = 1;
    SDL_AddTimer(30'000, sampleMemory, &giveUp);  // a tap that changes nothing must not hang the run
    const int code = p.run();
    SDL_RemoveTimer(timer);
    std::printf("tap_ms %.3f\nload_frame_ms %.3f\ntaps %zu\n", median(tapMs), median(loadMs), tapMs.size());
    return code;
}

/// The shared libraries mapped into this process, and whether the video module is among them.
std::pair<int, bool> ownLibraries() {
    std::ifstream in("/proc/self/maps");
    std::set<std::string> libraries;
    for (std::string line; std::getline(in, line);) {
        const std::size_t path = line.find('/');
        if (path != std::string::npos && line.find(".so", path) != std::string::npos)
            libraries.insert(line.substr(path));
    }
    bool module = false;
    for (const std::string& l : libraries) module |= l.find("pelita_ffmpeg") != std::string::npos;
    return {static_cast<int>(libraries.size()), module};
}

/// A start in the real loop from the splash, with the data folder it is given (empty: a first
/// start, which gets the intro ready; with the intro seen: a later one without rasters). At the
/// first present: the memory, the libraries and threads, and whether the video module is mapped;
/// then when the splash's intro got ready, whether it plays as the intro's scene comes, and the
/// memory up to the menu. The player lets the module load as its first picture goes up; a hold
/// of this program's own keeps it back the few microseconds these figures take to read.
int childFirst(const std::string& assets, const std::string& data) {
    const auto t0 = Clock::now();
    pelita::video::ModuleHold measuring;
    bool first = false, intro = false;
    double readyMs = -1;
    long introRss = 0;
    pelita::Player::Setup setup{fs::path(assets), 0, [&](pelita::Player& p) {
                                    pelita::World& w = p.world();
                                    if (!first && p.framesPresented() > 0) {
                                        first = true;
                                        const auto [libraries, module] = ownLibraries();
                                        std::printf("first_ms %.3f\nfirst_hwm_kb %ld\nfirst_rss_kb %ld\n", msSince(t0),
                                                    ownKb("VmHWM"), ownKb("VmRSS"));
                                        std::printf("first_libraries %d\nfirst_module %d\nfirst_threads %ld\n",
                                                    libraries, module ? 1 : 0, ownKb("Threads"));
                                        measuring.letGo();
                                    }
                                    if (w.sceneName() == "splash" && readyMs < 0)
                                        if (const pelita::SceneObject v = w.find("Video"); v && v.video().isPrepared())
                                            readyMs = msSince(t0);
                                    if (w.sceneName() == "intro" && !w.loadPending()) {
                                        if (!intro) {
                                            intro = true;
                                            const pelita::SceneObject layar = w.find("Layar");
                                            std::printf("intro_ms %.3f\nintro_playing %d\n", msSince(t0),
                                                        layar && layar.video().isPlaying() ? 1 : 0);
                                        }
                                        introRss = std::max(introRss, ownKb("VmRSS"));
                                    }
                                    if (w.sceneName() == "main" || msSince(t0) > 15'000) {
                                        SDL_Event quit{};
                                        quit.type = SDL_QUIT;
                                        SDL_PushEvent(&quit);
                                    }
                                }};
    pelita::Player p(playerOptions("splash", data), setup, std::cerr);
    if (!p.open()) return 1;
    const int code = p.run();
    std::printf("ready_ms %.3f\nintro_rss_kb %ld\npeak_kb %ld\n", readyMs, introRss, ownKb("VmHWM"));
    return code;
}

int child(int argc, char** argv) {
    const std::string mode = argc > 2 ? argv[2] : "";
    const std::string assets = argc > 3 ? argv[3] : "", data = argc > 4 ? argv[4] : "";
    if (mode == "busy" && argc > 5) return childBusy(assets, data, argv[5]);
    if (mode == "laps") return childLaps(assets, data);
    if (mode == "finished") return childFinished(assets, data);
    if (mode == "tap") return childTap(assets, data);
    if (mode == "first") return childFirst(assets, data);
    std::fprintf(stderr, "unknown child mode '%s'\n", mode.c_str());
    return 2;
}

// ---------------------------------------------------------------------------------------------
// Measured in this process

/// What the last frame showed: each picture by its file and each text by its words.
std::set<std::string> shown(const pelita::Renderer& r, const pelita::TextureCache& cache) {
    std::set<std::string> out;
    for (const pelita::DrawOp& op : r.lastFrame()) {
        const std::string what = cache.describe(op.serial);
        if (what.empty()) continue;
        out.insert(what.substr(0, what.find(' ', what.find(' ') + 1)) + " " + cache.describedText(op.serial));
    }
    return out;
}

/// Textures made per steady frame (one that shows nothing the frame before did not) of the
/// shipped scene that makes the most: over 60 frames after its first 30.
std::pair<double, std::string> worstSteadyScene(const fs::path& assets) {
    double worst = 0;
    std::string which;
    for (const std::string& scene : pelita::SceneLibrary(assets).sceneNames()) {
        Headless h(assets);
        h.play(scene, 30);
        std::set<std::string> before = shown(*h.renderer, *h.cache);
        int steady = 0;
        std::uint64_t made = 0;
        for (int f = 0; f < 60; ++f) {
            const std::uint64_t count = h.cache->created();
            h.world.frame(kStep);
            h.renderer->draw(h.world);
            std::set<std::string> now = shown(*h.renderer, *h.cache);
            if (std::includes(before.begin(), before.end(), now.begin(), now.end())) {
                ++steady;
                made += h.cache->created() - count;
            }
            before = std::move(now);
        }
        const double perFrame = steady > 0 ? static_cast<double>(made) / steady : 0;
        if (perFrame > worst || which.empty()) {
            worst = perFrame;
            which = scene;
        }
    }
    return {worst, which};
}

double buildMs(const fs::path& assets, const nlohmann::json& doc) {
    std::vector<double> ms;
    const int reps = doc["objects"].size() >= 10'000 ? 3 : doc["objects"].size() >= 1'000 ? 5 : 21;
    for (int r = 0; r < reps; ++r) {
        pelita::World world(pelita::WorldConfig{assets, std::nullopt});
        pelita::SceneReport report;
        const auto t0 = Clock::now();
        pelita::SceneLibrary::buildDocument(world, doc, report);
        ms.push_back(msSince(t0));
        if (!report.ok()) std::fprintf(stderr, "warning: %s\n", report.problems.front().c_str());
    }
    return median(ms);
}

// ---------------------------------------------------------------------------------------------
// The table

struct Row {
    std::string what, ours, theirs, ratio, aim;
};

std::string fmt(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

std::string ratio(double ours, double theirs) { return theirs > 0 ? fmt("%.2f", ours / theirs) : "-"; }

void print(const std::vector<Row>& rows) {
    std::printf("%-50s %-20s %-20s %-6s %s\n", "", "pelita", "bare_sdl", "ratio", "aim");
    for (const Row& r : rows)
        std::printf("%-50s %-20s %-20s %-6s %s\n", r.what.c_str(), r.ours.c_str(), r.theirs.c_str(), r.ratio.c_str(),
                    r.aim.c_str());
}

std::string cpuModel() {
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    return "unknown";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--child") return child(argc, argv);
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path here = self.parent_path();
    const fs::path assets = argc > 1 ? fs::path(argv[1]) : here.parent_path() / "assets";
    const std::string pelita = (here / "pelita").string(), bare = (here / "bare_sdl").string();
    if (!fs::exists(pelita) || !fs::exists(bare) || !fs::is_directory(assets / "scenes")) {
        std::fprintf(stderr, "needs pelita and bare_sdl beside this program and the assets folder (%s)\n",
                     assets.string().c_str());
        return 2;
    }
    if (!std::getenv("DISPLAY")) std::fprintf(stderr, "warning: no DISPLAY; run under xvfb-run -a\n");
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const fs::path work = fs::temp_directory_path() / ("pelita-bench-" + std::to_string(getpid()));
    const fs::path data = work / "data", lists = work / "frames";
    fs::create_directories(lists);
    auto game = [&](const std::string& scene, std::vector<std::string> extra, const fs::path& dataDir) {
        std::vector<std::string> a{pelita,          "--scene",    scene,           "--assets",
                                   assets.string(), "--data-dir", dataDir.string()};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    };
    auto yardstick = [&](std::vector<fs::path> frames, std::vector<std::string> extra) {
        std::vector<std::string> a{bare, assets.string()};
        for (const auto& f : frames) a.insert(a.end(), {"--list", f.string()});
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    };
    auto childOf = [&](const std::string& mode, std::vector<std::string> extra) {
        std::vector<std::string> a{self.string(), "--child", mode, assets.string(), data.string()};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    };
    std::vector<Row> rows;
    std::fprintf(stderr, "writing down the game's frames for bare_sdl...\n");
    const fs::path splashFrame = frameOf(assets, lists, "splash", 1);
    const fs::path boardFrame = frameOf(assets, lists, "hewan2", 30);
    const fs::path hintFrame = frameOf(assets, lists, "kata-a", 1), ringsFrame = frameOf(assets, lists, "kata-bola", 1);
    std::vector<fs::path> lapFrames;
    for (const std::string& s : kLap) lapFrames.push_back(frameOf(assets, lists, s, 20));
    const fs::path finishedFrame = lists / "kata-apel-finished.txt";

    // Cold start and peak memory: alternate the two programs, take the medians.
    std::fprintf(stderr, "cold starts...\n");
    constexpr int kRuns = 9;
    std::vector<double> gameStart, firstStart, bareStart, gamePeak, firstPeak, barePeak, boardPeak, bareBoardPeak;
    // A later start: the intro was seen by an earlier one, so the splash prepares no video (one
    // frame never reaches the intro, which is what marks it seen). The first starts prepare it.
    fs::create_directories(data);
    std::ofstream(data / "store.json") << "{\"intro_seen\": 1}\n";
    runToEnd(game("splash", {"--frames", "1"}, data));  // pays for the disk cache, and keeps the rasters
    runToEnd(game("hewan2", {"--frames", "1"}, data));
    runToEnd(yardstick({splashFrame}, {"--frames", "1"}));
    for (int i = 0; i < kRuns; ++i) {
        const Exit g = runToEnd(game("splash", {"--frames", "1"}, data));
        const Exit f = runToEnd(game("splash", {"--frames", "1"}, work / ("first-" + std::to_string(i))));
        const Exit b = runToEnd(yardstick({splashFrame}, {"--frames", "1"}));
        gameStart.push_back(g.seconds * 1000);
        firstStart.push_back(f.seconds * 1000);
        bareStart.push_back(b.seconds * 1000);
        gamePeak.push_back(static_cast<double>(g.peakKb) / 1024);
        firstPeak.push_back(static_cast<double>(f.peakKb) / 1024);
        barePeak.push_back(static_cast<double>(b.peakKb) / 1024);
        // A board's first frame: the game with its rasters on disk, the bare program drawing
        // the same pictures.
        boardPeak.push_back(static_cast<double>(runToEnd(game("hewan2", {"--frames", "1"}, data)).peakKb) / 1024);
        bareBoardPeak.push_back(static_cast<double>(runToEnd(yardstick({boardFrame}, {"--frames", "1"})).peakKb) /
                                1024);
    }
    rows.push_back({"cold start to first frame (splash)", fmt("%.1f ms", median(gameStart)),
                    fmt("%.1f ms", median(bareStart)), ratio(median(gameStart), median(bareStart)), "<= 1.30"});
    rows.push_back({"  the same on a first start (no rasters on disk)", fmt("%.1f ms", median(firstStart)),
                    fmt("%.1f ms", median(bareStart)), ratio(median(firstStart), median(bareStart)), ""});
    rows.push_back({"peak RSS at first frame", fmt("%.1f MB", median(gamePeak)), fmt("%.1f MB", median(barePeak)),
                    ratio(median(gamePeak), median(barePeak)), "<= 1.30"});
    rows.push_back({"  the same on an animal board (hewan2)", fmt("%.1f MB", median(boardPeak)),
                    fmt("%.1f MB", median(bareBoardPeak)), ratio(median(boardPeak), median(bareBoardPeak)), "<= 1.30"});

    // A first start in the real loop, beside the same start with the intro seen (neither has
    // rasters on disk), each with a fresh data folder; alternated. This program's own code and
    // libraries weigh some 7 MB more than pelita's, so the loop's figures are read against each
    // other; the figure beside bare_sdl's is pelita's own first start, from the runs above.
    std::fprintf(stderr, "first starts in the loop (about 7 s each)...\n");
    std::vector<double> firstHwm, seenHwm, firstMs, seenMs, readyMs, introRss, introPeak;
    int firstModule = 0, played = 0;
    double firstLibraries = 0, seenLibraries = 0;
    constexpr int kFirstRuns = 5;
    for (int i = 0; i < kFirstRuns; ++i) {
        const fs::path fresh = work / ("loop-first-" + std::to_string(i)),
                       seen = work / ("loop-seen-" + std::to_string(i));
        fs::create_directories(seen);
        std::ofstream(seen / "store.json") << "{\"intro_seen\": 1}\n";
        const Exit f = runToEnd({self.string(), "--child", "first", assets.string(), fresh.string()});
        const Exit s = runToEnd({self.string(), "--child", "first", assets.string(), seen.string()});
        firstHwm.push_back(fig(f, "first_hwm_kb") / 1024);
        seenHwm.push_back(fig(s, "first_hwm_kb") / 1024);
        firstMs.push_back(fig(f, "first_ms"));
        seenMs.push_back(fig(s, "first_ms"));
        firstModule += fig(f, "first_module") > 0;
        firstLibraries = fig(f, "first_libraries"), seenLibraries = fig(s, "first_libraries");
        played += fig(f, "intro_playing") > 0;
        readyMs.push_back(fig(f, "ready_ms") - fig(f, "first_ms"));
        introRss.push_back(fig(f, "intro_rss_kb") / 1024);
        introPeak.push_back(fig(f, "peak_kb") / 1024);
    }
    rows.push_back({"peak RSS at first frame, first start", fmt("%.1f MB", median(firstPeak)),
                    fmt("%.1f MB", median(barePeak)), ratio(median(firstPeak), median(barePeak)), "<= 1.50"});
    rows.push_back({"  in the loop, what the intro adds at first present",
                    fmt("%+.1f MB", median(firstHwm) - median(seenHwm)) + fmt(" (%.1f", median(firstHwm)) +
                        fmt(" - %.1f)", median(seenHwm)),
                    "-", "-", "about 0"});
    rows.push_back({"  first present after start: first; seen",
                    fmt("%.1f", median(firstMs)) + fmt("; %.1f ms", median(seenMs)), "-", "-", ""});
    rows.push_back({"  libraries mapped then: first; seen (video module)",
                    fmt("%.0f", firstLibraries) + fmt("; %.0f (", seenLibraries) +
                        (firstModule ? "in " + std::to_string(firstModule) + " of " + std::to_string(kFirstRuns)
                                     : std::string("none")) +
                        ")",
                    "-", "-", "none"});
    rows.push_back({"  intro ready after the first present; playing at 2 s",
                    fmt("%.0f ms", median(readyMs)) + fmt("; %.0f", played) + " of " + std::to_string(kFirstRuns), "-",
                    "-", "all (the splash ends at 2 s)"});
    rows.push_back({"  RSS while the intro plays; peak to the menu",
                    fmt("%.1f", median(introRss)) + fmt(" MB; %.1f MB", median(introPeak)), "-", "-", ""});

    // Ten laps of ten scenes.
    std::fprintf(stderr, "ten laps of ten scenes...\n");
    const Exit gameLaps = runToEnd(childOf("laps", {}));
    const Exit bareLaps = runToEnd(yardstick(lapFrames, {"--laps", "10", "--frames", "20"}));
    auto mb = [](const Exit& e, const char* key) { return fig(e, key) / 1024; };
    rows.push_back({"RSS after lap 1 -> after lap 10",
                    fmt("%.1f", mb(gameLaps, "rss_lap1_kb")) + fmt(" -> %.1f MB", mb(gameLaps, "rss_end_kb")),
                    fmt("%.1f", mb(bareLaps, "rss_lap1_kb")) + fmt(" -> %.1f MB", mb(bareLaps, "rss_end_kb")),
                    ratio(mb(gameLaps, "rss_end_kb"), mb(bareLaps, "rss_end_kb")), "within a few MB"});
    rows.push_back({"peak RSS over ten laps", fmt("%.1f MB", mb(gameLaps, "peak_kb")),
                    fmt("%.1f MB", mb(bareLaps, "peak_kb")), ratio(mb(gameLaps, "peak_kb"), mb(bareLaps, "peak_kb")),
                    "<= 1.50"});

    // The busy word-board frame, in the window: alternate the two programs, take the medians.
    std::fprintf(stderr, "the busy word-board frame...\n");
    std::vector<double> busyMs, bareBusyMs, busyMade;
    for (int i = 0; i < 5; ++i) {
        const Exit busy = runToEnd(childOf("busy", {finishedFrame.string()}));
        if (fig(busy, "finished") == 0) std::fprintf(stderr, "warning: the word board did not finish\n");
        busyMs.push_back(fig(busy, "frame_ms"));
        busyMade.push_back(fig(busy, "made_per_frame"));
        bareBusyMs.push_back(fig(runToEnd(yardstick({finishedFrame}, {"--frames", "301", "--time"})), "frame_ms"));
    }
    const auto [worst, worstScene] = worstSteadyScene(assets);
    rows.push_back({"textures made per steady frame (worst scene)",
                    fmt("%.2f", worst) + (worst > 0 ? " (" + worstScene + ")" : ""), "0", "-", "0"});
    rows.push_back({"  the finished word board, in the window",
                    fmt("%.2f", *std::max_element(busyMade.begin(), busyMade.end())), "0", "-", "0"});
    rows.push_back({"busy word-board frame (step, draw, present)", fmt("%.3f ms", median(busyMs)),
                    fmt("%.3f ms", median(bareBusyMs)), ratio(median(busyMs), median(bareBusyMs)), "<= 1.10"});

    // Tap to the next scene.
    std::fprintf(stderr, "taps...\n");
    const Exit gameTap = runToEnd(childOf("tap", {}));
    const Exit bareTap = runToEnd(yardstick({lapFrames[0], lapFrames[1]}, {"--taps", "20"}));
    const double frameCap = 1000.0 / 60;
    rows.push_back({"tap to the next scene's first frame", fmt("%.1f ms", fig(gameTap, "tap_ms")),
                    fmt("%.1f ms", fig(bareTap, "tap_ms")), ratio(fig(gameTap, "tap_ms"), fig(bareTap, "tap_ms")),
                    fmt("<= %.1f ms", frameCap + fig(gameTap, "load_frame_ms")) +
                        fmt(" (a frame + the load frame, %.1f ms)", fig(gameTap, "load_frame_ms"))});

    // Idle: all at once, CPU from 10 s to 20 s; the finished board stays for a minute.
    std::fprintf(stderr, "idle CPU and a minute on a finished word board (about 65 s)...\n");
    struct Watched {
        std::string what;
        Child child;
        double cpu0 = 0, cpu1 = 0;
        double moving0 = 0, moving1 = 0;  // 1 s and 11 s in: while its looping decorations move
    };
    std::vector<Watched> idle;
    // A data folder each: programs running side by side would write one store at once.
    idle.push_back({"splash", launch(game("splash", {}, work / "idle-splash"))});
    idle.push_back({"animal board", launch(game("hewan2", {}, work / "idle-board"))});
    idle.push_back({"finished word board", launch(childOf("finished", {}))});
    idle.push_back({"bare splash", launch(yardstick({splashFrame}, {}))});
    idle.push_back({"bare animal board", launch(yardstick({boardFrame}, {}))});
    idle.push_back({"bare finished word board", launch(yardstick({finishedFrame}, {}))});
    // Word boards waiting for a child: kata-a's question mark bobs, kata-bola's hands point and
    // its rings turn, for the first 10 s; then they rest.
    idle.push_back({"word board waiting (kata-a)", launch(game("kata-a", {}, work / "idle-hint"))});
    idle.push_back({"word board waiting (kata-bola)", launch(game("kata-bola", {}, work / "idle-rings"))});
    idle.push_back({"bare kata-a", launch(yardstick({hintFrame}, {}))});
    idle.push_back({"bare kata-bola", launch(yardstick({ringsFrame}, {}))});
    const auto idleStart = Clock::now();
    std::this_thread::sleep_until(idleStart + std::chrono::seconds(1));
    for (Watched& w : idle) w.moving0 = threadsCpu(w.child.pid);
    std::this_thread::sleep_until(idleStart + std::chrono::seconds(11));
    for (Watched& w : idle) w.moving1 = threadsCpu(w.child.pid);
    // Looping decorations rest 10 s after the last touch; the finished board's last touch comes
    // about 2 s in, so the 10 s measured start at 12 s.
    std::this_thread::sleep_until(idleStart + std::chrono::seconds(12));
    for (Watched& w : idle) w.cpu0 = threadsCpu(w.child.pid);
    std::this_thread::sleep_until(idleStart + std::chrono::seconds(22));
    for (Watched& w : idle) w.cpu1 = threadsCpu(w.child.pid);
    for (Watched& w : idle)
        if (w.what != "finished word board") {
            kill(w.child.pid, SIGTERM);  // SDL turns it into a quit event: the programs end cleanly
            reap(w.child);
        }
    auto percent = [&](std::size_t i) { return fmt("%.2f %%", 100.0 * (idle[i].cpu1 - idle[i].cpu0) / 10); };
    auto movingPercent = [&](std::size_t i) {
        return fmt("%.2f %%", 100.0 * (idle[i].moving1 - idle[i].moving0) / 10);
    };
    for (std::size_t i = 0; i < 3; ++i)
        rows.push_back({"idle CPU 12-22 s after start: " + idle[i].what, percent(i), percent(i + 3), "-", "<= 0.5 %"});
    for (std::size_t i = 6; i < 8; ++i) {
        rows.push_back({"idle CPU 1-11 s, hint moving: " + idle[i].what.substr(19), movingPercent(i),
                        movingPercent(i + 2), "-", "<= 2 %"});
        rows.push_back({"  12-22 s, still", percent(i), percent(i + 2), "-", "<= 0.5 %"});
    }
    const Exit minute = reap(idle[2].child);
    rows.push_back({"finished word board left a minute: RSS 5 s -> 65 s",
                    fmt("%.1f", fig(minute, "rss_5s_kb") / 1024) + fmt(" -> %.1f MB", fig(minute, "rss_65s_kb") / 1024),
                    "-", "-", "within a few MB"});

    // Scene build time.
    std::fprintf(stderr, "scene builds...\n");
    std::vector<std::string> growth;
    double plain1k = 0, plain10k = 0, bound1k = 0, bound10k = 0;
    for (int n : {10, 100, 1'000, 10'000}) {
        const double plain = buildMs(assets, pelita::bench::sceneOf(n, false)),
                     bound = buildMs(assets, pelita::bench::sceneOf(n, true));
        if (n == 1'000) plain1k = plain, bound1k = bound;
        if (n == 10'000) plain10k = plain, bound10k = bound;
        growth.push_back(fmt("  %6.0f objects", n) + fmt("   plain %9.3f ms", plain) + fmt("   bound %9.3f ms", bound));
    }
    rows.push_back(
        {"scene build, 10,000 over 1,000 objects: plain", fmt("%.1fx", plain10k / plain1k), "-", "-", "<= 12x"});
    rows.push_back(
        {"  bound (a click handler found by path each)", fmt("%.1fx", bound10k / bound1k), "-", "-", "<= 12x"});
    rows.push_back({"program size", fmt("%.2f MB", static_cast<double>(fs::file_size(pelita)) / 1048576),
                    fmt("%.2f MB", static_cast<double>(fs::file_size(bare)) / 1048576), "-", ""});

    std::printf("\nPelita player beside bare_sdl, software renderer, 1280x720, one run; %u cores, %s\n\n",
                std::thread::hardware_concurrency(), cpuModel().c_str());
    print(rows);
    std::printf("\nscene build time (median)\n");
    for (const std::string& g : growth) std::printf("%s\n", g.c_str());
    std::error_code ec;
    fs::remove_all(work, ec);
    return 0;
}
