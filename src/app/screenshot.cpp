/*
 * Draws one frame of a world into a memory surface through a software renderer, then saves that
 * surface as a PNG.
 */
#include "app/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include "app/renderer.h"
#include "app/texture_cache.h"

namespace pelita {

std::string saveScreenshot(const World& world, int width, int height, const std::string& file, Log& log) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return std::string("cannot make a picture: ") + SDL_GetError();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    if (!sdl) {
        SDL_FreeSurface(surface);
        return std::string("cannot draw: ") + SDL_GetError();
    }
    std::string error;
    {
        // The inner scope ends the cache before the renderer goes, because the cache's destructor
        // still destroys that renderer's textures.
        TextureCache cache(sdl, world.assets().gameFiles(), log);
        Renderer renderer(sdl, cache);
        renderer.draw(world);
        // SDL may queue draw calls, and the save reads the surface directly, so the queue must be
        // carried out first.
        SDL_RenderFlush(sdl);
        if (IMG_SavePNG(surface, file.c_str()) != 0) error = "cannot write " + file + ": " + IMG_GetError();
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    return error;
}

}  // namespace pelita
