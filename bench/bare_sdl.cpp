// A bare SDL2 program that opens the game's window and draws pictures and text with SDL_image
// and SDL_ttf alone: the yardstick the player's benchmark measures it against. It shares no code
// with the game. What it draws is either the first animal board as it starts (backdrop, three
// shadows, three animals, the title and three names) or the scenes written down by the player's
// benchmark from the game's own frames, one drawing call a line:
//
//   clear R G B A
//   fill|outline X Y W H R G B A
//   svg PATH W H X Y DW DH R G B A BLEND        PATH rasterised at W x H (SDL_image keeps its shape)
//   png PATH X Y DW DH R G B A BLEND
//   text FONT PIXELS WRAP X Y DW DH R G B A BLEND TEXT     ("\n" in TEXT breaks the line)
//
// Each picture and text is made once when its scene is shown; a scene change frees the ones
// before, as a plain program would.
//
//   bare_sdl ASSETS [--list FILE]... [--frames N [--time]] [--laps L] [--taps T]
//
//   --frames N          draw N frames of the first scene back to back and quit; with --time print
//                       "frame_ms" (the median of frames 2..N: draw and present)
//   --laps L            with --frames N: show every scene N frames, L times round, and print
//                       "rss_lap1_kb", "rss_end_kb" and "peak_kb"
//   --taps T            sleep on the event queue; a timer taps every 300 ms, and each tap shows
//                       the next scene; print "tap_ms", the median from the tap to that scene's
//                       first frame on screen
//   (none)              draw once, then sleep on the event queue, redrawing when the window asks

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Item {
    enum Kind { Clear, Fill, Outline, Svg, Png, Text } kind = Svg;
    std::string path, text;
    int w = 0, h = 0, pixels = 0, wrap = 0;
    SDL_FRect dst{};
    SDL_Color colour{255, 255, 255, 255};
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_Texture* texture = nullptr;
};
using Scene = std::vector<Item>;

/// The first animal board as it starts, at 1280x720.
Scene builtInBoard() {
    Scene s;
    auto svg = [&](const char* file, float x, float y, float size) {
        Item i;
        i.path = file;
        i.w = i.h = static_cast<int>(size);
        i.dst = {x - size / 2, y - size / 2, size, size};
        s.push_back(i);
    };
    auto text = [&](const char* words, float x, float y, int size, SDL_Color c) {
        Item i;
        i.kind = Item::Text;
        i.path = "fonts/Andika-Bold.ttf";
        i.text = words;
        i.pixels = size;
        i.dst = {x, y, -1, -1};  // centred on (x, y) once its size is known
        i.colour = c;
        s.push_back(i);
    };
    Item clear;
    clear.kind = Item::Clear;
    clear.colour = {0, 0, 0, 255};
    s.push_back(clear);
    Item back;
    back.path = "pictures/backgrounds/sky.svg";
    back.w = 1280;
    back.h = 720;
    back.dst = {0, 0, 1280, 720};
    back.blend = SDL_BLENDMODE_NONE;
    s.push_back(back);
    svg("pictures/animals/bear-shadow.svg", 250, 250, 210);
    svg("pictures/animals/rabbit-shadow.svg", 640, 250, 210);
    svg("pictures/animals/lizard-shadow.svg", 1030, 250, 210);
    svg("pictures/animals/rabbit.svg", 250, 560, 190);
    svg("pictures/animals/lizard.svg", 640, 560, 190);
    svg("pictures/animals/bear.svg", 1030, 560, 190);
    const SDL_Color ink{51, 51, 64, 255};
    text("Seret hewan ke bayangannya!", 640, 56, 44, {58, 58, 90, 255});
    text("kelinci", 250, 672, 30, ink);
    text("komodo", 640, 672, 30, ink);
    text("beruang", 1030, 672, 30, ink);
    return s;
}

bool readList(const std::string& file, Scene& out) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "bare_sdl: cannot read %s\n", file.c_str());
        return false;
    }
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream l(line);
        std::string kind;
        l >> kind;
        Item i;
        int r = 255, g = 255, b = 255, a = 255, blend = SDL_BLENDMODE_BLEND;
        if (kind == "clear") {
            i.kind = Item::Clear;
            l >> r >> g >> b >> a;
        } else if (kind == "fill" || kind == "outline") {
            i.kind = kind == "fill" ? Item::Fill : Item::Outline;
            l >> i.dst.x >> i.dst.y >> i.dst.w >> i.dst.h >> r >> g >> b >> a;
        } else if (kind == "svg") {
            l >> i.path >> i.w >> i.h >> i.dst.x >> i.dst.y >> i.dst.w >> i.dst.h >> r >> g >> b >> a >> blend;
        } else if (kind == "png") {
            i.kind = Item::Png;
            l >> i.path >> i.dst.x >> i.dst.y >> i.dst.w >> i.dst.h >> r >> g >> b >> a >> blend;
        } else if (kind == "text") {
            i.kind = Item::Text;
            l >> i.path >> i.pixels >> i.wrap >> i.dst.x >> i.dst.y >> i.dst.w >> i.dst.h >> r >> g >> b >> a >> blend;
            std::getline(l >> std::ws, i.text);
            for (std::size_t at; (at = i.text.find("\\n")) != std::string::npos;) i.text.replace(at, 2, "\n");
        } else {
            std::fprintf(stderr, "bare_sdl: %s: unknown line '%s'\n", file.c_str(), line.c_str());
            return false;
        }
        i.colour = {static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b), static_cast<Uint8>(a)};
        i.blend = static_cast<SDL_BlendMode>(blend);
        out.push_back(i);
    }
    return true;
}

long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
    return 0;
}

double nowMs() {
    return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

class Painter {
public:
    Painter(SDL_Renderer* r, std::string assets) : renderer_(r), assets_(std::move(assets)) {}
    ~Painter() {
        for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    }

    /// Every picture and text of the scene rasterised once, at its size.
    void make(Scene& s) {
        for (Item& i : s) {
            SDL_Surface* surface = nullptr;
            if (i.kind == Item::Svg) {
                SDL_RWops* rw = SDL_RWFromFile((assets_ + "/" + i.path).c_str(), "rb");
                surface = rw ? IMG_LoadSizedSVG_RW(rw, i.w, i.h) : nullptr;
                if (rw) SDL_RWclose(rw);
            } else if (i.kind == Item::Png) {
                surface = IMG_Load((assets_ + "/" + i.path).c_str());
            } else if (i.kind == Item::Text) {
                TTF_Font* f = font(i.path, i.pixels);
                if (f)
                    surface = TTF_RenderUTF8_Blended_Wrapped(f, i.text.c_str(), SDL_Color{255, 255, 255, 255},
                                                             static_cast<Uint32>(i.wrap));
                if (surface && i.dst.w < 0) {
                    i.dst = {std::round(i.dst.x - static_cast<float>(surface->w) / 2),
                             std::round(i.dst.y - static_cast<float>(surface->h) / 2), static_cast<float>(surface->w),
                             static_cast<float>(surface->h)};
                }
            }
            if (!surface) continue;
            i.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            SDL_FreeSurface(surface);
        }
    }
    static void free(Scene& s) {
        for (Item& i : s) {
            SDL_DestroyTexture(i.texture);
            i.texture = nullptr;
        }
    }
    void draw(const Scene& s) {
        for (const Item& i : s) {
            const SDL_Color c = i.colour;
            switch (i.kind) {
                case Item::Clear:
                    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
                    SDL_RenderClear(renderer_);
                    break;
                case Item::Fill:
                case Item::Outline:
                    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
                    if (i.kind == Item::Fill)
                        SDL_RenderFillRectF(renderer_, &i.dst);
                    else
                        SDL_RenderDrawRectF(renderer_, &i.dst);
                    break;
                default:
                    if (!i.texture) break;
                    SDL_SetTextureBlendMode(i.texture, i.blend);
                    SDL_SetTextureColorMod(i.texture, c.r, c.g, c.b);
                    SDL_SetTextureAlphaMod(i.texture, c.a);
                    SDL_RenderCopyF(renderer_, i.texture, nullptr, &i.dst);
            }
        }
        SDL_RenderPresent(renderer_);
    }

private:
    TTF_Font* font(const std::string& path, int pixels) {
        const auto key = path + "@" + std::to_string(pixels);
        if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
        TTF_Font* f = TTF_OpenFont((assets_ + "/" + path).c_str(), pixels);
        if (f) TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
        fonts_[key] = f;
        return f;
    }
    SDL_Renderer* renderer_;
    std::string assets_;
    std::map<std::string, TTF_Font*> fonts_;
};

std::atomic<double> tappedAt{0};

Uint32 tap(Uint32 interval, void*) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 640;
    e.button.y = 360;
    tappedAt = nowMs();
    SDL_PushEvent(&e);
    return interval;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        SDL_Log("usage: bare_sdl ASSETS [--list FILE]... [--frames N [--time]] [--laps L] [--taps T]");
        return 2;
    }
    const std::string assets = argv[1];
    std::vector<Scene> scenes;
    long frames = 0, laps = 0, taps = 0;
    bool timed = false;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--list" && more) {
            scenes.emplace_back();
            if (!readList(argv[++i], scenes.back())) return 2;
        } else if (a == "--frames" && more) {
            frames = std::strtol(argv[++i], nullptr, 10);
        } else if (a == "--laps" && more) {
            laps = std::strtol(argv[++i], nullptr, 10);
        } else if (a == "--taps" && more) {
            taps = std::strtol(argv[++i], nullptr, 10);
        } else if (a == "--time") {
            timed = true;
        } else {
            SDL_Log("bare_sdl: unknown argument %s", a.c_str());
            return 2;
        }
    }
    if (scenes.empty()) scenes.push_back(builtInBoard());

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return 1;
    const char* wanted = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool software = wanted && std::strcmp(wanted, "software") == 0;
    SDL_Renderer* renderer = nullptr;
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!software) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer || TTF_Init() != 0) return 1;

    {
        Painter painter(renderer, assets);
        std::size_t shown = 0;
        auto show = [&](std::size_t next) {
            Painter::free(scenes[shown]);
            shown = next % scenes.size();
            painter.make(scenes[shown]);
            painter.draw(scenes[shown]);
        };
        painter.make(scenes[0]);
        bool running = true;
        auto poll = [&] {
            for (SDL_Event e; SDL_PollEvent(&e);) running = running && e.type != SDL_QUIT;
        };
        if (laps > 0) {
            long lap1 = 0;
            for (long lap = 0; lap < laps && running; ++lap) {
                for (std::size_t s = 0; s < scenes.size() && running; ++s) {
                    if (lap > 0 || s > 0) show(s);
                    for (long f = 0; f < frames && running; ++f) {
                        poll();
                        painter.draw(scenes[shown]);
                    }
                }
                if (lap == 0) lap1 = statusKb("VmRSS:");
            }
            std::printf("rss_lap1_kb %ld\nrss_end_kb %ld\npeak_kb %ld\n", lap1, statusKb("VmRSS:"), statusKb("VmHWM:"));
        } else if (frames > 0) {
            std::vector<double> ms;
            for (long i = 0; i < frames && running; ++i) {
                poll();
                const double t0 = nowMs();
                painter.draw(scenes[0]);
                ms.push_back(nowMs() - t0);
            }
            if (timed && ms.size() > 1) {
                std::sort(ms.begin() + 1, ms.end());
                std::printf("frame_ms %.4f\n", ms[1 + (ms.size() - 1) / 2]);
            }
        } else {
            painter.draw(scenes[0]);
            std::vector<double> ms;
            const SDL_TimerID timer = taps > 0 ? SDL_AddTimer(300, tap, nullptr) : 0;
            for (SDL_Event e; running && SDL_WaitEvent(&e);) {
                running = e.type != SDL_QUIT;
                if (!running) break;
                if (taps > 0 && e.type == SDL_MOUSEBUTTONDOWN) {
                    show(shown + 1);
                    ms.push_back(nowMs() - tappedAt);
                    if (static_cast<long>(ms.size()) >= taps) break;
                } else if (e.type == SDL_WINDOWEVENT) {
                    painter.draw(scenes[shown]);
                }
            }
            if (timer) SDL_RemoveTimer(timer);
            if (!ms.empty()) {
                std::sort(ms.begin(), ms.end());
                std::printf("tap_ms %.3f\n", ms[ms.size() / 2]);
            }
        }
        Painter::free(scenes[shown]);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
