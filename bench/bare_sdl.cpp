// A bare SDL2 program that opens the game's window and draws what the first animal board
// shows at its start (backdrop, three shadows, three animals, the title and three names) with
// SDL_image and SDL_ttf alone: the yardstick the player's start-up, memory and idle figures are
// measured against. It shares no code with the game.
//
//   bare_sdl ASSETS [--frames N]
//
// With --frames it draws N frames back to back and quits; without, it draws once and then
// sleeps on the event queue, redrawing when the window asks, until closed.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Sprite {
    const char* file;
    float x, y, w, h;
    SDL_Texture* texture = nullptr;
};

struct Label {
    const char* text;
    float x, y, size;
    SDL_Color color;
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
};

SDL_Texture* svg(SDL_Renderer* r, const std::string& path, int w, int h) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        SDL_Log("usage: bare_sdl ASSETS [--frames N]");
        return 2;
    }
    const std::string assets = argv[1];
    long frames = 0;
    if (argc >= 4 && std::strcmp(argv[2], "--frames") == 0) frames = std::strtol(argv[3], nullptr, 10);

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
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

    std::vector<Sprite> sprites = {
        {"pictures/animals/bear-shadow.svg", 250, 250, 210, 210},
        {"pictures/animals/rabbit-shadow.svg", 640, 250, 210, 210},
        {"pictures/animals/lizard-shadow.svg", 1030, 250, 210, 210},
        {"pictures/animals/rabbit.svg", 250, 560, 190, 190},
        {"pictures/animals/lizard.svg", 640, 560, 190, 190},
        {"pictures/animals/bear.svg", 1030, 560, 190, 190},
    };
    const SDL_Color ink{51, 51, 64, 255};
    std::vector<Label> labels = {
        {"Seret hewan ke bayangannya!", 640, 56, 44, {58, 58, 90, 255}},
        {"kelinci", 250, 672, 30, ink},
        {"komodo", 640, 672, 30, ink},
        {"beruang", 1030, 672, 30, ink},
    };
    SDL_Texture* backdrop = nullptr;
    int backdropW = 0, backdropH = 0;
    float drawnScale = 0;
    std::vector<TTF_Font*> fonts;

    auto draw = [&] {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        const float scale = std::min(static_cast<float>(w) / 1280, static_cast<float>(h) / 720);
        const float ox = (static_cast<float>(w) - 1280 * scale) / 2, oy = (static_cast<float>(h) - 720 * scale) / 2;
        if (scale != drawnScale) {
            // Everything rasterised at the size it is drawn, once per size.
            drawnScale = scale;
            const int cover =
                static_cast<int>(std::ceil(std::max(static_cast<float>(w) / (16.0f / 9), static_cast<float>(h))));
            if (backdrop) SDL_DestroyTexture(backdrop);
            backdropH = cover;
            backdropW = static_cast<int>(std::ceil(static_cast<float>(cover) * 16 / 9));
            backdrop = svg(renderer, assets + "/pictures/backgrounds/sky.svg", backdropW, backdropH);
            for (Sprite& s : sprites) {
                if (s.texture) SDL_DestroyTexture(s.texture);
                s.texture = svg(renderer, assets + "/" + s.file, static_cast<int>(std::lround(s.w * scale)),
                                static_cast<int>(std::lround(s.h * scale)));
                if (s.texture) SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_BLEND);
            }
            for (TTF_Font* f : fonts) TTF_CloseFont(f);
            fonts.clear();
            for (Label& l : labels) {
                TTF_Font* f = TTF_OpenFont((assets + "/fonts/Andika-Bold.ttf").c_str(),
                                           static_cast<int>(std::lround(l.size * scale)));
                if (!f) continue;
                fonts.push_back(f);
                SDL_Surface* s = TTF_RenderUTF8_Blended(f, l.text, l.color);
                if (l.texture) SDL_DestroyTexture(l.texture);
                l.texture = SDL_CreateTextureFromSurface(renderer, s);
                l.w = s->w;
                l.h = s->h;
                SDL_FreeSurface(s);
            }
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        const SDL_FRect back{(static_cast<float>(w) - static_cast<float>(backdropW)) / 2,
                             (static_cast<float>(h) - static_cast<float>(backdropH)) / 2, static_cast<float>(backdropW),
                             static_cast<float>(backdropH)};
        SDL_RenderCopyF(renderer, backdrop, nullptr, &back);
        for (const Sprite& s : sprites) {
            const SDL_FRect d{ox + (s.x - s.w / 2) * scale, oy + (s.y - s.h / 2) * scale, s.w * scale, s.h * scale};
            SDL_RenderCopyF(renderer, s.texture, nullptr, &d);
        }
        for (const Label& l : labels) {
            const SDL_FRect d{std::round(ox + l.x * scale - static_cast<float>(l.w) / 2),
                              std::round(oy + l.y * scale - static_cast<float>(l.h) / 2), static_cast<float>(l.w),
                              static_cast<float>(l.h)};
            SDL_RenderCopyF(renderer, l.texture, nullptr, &d);
        }
        SDL_RenderPresent(renderer);
    };

    bool running = true;
    if (frames > 0) {
        for (long i = 0; i < frames && running; ++i) {
            for (SDL_Event e; SDL_PollEvent(&e);) running = e.type != SDL_QUIT;
            draw();
        }
    } else {
        draw();
        for (SDL_Event e; running && SDL_WaitEvent(&e);) {
            running = e.type != SDL_QUIT;
            if (running) draw();
        }
    }
    for (Sprite& s : sprites) SDL_DestroyTexture(s.texture);
    for (Label& l : labels) SDL_DestroyTexture(l.texture);
    for (TTF_Font* f : fonts) TTF_CloseFont(f);
    SDL_DestroyTexture(backdrop);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
