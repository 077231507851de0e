// Figures for the windowed player, each beside a bare SDL2 program (bare_sdl) that opens the
// same window and draws the same board with SDL alone:
//   - cold start: from launching the program to its first presented frame (each program is
//     started with --frames 1, so the figure is start, one frame, and a clean exit);
//   - peak memory of that run (the child's maximum resident set);
//   - the frame time of a window frame (from runs of 301 and 1 frames);
//   - the frame time of an animal board drawn by the software renderer at 1280x720, in this
//     process, still and while it finishes with its bursts;
//   - CPU use of an idle board over 5 seconds (all threads, from the kernel's run-time counts).
//
// A program that prints figures, not a test. Run it under a display with the software
// renderer, the way the figures were taken:
//   xvfb-run -a ./player_bench [ASSETS]
// It sets SDL_RENDER_DRIVER=software and SDL_AUDIODRIVER=dummy for both programs.

#include <SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/renderer.h"
#include "app/texture_cache.h"
#include "platform/engine/world.h"
#include "platform/record/replay.h"
#include "platform/scene/scene_library.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Exit {
    double seconds = 0;  // launch to exit
    long peakKb = 0;     // maximum resident set
    double cpuSeconds = 0;
};

pid_t launch(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::perror(args[0].c_str());
        std::exit(1);
    }
    return pid;
}

Exit reap(pid_t pid, Clock::time_point started) {
    int status = 0;
    rusage use{};
    wait4(pid, &status, 0, &use);
    Exit e;
    e.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    e.peakKb = use.ru_maxrss;
    e.cpuSeconds = static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                   static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "warning: %s ended badly\n", "child");
    return e;
}

Exit runToEnd(const std::vector<std::string>& args) {
    const auto t0 = Clock::now();
    return reap(launch(args), t0);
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

long statusKb(pid_t pid, const std::string& field) {
    std::ifstream in(fs::path("/proc") / std::to_string(pid) / "status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return 0;
}

struct Idle {
    double percent = 0;
    long peakKb = 0;
};

/// Starts the program without a frame limit, lets it settle, and counts its CPU over 5 s.
Idle idleFor(const std::vector<std::string>& args) {
    const pid_t pid = launch(args);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const double before = threadsCpu(pid);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const double after = threadsCpu(pid);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    Idle r;
    r.peakKb = statusKb(pid, "VmHWM");
    r.percent = 100.0 * (after - before) / wall;
    kill(pid, SIGTERM);  // SDL turns it into a quit event: both programs end cleanly
    reap(pid, t0);
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct FrameTimes {
    double meanMs = 0, worstMs = 0;
};

/// Steps and draws a board `frames` times into a 1280x720 picture in memory.
FrameTimes drawBoard(const fs::path& assets, int frames, const std::string& replayText) {
    pelita::World world(pelita::WorldConfig{assets, std::nullopt});
    pelita::SceneLibrary library(assets);
    library.attach(world);
    world.random().seed(1);
    std::istringstream in(replayText);
    std::vector<std::string> problems;
    pelita::Replay replay = pelita::Replay::parse(in, problems);
    world.loadScene("hewan2");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    FrameTimes t;
    {
        pelita::TextureCache cache(sdl, assets, world.log());
        pelita::Renderer renderer(sdl, cache);
        world.frame(0);
        renderer.draw(world);  // the first frame rasterises; it is the cold start's business
        std::vector<double> ms;
        for (int f = 1; f <= frames; ++f) {
            replay.feed(world, static_cast<std::uint64_t>(f));
            const auto t0 = Clock::now();
            world.frame(pelita::kTicksPerSecond / 60);
            renderer.draw(world);
            SDL_RenderFlush(sdl);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        for (double m : ms) t.meanMs += m / static_cast<double>(ms.size());
        t.worstMs = *std::max_element(ms.begin(), ms.end());
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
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
    const fs::path data = fs::temp_directory_path() / ("pelita-bench-" + std::to_string(getpid()));
    auto game = [&](std::vector<std::string> extra) {
        std::vector<std::string> a{pelita,          "--scene",    "hewan2",     "--assets",
                                   assets.string(), "--data-dir", data.string()};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    };
    auto yardstick = [&](std::vector<std::string> extra) {
        std::vector<std::string> a{bare, assets.string()};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    };

    // Cold start and peak memory: alternate the two programs, take the medians.
    constexpr int kRuns = 9;
    std::vector<double> gameStart, bareStart, gamePeak, barePeak, gameCpu, bareCpu;
    runToEnd(game({"--frames", "1"}));  // the first run pays for the disk cache, for both
    runToEnd(yardstick({"--frames", "1"}));
    for (int i = 0; i < kRuns; ++i) {
        const Exit g = runToEnd(game({"--frames", "1"}));
        const Exit b = runToEnd(yardstick({"--frames", "1"}));
        gameStart.push_back(g.seconds * 1000);
        bareStart.push_back(b.seconds * 1000);
        gamePeak.push_back(static_cast<double>(g.peakKb) / 1024);
        barePeak.push_back(static_cast<double>(b.peakKb) / 1024);
        gameCpu.push_back(g.cpuSeconds * 1000);
        bareCpu.push_back(b.cpuSeconds * 1000);
    }
    std::printf("cold start to first frame and exit (median of %d)\n", kRuns);
    std::printf("  pelita   %7.1f ms  (cpu %6.1f ms)   bare_sdl %7.1f ms  (cpu %6.1f ms)   ratio %.2f  (aim <= 1.20)\n",
                median(gameStart), median(gameCpu), median(bareStart), median(bareCpu),
                median(gameStart) / median(bareStart));
    std::printf("peak memory of that run\n");
    std::printf("  pelita   %7.1f MB                   bare_sdl %7.1f MB                   ratio %.2f  (aim <= 1.30)\n",
                median(gamePeak), median(barePeak), median(gamePeak) / median(barePeak));

    // Window frames: the difference between 301 frames and 1, per frame.
    std::vector<double> gameFrame, bareFrame;
    for (int i = 0; i < 3; ++i) {
        const double g1 = runToEnd(game({"--frames", "1"})).seconds, g301 = runToEnd(game({"--frames", "301"})).seconds;
        const double b1 = runToEnd(yardstick({"--frames", "1"})).seconds,
                     b301 = runToEnd(yardstick({"--frames", "301"})).seconds;
        gameFrame.push_back((g301 - g1) / 300 * 1000);
        bareFrame.push_back((b301 - b1) / 300 * 1000);
    }
    std::printf("window frame, software renderer, 1280x720 (step, draw, present)\n");
    std::printf("  pelita   %7.2f ms                   bare_sdl %7.2f ms                   ratio %.2f\n",
                median(gameFrame), median(bareFrame), median(gameFrame) / median(bareFrame));

    // In this process: the board drawn into a picture, still and while it finishes.
    const std::string finish =
        "{\"frame\": 5, \"type\": \"drag\", \"from\": \"Board/beruang\", \"to\": \"Board/beruangitem\"}\n"
        "{\"frame\": 20, \"type\": \"drag\", \"from\": \"Board/kelinci\", \"to\": \"Board/kelinciitem\"}\n"
        "{\"frame\": 35, \"type\": \"drag\", \"from\": \"Board/komodo\", \"to\": \"Board/komodoitem\"}\n";
    const FrameTimes still = drawBoard(assets, 300, "");
    const FrameTimes bursting = drawBoard(assets, 130, finish);
    std::printf("board frame drawn by the software renderer at 1280x720, in process\n");
    std::printf("  still board        mean %6.2f ms   worst %6.2f ms\n", still.meanMs, still.worstMs);
    std::printf("  finishing board    mean %6.2f ms   worst %6.2f ms   (drags, snaps and four bursts)\n",
                bursting.meanMs, bursting.worstMs);

    // Idle: nothing moves on the board; the program should sleep.
    const Idle gameIdle = idleFor(game({}));
    const Idle bareIdle = idleFor(yardstick({}));
    std::printf("idle board, CPU over 5 s (all threads)\n");
    std::printf("  pelita   %7.3f %% of a core (peak %.1f MB)   bare_sdl %7.3f %% (peak %.1f MB)   (aim < 0.5 %%)\n",
                gameIdle.percent, static_cast<double>(gameIdle.peakKb) / 1024, bareIdle.percent,
                static_cast<double>(bareIdle.peakKb) / 1024);
    std::error_code ec;
    fs::remove_all(data, ec);
    return 0;
}
